// KeyboardShortcuts: what desktop players expect of the keyboard outside the puzzle.
//  - Tab (Shift+Tab back) moves a visible focus between the buttons the player can reach now
//    (a popup's backdrop keeps the focus on the popup).
//  - Enter or Space, on release, presses the focused button, or else the screen's main button
//    (Button::IsDefault: Play, the next-level button, a tutorial's next and close, ...).
//  - Releasing Escape presses the screen's way back (Button::IsCancel). Acting on the release
//    means a key still held can never go on to act on the screen that comes next.
// Letters are left alone: on the gameplay screen they go to the answer.
#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Widgets.h"

namespace velkaro {

class KeyboardShortcuts : public engine::Behaviour {
protected:
    void OnFrame() override;

private:
    void Press(engine::Button* button);
    std::vector<engine::Button*> reachable;
};

}  // namespace velkaro
