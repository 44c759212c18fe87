/*
 * Turns Tab, confirm and Escape into focus moves and button presses. Run asks the engine for the
 * reachable buttons, drops a focus that is not among them, then either moves the focus or presses
 * one button through Press. KeepFocusReachable does the focus check alone. Both fetch the shared
 * list anew before they read it.
 */
#include "platform/KeyboardNavigation.h"

#include <algorithm>

#include "platform/Engine.h"

namespace engine {

void KeyboardNavigation::Run(Engine& engine, const InputState& keys)
{
    const bool tab = keys.GetKeyDown(Key::Tab);
    const bool confirm = keys.GetKeyUp(Key::Return) || keys.GetKeyUp(Key::Space);
    const bool back = keys.GetKeyUp(Key::Escape);
    if (!tab && !confirm && !back) return;

    engine.ReachableButtons(reachable);
    Button* focused = engine.FocusedButton();
    auto at = std::find(reachable.begin(), reachable.end(), focused);
    if (at == reachable.end()) focused = nullptr;

    if (tab && !reachable.empty()) {
        const bool backwards = keys.GetKey(Key::LeftShift) || keys.GetKey(Key::RightShift);
        const long count = static_cast<long>(reachable.size());
        // Without a focus the start is chosen so that the step lands on an end: -1 + 1 = 0 is the
        // first button, while backwards 0 - 1 = -1 becomes, with 3 buttons, (-1 % 3 + 3) % 3 = 2,
        // the last. Adding count is needed because % keeps the sign of a negative left side.
        long index = focused ? at - reachable.begin() : (backwards ? 0 : -1);
        index = ((backwards ? index - 1 : index + 1) % count + count) % count;
        engine.SetFocusedButton(reachable[static_cast<size_t>(index)]);
        return;
    }
    engine.SetFocusedButton(focused);
    // Searches from the end, so the last button carrying the flag wins when several do.
    auto last = [&](bool Button::*flag) -> Button* {
        for (auto it = reachable.rbegin(); it != reachable.rend(); ++it)
            if ((*it)->*flag) return *it;
        return nullptr;
    };
    if (confirm)
        Press(focused ? focused : last(&Button::IsDefault));
    else  // one of the two: what Enter pressed may have changed what Escape would find
        Press(last(&Button::IsCancel));
}

void KeyboardNavigation::KeepFocusReachable(Engine& engine)
{
    Button* focused = engine.FocusedButton();
    if (!focused) return;
    engine.ReachableButtons(reachable);
    if (std::find(reachable.begin(), reachable.end(), focused) == reachable.end()) engine.SetFocusedButton(nullptr);
}

void KeyboardNavigation::Press(Button* button)
{
    if (!button || !button->OnClick) return;
    auto call = button->OnClick;  // the handler may replace the button's own
    Engine::Guard("keyboard shortcut", [&] { call(); });
}

}  // namespace engine
