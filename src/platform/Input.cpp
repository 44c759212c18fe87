/*
 * Turns a frame's key events into held, pressed and released bits plus an ordered list of GUI
 * events, each tagged with the scope its key was given on going down. BeginFrame builds this full
 * state; ViewFor then copies out the part belonging to one scope. Held bits, scopes and the
 * command flags carry over between frames, while the pressed and released bits and the event lists
 * start empty in each.
 */
#include "platform/Input.h"

namespace engine {

bool Key::IsLetter(int code)
{
    return code >= 'a' && code <= 'z';
}

bool Key::IsCommandModifier(int code)
{
    // Relies on the codes 202 to 207 being contiguous; the Shift codes, 200 and 201, stay outside.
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
        if (held_[code]) return true;
    return false;
}

void InputState::BeginFrame(const FrameInput& input, const void* scope)
{
    down_.reset();
    up_.reset();
    gui_.clear();
    guiScope_.clear();
    for (const KeyEvent& e : input.Keys) {
        if (!Valid(e.Code)) continue;
        if (e.Down) {
            // A repeated Down for a held key is no new press, though it still adds a GUI event.
            if (!held_[e.Code]) down_[e.Code] = true;
            held_[e.Code] = true;
            scope_[e.Code] = scope;
            const bool command = CommandHeld() && !Key::IsCommandModifier(e.Code);
            commandAtDown_[e.Code] = command;
            gui_.push_back({GuiEvent::Kind::KeyDown, e.Code, Key::NameOf(e.Code), command});
        } else {
            // Letting go of Ctrl before D must not turn the release of D into typing, so the flag
            // saved at the press counts too.
            const bool command = commandAtDown_[e.Code] || (CommandHeld() && !Key::IsCommandModifier(e.Code));
            held_[e.Code] = false;
            up_[e.Code] = true;
            commandAtDown_[e.Code] = false;
            gui_.push_back({GuiEvent::Kind::KeyUp, e.Code, Key::NameOf(e.Code), command});
        }
        guiScope_.push_back(scope_[e.Code]);
    }
    // Without pointer events the last known position stays.
    if (!input.Pointer.empty()) pointer_ = input.Pointer.back().Position;
}

void InputState::ViewFor(const void* scope, InputState& out) const
{
    out.pointer_ = pointer_;
    out.held_.reset();
    out.down_.reset();
    out.up_.reset();
    out.gui_.clear();
    out.guiScope_.clear();
    // The view is already emptied here, so a frame without keys skips the scan of all 256 codes.
    if (!AnyKeys()) return;
    for (int code = 0; code < Key::Count; ++code) {
        if (scope_[code] != scope) continue;
        out.held_[code] = held_[code];
        out.down_[code] = down_[code];
        out.up_[code] = up_[code];
        out.commandAtDown_[code] = commandAtDown_[code];
        out.scope_[code] = scope;
    }
    for (size_t i = 0; i < gui_.size(); ++i) {
        if (guiScope_[i] != scope) continue;
        out.gui_.push_back(gui_[i]);
        out.guiScope_.push_back(scope);
    }
}

}  // namespace engine
