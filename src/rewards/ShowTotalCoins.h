// ShowTotalCoins: a coin balance beside a coin picture. Nothing tells it that the balance
// changed: every frame it compares the stored balance with the last one it saw, and on a change
// counts the shown number to the new balance over AnimationDuration seconds (linear in time,
// cut toward zero), with a sound and the coin's change animation. Shown again after being
// hidden, it jumps straight to the balance. A rise is announced ("You won 5 coins. 35 coins in
// all."); when the system asks for less motion the number jumps instead of counting.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Widgets.h"
#include "platform/services/Audio.h"

namespace engine {
class Animator;
}

namespace velkaro {

class ShowTotalCoins : public engine::Behaviour {
public:
    engine::TextLabel* TextComponent = nullptr;
    engine::Node* CoinImage = nullptr;  // carries an animator with "CoinChangeAnimation"
    float AnimationDuration = 1.5f;     // seconds
    engine::SoundClip SndCoinsChanging;

    int Shown() const { return coinsToDisplay; }  // for tests

protected:
    void OnStart() override;
    void OnActivate() override;
    void OnFrame() override;

private:
    engine::Routine CountTo(int target);

    int lastRecordedCoins = 0;
    int coinsToDisplay = 0;
    engine::Animator* coinImageAnimator = nullptr;
};

}  // namespace velkaro
