// The gameplay screen: the level label and coins, the clue, the shuffled word, the answer
// slots, the assist buttons, the on-screen keyboard, the next-level button, the cross-promotion
// banner and bonus picture, the popups and the side menu.
#pragma once

#include "platform/Node.h"

namespace velkaro::scene {

struct SceneContext;

// Builds SceneGamePlay under `world`. `allLevelsCompleted` is the ending screen it hands over to.
engine::Node& BuildGamePlayScreen(engine::Node& world, engine::Node& allLevelsCompleted, SceneContext& context);

// The answer slot and keyboard key templates, also used on their own by tests.
std::unique_ptr<engine::Node> MakeAnswerSlot();
std::unique_ptr<engine::Node> MakeKeyboardKey();

}  // namespace velkaro::scene
