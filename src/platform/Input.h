// Input of one frame: hardware key state, GUI keyboard events and pointer (mouse or touch)
// events in canvas units. The platform fills a FrameInput; Engine::Step turns it into the state
// that behaviours read through the Input facade.
//
// Keys belong to the overlay they were pressed under (Engine.h, "keys"): every key that goes
// down is given the scope that was topmost at that moment, and a view for one scope shows only
// the keys that scope pressed, so a key held while a popup opens or closes never acts on the
// other side of it.
#pragma once

#include <array>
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
inline constexpr int LeftCtrl = 202;
inline constexpr int RightCtrl = 203;
inline constexpr int LeftAlt = 204;
inline constexpr int RightAlt = 205;
inline constexpr int LeftSuper = 206;  // the Windows or Command key
inline constexpr int RightSuper = 207;
inline constexpr int Count = 256;
constexpr int Letter(char upper)
{
    return upper - 'A' + 'a';
}  // Key::Letter('Q') == 113
bool IsLetter(int code);
bool IsCommandModifier(int code);  // Ctrl, Alt or Super (not Shift)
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
    // Ctrl, Alt or Super was held when the key went down or when it came up: a shortcut
    // (Ctrl+D), not typing.
    bool Shortcut = false;
};

class InputState {
public:
    bool GetKey(int code) const { return Valid(code) && held[code]; }      // held now
    bool GetKeyDown(int code) const { return Valid(code) && down[code]; }  // went down this frame
    bool GetKeyUp(int code) const { return Valid(code) && up[code]; }      // released this frame
    const std::vector<GuiEvent>& GuiEvents() const { return gui; }
    Vec2 PointerPosition() const { return pointer; }

    // Called by the engine at the start of a frame. Keys going down are given `scope` (an
    // opaque identity: the topmost overlay, or null for none); keys coming up keep the scope of
    // their press.
    void BeginFrame(const FrameInput& input, const void* scope = nullptr);
    // Fills `out` with this frame as `scope` sees it: the keys it pressed (held, down, up) and
    // their events, and the pointer. Allocates nothing once `out` has held a frame's events.
    void ViewFor(const void* scope, InputState& out) const;
    bool AnyKeys() const { return held.any() || up.any() || !gui.empty(); }
    const void* ScopeOfEvent(size_t index) const { return guiScope[index]; }  // of GuiEvents()[index]

private:
    static bool Valid(int code) { return code >= 0 && code < Key::Count; }
    bool CommandHeld() const;
    std::bitset<Key::Count> held, down, up;
    std::bitset<Key::Count> commandAtDown;           // a command modifier was held at the press
    std::array<const void*, Key::Count> theScope{};  // the scope each key was pressed under
    std::vector<GuiEvent> gui;
    std::vector<const void*> guiScope;  // the scope of each event of gui
    Vec2 pointer;
};

}  // namespace engine
