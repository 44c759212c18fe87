// The screens other than gameplay, one file each, and what they all wire to.
#pragma once

#include "platform/Node.h"

namespace velkaro {
class ButtonsController;
class ThemeHandler;
}  // namespace velkaro

namespace velkaro::scene {

// What screens bind their controls to: the screen switcher and the one theme controller, which
// tints the background that every screen shares.
struct SceneContext {
    ButtonsController* Buttons = nullptr;
    ThemeHandler* Theme = nullptr;
};

engine::Node& BuildMenuScreen(engine::Node& world, SceneContext& context);
engine::Node& BuildSelectLanguageScreen(engine::Node& world, SceneContext& context);
engine::Node& BuildHelpScreen(engine::Node& world, SceneContext& context, engine::Node& buttonsNode);
engine::Node& BuildShopScreen(engine::Node& world, SceneContext& context);
engine::Node& BuildDailyGiftScreen(engine::Node& world, SceneContext& context);
engine::Node& BuildFacebookScreen(engine::Node& world, SceneContext& context);
engine::Node& BuildAllLevelsCompletedScreen(engine::Node& world, SceneContext& context);

}  // namespace velkaro::scene
