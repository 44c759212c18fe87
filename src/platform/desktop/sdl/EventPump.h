// EventPump: SDL's events of one frame turned into the engine's FrameInput: mouse buttons and
// motion (touch arrives as mouse events too) in canvas units, hardware keys through KeyMap.
// Window events decide the rest: close asks to quit; exposure and resizing ask for a full
// repaint; minimising or hiding slows the frames down.
#pragma once

#include "platform/Input.h"
#include "platform/desktop/sdl/GameWindow.h"

namespace engine {

class EventPump {
public:
    explicit EventPump(const GameWindow& window) : theWindow(window) {}

    // Takes every pending event into `input` (cleared first).
    void Poll(FrameInput& input);

    bool QuitRequested() const { return quit; }
    bool Hidden() const { return hidden; }
    // True once after the window's pixels were lost or its size changed.
    bool TakeRepaintRequest();

private:
    const GameWindow& theWindow;
    bool quit = false;
    bool hidden = false;
    bool repaint = false;
};

}  // namespace engine
