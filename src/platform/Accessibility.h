// Accessibility: what the engine knows for players who cannot see the screen or who need less
// motion. Three pieces, all engine-level so that every front end reads the same:
//  - SystemPreferences: what the player's system asks for (less motion, a dark theme), set by
//    the front end before the scene loads (the desktop from gsettings and the environment, the
//    browser from the page's media queries). Decorations read ReducedMotion() and stand still;
//    animator states and dissolves end at once (Engine.h, frame step 8).
//  - Announcements: short texts the game raises when something a sighted player sees changes (a
//    verdict, coins won, a popup, a toast). Polite ones wait their turn; assertive ones interrupt
//    (only for what interrupts play: a popup). The engine keeps them until a front end takes
//    them (render/AccessibleTree.h hands them out with the frame that raised them).
//  - Accessible: an optional component that tells the accessible walk (render/AccessibleTree.h)
//    what a node is when its labels alone do not say it: the name of an icon-only button, a group
//    of labels read as one text, a decoration to leave out.
#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"

namespace engine {

struct SystemPreferences {
    bool ReducedMotion = false;  // decorations stand still, transitions are instant
    bool PrefersDark = false;    // the theme of a first start, until the player picks one
    friend bool operator==(const SystemPreferences&, const SystemPreferences&) = default;
};

enum class Politeness {
    Polite,     // said after what is being said (a live region's "polite")
    Assertive,  // said at once, cutting what is being said ("assertive")
};

struct Announcement {
    std::string Text;
    Politeness Level = Politeness::Polite;
    friend bool operator==(const Announcement&, const Announcement&) = default;
};

enum class AccessibleRole {
    Auto,    // a node with a Button is a button; any other node with this component is a text
    Button,  // pressed by activating it
    Text,    // read: the node's labels and those below it, joined, make one text
    Dialog,  // the topmost tap blocker (a popup): what follows it in the list is inside it
};

class Accessible : public Component {
public:
    Accessible() = default;
    explicit Accessible(std::string name) : Name(std::move(name)) {}

    // The spoken name. "" takes it from the labels on the node and below it, in tree order,
    // joined by ", ".
    std::string Name;
    AccessibleRole Role = AccessibleRole::Auto;
    std::string Prefix;           // said before the name ("Your answer: ")
    std::string Suffix;           // said after it (" coins", ", revealed")
    std::string EmptyText;        // read for an empty label below ("blank"); "" skips empty labels
    bool SpellOut = false;        // letters one by one ("L, E, M, A, C"), not a word to pronounce
    bool Hidden = false;          // it and everything below it are left out (a decoration, a duplicate)
    std::optional<bool> Checked;  // a switch's state (sound on), none for other nodes
    // Said when it comes into view (a notice that no code announces): its text, at this politeness.
    std::optional<Politeness> AnnounceWhenShown;
};

}  // namespace engine
