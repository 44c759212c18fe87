/*
 * Turns key events into focus moves and button presses, working from a list of reachable buttons
 * that is refreshed only on frames with a relevant key.
 */
#include "screens/KeyboardShortcuts.h"

#include <algorithm>

#include "platform/Engine.h"

namespace velkaro {

using engine::Button;
namespace Key = engine::Key;

void KeyboardShortcuts::OnFrame()
{
    const engine::InputState& input = engine::Input();
    const bool tab = input.GetKeyDown(Key::Tab);
    const bool confirm = input.GetKeyUp(Key::Return) || input.GetKeyUp(Key::Space);
    const bool back = input.GetKeyUp(Key::Escape);
    if (!tab && !confirm && !back) return;

    engine::Engine& engine = engine::Engine::Current();
    engine.ReachableButtons(reachable);
    Button* focused = engine.FocusedButton();
    auto at = std::find(reachable.begin(), reachable.end(), focused);
    // The old focus is only compared by address, never dereferenced, so a button that is no longer
    // reachable is simply dropped.
    if (at == reachable.end()) focused = nullptr;

    if (tab && !reachable.empty()) {
        const bool backwards = input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift);
        const long count = static_cast<long>(reachable.size());
        // With three buttons and no focus, Tab goes from -1 to 0, and Shift+Tab from 0 to -1,
        // which wraps to 2. Adding count keeps the remainder from being negative.
        long index = focused ? at - reachable.begin() : (backwards ? 0 : -1);
        index = ((backwards ? index - 1 : index + 1) % count + count) % count;
        engine.SetFocusedButton(reachable[static_cast<size_t>(index)]);
        return;
    }
    engine.SetFocusedButton(focused);
    auto last = [&](bool Button::*flag) -> Button* {
        // Searched from the end, so the last flagged button in the list wins.
        for (auto it = reachable.rbegin(); it != reachable.rend(); ++it)
            if ((*it)->*flag) return *it;
        return nullptr;
    };
    if (confirm) Press(focused ? focused : last(&Button::IsDefault));
    if (back) Press(last(&Button::IsCancel));
}

void KeyboardShortcuts::Press(Button* button)
{
    if (!button || !button->OnClick) return;
    // The copy keeps the action alive if running it destroys the button.
    auto call = button->OnClick;
    engine::Engine::Guard("keyboard shortcut", [&] { call(); });
}

}  // namespace velkaro
