#include "rewards/ShowTotalCoins.h"

#include <algorithm>
#include <cstdint>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Text.h"
#include "screens/SoundManager.h"
#include "state/Globals.h"

namespace velkaro {

void ShowTotalCoins::OnStart()
{
    lastRecordedCoins = coinsToDisplay = Globals::TotalCoins();
    coinImageAnimator = CoinImage ? CoinImage->Get<engine::Animator>() : nullptr;
}

// A balance that changed while the counter was hidden shows at once, with no count or sound.
void ShowTotalCoins::OnActivate()
{
    lastRecordedCoins = coinsToDisplay = Globals::TotalCoins();
}

void ShowTotalCoins::OnFrame()
{
    const int balance = Globals::TotalCoins();
    if (lastRecordedCoins != balance) {
        if (balance > lastRecordedCoins) {
            const int64_t won = int64_t{balance} - lastRecordedCoins;
            engine::Announce(
                engine::Concat("You won ", won, won == 1 ? " coin. " : " coins. ", balance, " coins in all."));
        }
        lastRecordedCoins = balance;
        StartRoutine(CountTo(balance));  // a count still running goes on; the newest ends last
        SoundManager::PlaySfx(SndCoinsChanging);
        if (coinImageAnimator) coinImageAnimator->Play("CoinChangeAnimation");
    }
    if (TextComponent) TextComponent->Text = std::to_string(coinsToDisplay);
}

engine::Routine ShowTotalCoins::CountTo(int target)
{
    const int start = coinsToDisplay;
    float timer = 0.0f;
    while (timer < AnimationDuration && !engine::ReducedMotion()) {
        const float fraction = std::clamp(timer / AnimationDuration, 0.0f, 1.0f);
        // In double, from a difference in 64 bits: balances at the edges of int neither wrap
        // nor leave the range of int on the way (a float cast beyond it is undefined).
        const double span = static_cast<double>(int64_t{target} - start);
        coinsToDisplay = static_cast<int>(static_cast<double>(start) + span * static_cast<double>(fraction));
        co_await engine::NextFrame();
        timer += static_cast<float>(engine::FrameTime());
    }
    coinsToDisplay = target;
}

}  // namespace velkaro
