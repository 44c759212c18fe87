// TextField: a plain text field of the platform's own, laid over the game's own field for the
// rare moment the game asks the player for a text (a transfer code). In a browser it is an input
// element: on a phone it brings up the system keyboard, anywhere it takes a paste and a screen
// reader reads it. A platform that has none (a desktop, whose keys reach the game) returns null
// from Platform::OwnTextField, and the game's field takes the keys itself.
//
// The game opens it, says where its own field is each frame (Place: the field may move with a
// popup's animation or a resized window), reads what the player typed, and closes it. Enter,
// Escape and Tab are not the field's: they reach the game as keys, as everywhere else. Main
// thread only; what the player types arrives between frames.
#pragma once

#include <string>

#include "platform/Geometry.h"

namespace engine {

class TextField {
public:
    struct Request {
        std::string Label;        // what a screen reader says it is for ("Transfer code")
        std::string Placeholder;  // shown while it is empty
        std::string Text;         // what it starts with
        int MaxLength = 64;       // characters it takes
    };

    virtual ~TextField() = default;
    // Shows the field at the game's field (canvas units: its centre and size), focused.
    virtual void Open(Vec2 centre, Vec2 size, const Request& request) = 0;
    virtual void Place(Vec2 centre, Vec2 size) = 0;  // where the game's field is now; cheap when unchanged
    virtual void Close() = 0;                        // hides it; nothing typed reaches the game after
    virtual bool IsOpen() const = 0;
    virtual std::string Text() const = 0;  // what it holds now
};

}  // namespace engine
