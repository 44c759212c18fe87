// Input of one frame: hardware key state, GUI keyboard events and pointer (mouse or touch)
// events in canvas units. The platform fills a FrameInput; Engine::Step turns it into the state
// that behaviours read through the Input facade.
#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace engine {

// Key codes: letters are their lower-case ASCII codes 97..122; the rest below 128 are ASCII too.
namespace Key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Delete = 127;
inline constexpr int LeftShift = 200;
inline constexpr int RightShift = 201;
inline constexpr int Count = 256;
constexpr int Letter(char upper)
{
    return upper - 'A' + 'a';
}  // Key::Letter('Q') == 113
bool IsLetter(int code);
// "A".."Z" for letters, else a readable name ("Backspace", "Escape", ...), "" for unknown codes.
std::string NameOf(int code);
}  // namespace Key

struct KeyEvent {
    bool Down = true;  // false: released
    int Code = 0;
};

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind Type = Kind::Down;
    Vec2 Position;  // canvas units (y up)
};

struct FrameInput {
    std::vector<KeyEvent> Keys;         // in the order they happened
    std::vector<PointerEvent> Pointer;  // in the order they happened
    void Clear()
    {
        Keys.clear();
        Pointer.clear();
    }
};

struct GuiEvent {
    enum class Kind { KeyDown, KeyUp };
    Kind Type = Kind::KeyDown;
    int KeyCode = 0;
    std::string KeyName;  // Key::NameOf(KeyCode)
};

class InputState {
public:
    bool GetKey(int code) const { return Valid(code) && held_[code]; }      // held now
    bool GetKeyDown(int code) const { return Valid(code) && down_[code]; }  // went down this frame
    bool GetKeyUp(int code) const { return Valid(code) && up_[code]; }      // released this frame
    const std::vector<GuiEvent>& GuiEvents() const { return gui_; }
    Vec2 PointerPosition() const { return pointer_; }

    void BeginFrame(const FrameInput& input);  // called by the engine at the start of a frame

private:
    static bool Valid(int code) { return code >= 0 && code < Key::Count; }
    std::bitset<Key::Count> held_, down_, up_;
    std::vector<GuiEvent> gui_;
    Vec2 pointer_;
};

}  // namespace engine
