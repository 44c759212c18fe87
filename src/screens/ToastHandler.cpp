/*
 * Copies the global message when the node is activated, then runs it as a routine that awaits a
 * fade in, a frame-counted hold and a fade out in turn, all working on the one label looked up at
 * activation.
 */
#include "screens/ToastHandler.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/Globals.h"

namespace velkaro {

void ToastHandler::OnActivate()
{
    message = Globals::ToastMessage;
    textComponent = GetNode().Get<engine::TextLabel>();
    ShowToast(message, ActivationSeconds);
}

void ToastHandler::ShowToast(std::string text, int duration)
{
    if (!textComponent) {
        engine::Log::Error("ToastHandler on \"" + GetNode().Name + "\" has no label to show a toast");
        return;
    }
    StartRoutine(ShowToastCOR(std::move(text), duration));
}

engine::Routine ToastHandler::ShowToastCOR(std::string text, int duration)
{
    engine::TextLabel& label = *textComponent;
    // Read before the first fade, which overwrites the whole colour, so the last step can put it
    // back.
    const engine::Color ownColor = label.TextColor;
    label.Text = std::move(text);
    label.Enabled = true;
    co_await FadeInAndOut(label, true, FadeSeconds);

    // Held for `duration` seconds of frame time, counted frame by frame.
    float counter = 0.0f;
    // A duration of 0 or less skips the hold and goes straight to the fade out.
    while (counter < static_cast<float>(duration)) {
        counter += static_cast<float>(engine::FrameTime());
        co_await engine::NextFrame();
    }

    co_await FadeInAndOut(label, false, FadeSeconds);
    label.Enabled = false;
    label.TextColor = ownColor;
}

engine::Routine ToastHandler::FadeInAndOut(engine::TextLabel& targetText, bool fadeIn, float duration)
{
    const float from = fadeIn ? 0.0f : 1.0f;
    const float to = fadeIn ? 1.0f : 0.0f;
    float counter = 0.0f;
    while (counter < duration) {
        counter += static_cast<float>(engine::FrameTime());
        // The clamp absorbs the last frame's overshoot: with 0.2 s frames and a 0.5 s fade, t runs
        // 0.4, 0.8, then 1.2 cut to 1.
        const float t = std::clamp(counter / duration, 0.0f, 1.0f);
        targetText.TextColor = engine::Color{0.0f, 0.0f, 0.0f, from + (to - from) * t};
        co_await engine::NextFrame();
    }
}

}  // namespace velkaro
