// KeyboardNavigation: what desktop players expect of the keyboard besides typing. The engine
// runs it once a frame (frame step 4, after taps) with the keys of the topmost overlay, so it
// works on the buttons a tap could reach now and nothing beneath a popup:
//  - Tab (Shift+Tab back) moves a visible focus between those buttons;
//  - Enter or Space, on release, presses the focused button, or else the main button
//    (Button::IsDefault: Play, Next level, Collect, a sheet's Copy, ...);
//  - releasing Escape presses the way back (Button::IsCancel: a popup's close button, a
//    screen's back button). Where there is none, Escape does nothing here.
// Acting on releases means a key still held never goes on to act on the screen that comes
// next, and since a key belongs to the overlay it went down under (Input.h), a release acts only
// where its press happened: holding Escape to open the side menu does not close it again.
#pragma once

#include <vector>

namespace engine {

class Button;
class Engine;
class InputState;

class KeyboardNavigation {
public:
    void Run(Engine& engine, const InputState& keys);
    // Drops the focus from a button that can no longer be reached (a popup opened over it, its
    // screen went away), so no ring is drawn beneath an overlay. Once a frame while focused.
    void KeepFocusReachable(Engine& engine);

private:
    static void Press(Button* button);
    std::vector<Button*> reachable;  // reused every frame a key acts
};

}  // namespace engine
