/*
 * Fills three rows with evenly spaced letter keys, one frame after the component starts. The first
 * row's width sets one key width for all three, also published through Globals. Each row is then
 * centred and its keys are told their letters by message.
 */
#include "gameplay/KeyboardCreator.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/Globals.h"

namespace velkaro {

void KeyboardCreator::OnStart()
{
    StartRoutine(BuildNextFrame());
}

void KeyboardCreator::OnActivate()
{
    // Until the start has happened, OnStart alone launches the build.
    if (HasStarted() && !isBuilt) StartRoutine(BuildNextFrame());
}

engine::Routine KeyboardCreator::BuildNextFrame()
{
    co_await engine::NextFrame();
    // Set before building, so a build refused for missing wiring is not retried on reactivation.
    isBuilt = true;
    CreateKeyboard();
}

void KeyboardCreator::CreateKeyboard()
{
    if (!Row1 || !Row2 || !Row3 || !KeyTemplate) {
        engine::Log::Error("The keyboard has no rows or key template to build from");
        return;
    }
    // nearbyint rounds halves to the even neighbour (1080.5 -> 1080, 1081.5 -> 1082).
    totalWidth = static_cast<int>(std::nearbyint(Row1->Rect.Width()));
    // Ten keys need eleven gaps, counting both margins: width 1080 and gap 10 give 97.
    KeyWidth = (totalWidth - 11 * HorizontalSpacing) / 10;
    engine::Log::Info("Total width: " + std::to_string(totalWidth) + ", KeyWidth: " + std::to_string(KeyWidth));
    Globals::KeyboardKeyWidth = KeyWidth;
    CreateRow(*Row1, Row1keys);
    CreateRow(*Row2, Row2keys);
    CreateRow(*Row3, Row3keys);
}

void KeyboardCreator::CreateRow(engine::Node& row, const std::string& rowKeys)
{
    if (rowKeys.empty()) return;
    int x = GetInitialXCordinateForRow(static_cast<int>(rowKeys.size()));
    for (char c : rowKeys) {
        engine::Node& key = engine::Instantiate(KeyTemplate, row);
        key.Rect.Rotation = 0.0f;
        key.Rect.Position = {static_cast<float>(x), 0.0f, 0.0f};
        engine::SendMessage(key, "SetText", std::string(1, c));
        x += HorizontalSpacing + KeyWidth;
    }
}

int KeyboardCreator::GetInitialXCordinateForRow(int numLetters) const
{
    // Width 1080, key 97, gap 10: ten keys start at 10, nine at 64.
    const int w = totalWidth, k = KeyWidth, s = HorizontalSpacing, n = numLetters;
    if (n % 2 == 1) return w / 2 - k / 2 - (n / 2) * (k + s);
    return w / 2 - s / 2 - (n / 2) * k - s * (n / 2 - 1);
}

}  // namespace velkaro
