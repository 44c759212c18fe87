#include "scene/Scene.h"

#include "levels/Levels.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "rewards/AdsManager.h"
#include "scene/AccessibleNames.h"
#include "scene/Assets.h"
#include "scene/GamePlayScene.h"
#include "scene/Screens.h"
#include "scene/Sounds.h"
#include "scene/Style.h"
#include "scene/Toasts.h"
#include "scene/Widgets.h"
#include "screens/BtnSound.h"
#include "screens/ButtonsController.h"
#include "screens/SoundManager.h"
#include "screens/ThemeHandler.h"
#include "services/SelfAds.h"
#include "state/Globals.h"

namespace velkaro::scene {

std::unique_ptr<Node> BuildScene()
{
    // The platform's overlays look like the game.
    if (engine::Engine* running = engine::Engine::CurrentOrNull()) running->SetOverlayStyle(style::Overlays);
    auto world = MakeNode("World", 1080, 1920);

    // One background behind every screen, so the theme reaches them all at once; it carries on
    // under the letterbox's bars, so a window of any shape shows one surface.
    Node& background = AddFill(*world, "Background");
    engine::Image& backdrop = Picture(background, assets::Background);
    backdrop.PreserveAspect = false;
    backdrop.FillsWindow = true;
    auto& theme = background.Add<ThemeHandler>();
    theme.ImageBackground = &background;

    // Objects that live for the whole run.
    Node& systems = world->AddChild(std::make_unique<Node>("Systems"));
    systems.Add<Globals>();
    systems.Add<Levels>();                  // fills the catalogue as the scene loads
    auto& ads = systems.Add<AdsManager>();  // starts loading a rewarded video as the scene loads
    systems.Add<SoundManager>().ClickSound = sounds::Click();
    auto& buttons = systems.Add<ButtonsController>();
    systems.Add<SelfAds>();  // loads the saved promotion list, fetches a new one when due

    // The stored sound choice reaches the master volume at launch through a sound switch that
    // is never drawn, whichever screen shows first.
    Node& launchSound = systems.AddChild(std::make_unique<Node>("SoundAtLaunch"));
    launchSound.Add<engine::Image>().Enabled = false;
    launchSound.Add<BtnSound>();

    // The screens; the menu shows first.
    SceneContext context{&buttons, &theme};
    buttons.SceneMenu = &BuildMenuScreen(*world, context);
    buttons.SceneShop = &BuildShopScreen(*world, context);
    buttons.SceneAllLevelsCompleted = &BuildAllLevelsCompletedScreen(*world, context);
    buttons.SceneGamePlay = &BuildGamePlayScreen(*world, *buttons.SceneAllLevelsCompleted, context);
    ads.GameController = buttons.SceneGamePlay;  // grants the clue and the skip a video earned
    buttons.SceneHelp = &BuildHelpScreen(*world, context, systems);
    buttons.SceneSelectLanguage = &BuildSelectLanguageScreen(*world, context);
    buttons.SceneFacebook = &BuildFacebookScreen(*world, context);
    buttons.SceneDailyGift = &BuildDailyGiftScreen(*world, context);
    buttons.SceneMenu->SetActive(true);

    // Above every screen: what the start found of a damaged settings file, and the one notice
    // a run may need that its progress is not being saved.
    world->AddChild(BuildRecoveredProgressNotice());
    world->AddChild(BuildSaveProblemNotice());
    NameIconButtons(*world);  // the picture-only buttons, for screen readers
    return world;
}

}  // namespace velkaro::scene
