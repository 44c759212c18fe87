#include "platform/Input.h"

namespace engine {

bool Key::IsLetter(int code)
{
    return code >= 'a' && code <= 'z';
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
        default:
            return "";
    }
}

void InputState::BeginFrame(const FrameInput& input)
{
    down_.reset();
    up_.reset();
    gui_.clear();
    for (const KeyEvent& e : input.Keys) {
        if (!Valid(e.Code)) continue;
        if (e.Down) {
            if (!held_[e.Code]) down_[e.Code] = true;
            held_[e.Code] = true;
            gui_.push_back({GuiEvent::Kind::KeyDown, e.Code, Key::NameOf(e.Code)});
        } else {
            held_[e.Code] = false;
            up_[e.Code] = true;
            gui_.push_back({GuiEvent::Kind::KeyUp, e.Code, Key::NameOf(e.Code)});
        }
    }
    if (!input.Pointer.empty()) pointer_ = input.Pointer.back().Position;
}

}  // namespace engine
