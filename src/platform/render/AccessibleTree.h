// AccessibleTree: one frame as a screen reader sees it, for every front end. The browser mirrors
// it as positioned DOM buttons and text over an aria-hidden canvas, with live regions for the
// announcements; the desktop speaks the announcements and the focused button's name. It comes
// from the same walk as the display list (SceneWalk.h passes each drawn node through Enter and
// Leave) or, where nothing is drawn (a hidden window, a test), from Build's own walk, which
// follows the same rules.
//
// What becomes a node, in tree order (the drawing order, which is also Tab's order):
//  - a node with a Button: role Button. Its name is its Accessible::Name, else the labels on it
//    and below it, joined by ", "; those labels are not listed again. Disabled while the button
//    is not interactable or its picture has dissolved away; Focused for the keyboard focus;
//    Pressed while held under the pointer.
//  - a node with an Accessible component and no Button: role Text, its labels read as one text
//    (the coin balance "30 coins", the answer "Your answer: C, A, blank"); the labels inside a
//    button below it count for both. Without a label to read, its prefix and suffix are not said.
//  - any other enabled label with text: role Text.
//  - the topmost tap blocker (a popup's backdrop, the side menu, a platform sheet): role Dialog,
//    named by the first text after it. Nothing drawn beneath it is listed, as nothing beneath it
//    can be tapped; everything after it in the list is inside it.
// Left out: inactive and invisible (alpha 0) subtrees, nodes marked Accessible::Hidden and what
// is below them, texts that come out empty.
//
// Rectangles are canvas units (a 1080 x 1920 canvas) from its top-left corner, y down: the box
// around the node's rect as it is drawn now (animator poses included); a front end maps them
// with its letterbox (Letterbox.h) as it maps the canvas. Each node's Id is its engine node's
// (Node::Id): stable while the node lives and never reused, so a front end can keep one element
// per id.
//
// Announcements: End takes the engine's (Engine::Announce) into the frame, and adds its own: a
// text marked Accessible::AnnounceWhenShown as it comes into view, and, assertive, a new dialog:
// its texts and then its choices ("Need a clue? See the clue for this word. Choices: Show clue
// for 5, Close").
//
// Design rule: a still frame allocates nothing (names are built in place, in buffers kept from
// frame to frame); Changed() says whether the nodes differ from the previous frame's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Geometry.h"

namespace engine {

class Button;
class Engine;
class Node;

struct AccessibleNode {
    uint64_t Id = 0;
    AccessibleRole Role = AccessibleRole::Text;  // Button, Text or Dialog
    std::string Name;
    bool Disabled = false;
    bool Focused = false;
    bool Pressed = false;
    int Checked = -1;                  // -1 not a switch, 0 off, 1 on
    float X = 0, Y = 0, W = 0, H = 0;  // canvas units, top-left corner, y down
    friend bool operator==(const AccessibleNode&, const AccessibleNode&) = default;
};

struct AccessibleFrame {
    std::vector<AccessibleNode> Nodes;        // in tree order
    std::vector<Announcement> Announcements;  // raised since the previous frame, in order
};

inline constexpr float InvisibleAlpha = 0.002f;  // a subtree this faint is neither drawn nor listed

class AccessibleTree {
public:
    // The whole frame by its own walk (for a front end that draws nothing this frame).
    const AccessibleFrame& Build(Engine& engine);

    // The same, driven by another walk (SceneWalk): Begin, then Enter for each node it draws
    // (active, alpha above InvisibleAlpha; `toCanvas` maps the node's local units to canvas
    // units, poses included) and Leave after its children, then End.
    void Begin(Engine& engine);
    void Enter(const Node& node, const Affine& toCanvas);
    void Leave(const Node& node);
    const AccessibleFrame& End(Engine& engine);

    const AccessibleFrame& Frame() const { return frames[current]; }
    bool Changed() const { return changed; }  // the nodes differ from the previous frame's
    const AccessibleNode* Focused() const;    // the focused button, or null

private:
    enum class Kind { Button, Group, Hidden };
    struct Context {
        const Node* Owner = nullptr;
        Kind What = Kind::Group;
        size_t Index = 0;  // its node in the frame (unused for Hidden)
        int Parts = 0;     // labels appended so far
        const Accessible* Info = nullptr;
    };
    void Walk(const Node& node, const Affine& parentToCanvas, float alpha);
    AccessibleNode& Emit(const Node& node, const Affine& toCanvas, AccessibleRole role);
    void AddLabel(const Node& node, const Affine& toCanvas);
    void Append(Context& context, const std::string& text);
    void Finish(const Context& context);
    void Compact();
    void AnnounceDialog(Engine& engine);
    void AnnounceShown();

    AccessibleFrame frames[2];  // this frame and the previous one, swapped each frame
    int current = 0;
    size_t count = 0;  // nodes emitted this frame (the vector keeps older slots for their buffers)
    std::vector<Context> stack;
    const Node* overlay = nullptr;  // the topmost tap blocker this frame, or null
    bool beneath = false;           // the walk has not reached it yet
    const Button* focused = nullptr;
    const Button* pressed = nullptr;
    uint64_t theDialog = 0;  // the dialog announced last, 0 for none
    struct Shown {
        uint64_t Id;
        size_t Index;  // its node in this frame, before compaction
        Politeness Level;
    };
    std::vector<Shown> theShown[2];  // the texts to say when they come into view, this frame and the last
    std::string scratch;
    bool changed = true;
};

}  // namespace engine
