/*
 * Folds one frame's ordered key and pointer events into state that lasts between frames, then cuts
 * that state down to what one scope may see. BeginFrame has to run before ViewFor in a frame,
 * since ViewFor only copies what it left behind. Held keys, their scopes and the pointer carry
 * over from frame to frame, while the down and up bits and the event list start empty.
 */
#include "platform/Input.h"

namespace engine {

bool Key::IsLetter(int code)
{
    return code >= 'a' && code <= 'z';
}

bool Key::IsCommandModifier(int code)
{
    // Relies on the six codes 202..207 being consecutive. Shift, at 200 and 201, falls outside, so
    // Shift+D still counts as typing.
    return code >= LeftCtrl && code <= RightSuper;
}

std::string Key::NameOf(int code)
{
    if (IsLetter(code)) return std::string(1, static_cast<char>(code - 'a' + 'A'));
    if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
    switch (code) {
        case Backspace:
            return "Backspace";
        case Tab:
            return "Tab";
        case Return:
            return "Return";
        case Escape:
            return "Escape";
        case Space:
            return "Space";
        case Delete:
            return "Delete";
        case LeftShift:
            return "LeftShift";
        case RightShift:
            return "RightShift";
        case LeftCtrl:
            return "LeftCtrl";
        case RightCtrl:
            return "RightCtrl";
        case LeftAlt:
            return "LeftAlt";
        case RightAlt:
            return "RightAlt";
        case LeftSuper:
            return "LeftSuper";
        case RightSuper:
            return "RightSuper";
        default:
            return "";
    }
}

bool InputState::CommandHeld() const
{
    for (int code = Key::LeftCtrl; code <= Key::RightSuper; ++code)
        if (held[code]) return true;
    return false;
}

void InputState::BeginFrame(const FrameInput& input, const void* scope)
{
    down.reset();
    up.reset();
    gui.clear();
    guiScope.clear();
    for (const KeyEvent& e : input.Keys) {
        if (!Valid(e.Code)) continue;
        if (e.Down) {
            // A repeated press of a held key sets no new down bit but still queues a KeyDown
            // event.
            if (!held[e.Code]) down[e.Code] = true;
            held[e.Code] = true;
            theScope[e.Code] = scope;
            const bool command = CommandHeld() && !Key::IsCommandModifier(e.Code);
            commandAtDown[e.Code] = command;
            gui.push_back({GuiEvent::Kind::KeyDown, e.Code, Key::NameOf(e.Code), command});
        } else {
            // Read before commandAtDown is cleared: if Ctrl comes up before D, the release of D is
            // still marked as a shortcut.
            const bool command = commandAtDown[e.Code] || (CommandHeld() && !Key::IsCommandModifier(e.Code));
            held[e.Code] = false;
            up[e.Code] = true;
            commandAtDown[e.Code] = false;
            gui.push_back({GuiEvent::Kind::KeyUp, e.Code, Key::NameOf(e.Code), command});
        }
        guiScope.push_back(theScope[e.Code]);
    }
    if (!input.Pointer.empty()) pointer = input.Pointer.back().Position;
}

// `out` must be a different object, because it is emptied before this one is read.
void InputState::ViewFor(const void* scope, InputState& out) const
{
    out.pointer = pointer;
    out.held.reset();
    out.down.reset();
    out.up.reset();
    out.gui.clear();
    out.guiScope.clear();
    if (!AnyKeys()) return;
    for (int code = 0; code < Key::Count; ++code) {
        if (theScope[code] != scope) continue;
        out.held[code] = held[code];
        out.down[code] = down[code];
        out.up[code] = up[code];
        out.commandAtDown[code] = commandAtDown[code];
        out.theScope[code] = scope;
    }
    // gui and guiScope grow together, so one index names the same event in both.
    for (size_t i = 0; i < gui.size(); ++i) {
        if (guiScope[i] != scope) continue;
        out.gui.push_back(gui[i]);
        out.guiScope.push_back(scope);
    }
}

}  // namespace engine
