// ToastHandler: the toast at the bottom of a screen. Each activation of its node takes
// Globals::ToastMessage and shows it on the node's own label: a 0.5 s fade in, 3 s held, a
// 0.5 s fade out, then the label is disabled and gets its own colour back. The fades are black
// with a changing opacity. The node stays active afterwards, so the next toast needs the node
// switched off and on again.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Widgets.h"

namespace velkaro {

class ToastHandler : public engine::Behaviour {
public:
    static constexpr float FadeSeconds = 0.5f;
    static constexpr int ActivationSeconds = 3;  // how long the activation's toast is held

protected:
    void OnActivate() override;

private:
    friend struct ToastHandlerTestAccess;  // tests start toasts of other lengths

    void ShowToast(std::string text, int duration);  // starts a toast of `duration` whole seconds
    // `text` by value: the routine outlives the caller's string.
    engine::Routine ShowToastCOR(std::string text, int duration);
    // Runs the label's opacity from 0 to 1 (fadeIn) or 1 to 0 over `duration` seconds of frame
    // time, black throughout; the last colour set is exactly the end value.
    engine::Routine FadeInAndOut(engine::TextLabel& targetText, bool fadeIn, float duration);

    engine::TextLabel* textComponent = nullptr;  // the label on this node, looked up per activation
    std::string message;                         // the current toast's text
};

}  // namespace velkaro
