#include "screens/ButtonsController.h"

#include <string>

#include "platform/Engine.h"
#include "screens/SoundManager.h"
#include "services/Analytics.h"
#include "state/Globals.h"

namespace velkaro {

namespace {
void Activate(engine::Node* screen)
{
    if (screen) screen->SetActive(true);
}
void Click()
{
    SoundManager::PlayClickSound();
}
}  // namespace

void ButtonsController::DeactivateAllScenes()
{
    // Unwired screens are skipped. A new top-level screen has to be added to this list, or it
    // would stay visible under the next one.
    for (engine::Node* screen : {SceneMenu, SceneShop, SceneGamePlay, SceneHelp, SceneSelectLanguage,
                                 SceneAllLevelsCompleted, SceneFacebook, SceneDailyGift})
        if (screen) screen->SetActive(false);
}

engine::Node* ButtonsController::ActiveScene() const
{
    for (engine::Node* screen : {SceneMenu, SceneShop, SceneGamePlay, SceneHelp, SceneSelectLanguage,
                                 SceneAllLevelsCompleted, SceneFacebook, SceneDailyGift})
        if (screen && screen->ActiveSelf()) return screen;
    return nullptr;
}

// The popup's way into the shop does not come through here, so the screen under the shop is
// also noted every frame the shop is not showing.
void ButtonsController::OnFrame()
{
    if (SceneShop && SceneShop->ActiveSelf()) return;
    shopOpenedOver = ActiveScene();
}

void ButtonsController::ShowMenu()
{
    DeactivateAllScenes();
    Activate(SceneMenu);
    Click();
}

void ButtonsController::ShowShop()
{
    Analytics::ScreenVisit("shop");
    if (engine::Node* showing = ActiveScene(); showing != SceneShop) shopOpenedOver = showing;
    DeactivateAllScenes();
    Activate(SceneShop);
    Click();
}

// Back to the level as it was left (its activation rebuilds nothing), by the gameplay route.
void ButtonsController::LeaveShop()
{
    if (shopOpenedOver && shopOpenedOver == SceneGamePlay)
        ShowGamePlay();
    else
        ShowMenu();
}

void ButtonsController::ShowGamePlay()
{
    DeactivateAllScenes();
    Click();
    // Checked before the language, so a player past the last level gets the ending even if no
    // language was ever chosen.
    if (Globals::CurrentLevel() > Globals::NumTotalLevels) {
        Activate(SceneAllLevelsCompleted);
        return;
    }
    // A missing setting reads as LangNotSelected, which sends a new player to the language choice
    // first.
    const int language = engine::Settings().GetInt(PrefsName::SelectedLanguage, Globals::LangNotSelected);
    Activate(language == Globals::LangNotSelected ? SceneSelectLanguage : SceneGamePlay);
}

void ButtonsController::ShowHelp()
{
    Analytics::ScreenVisit("help");
    DeactivateAllScenes();
    Activate(SceneHelp);
    Click();
}

void ButtonsController::ShowFacebook()
{
    Analytics::ScreenVisit("facebook");
    DeactivateAllScenes();
    Activate(SceneFacebook);
    Click();
}

void ButtonsController::ShowDailyGift()
{
    Analytics::ScreenVisit("gift");
    Click();
    DeactivateAllScenes();
    Activate(SceneDailyGift);
}

// The choice is written without a save of its own: it becomes durable with the next save.
void ButtonsController::SetLanguage(int language)
{
    Click();
    engine::Settings().SetInt(PrefsName::SelectedLanguage, language);
    // Makes HowToPlay::CloseTutorial continue to ShowGamePlay, which by then finds the language
    // stored above and doesn't ask again.
    Globals::NextSceneForHelp = "game";
    ShowHelp();
}

void ButtonsController::SetLanguageAmerican()
{
    SetLanguage(Globals::LangAmerican);
}
void ButtonsController::SetLanguageBritish()
{
    SetLanguage(Globals::LangBritish);
}

void ButtonsController::ShareOnWhatsApp()
{
    engine::Services().Share().Share("Velkaro Puzzles",
                                     Globals::WebsiteUrl + "\n\nInteresting Anagram game. You will like it!");
}

void ButtonsController::OpenDeveloperPage()
{
    engine::Services().Urls().Open(Globals::DeveloperPageUrl);
}

void ButtonsController::OpenRateUs()
{
    OpenStorePageToRate();
}

// The answer comes on the main thread, while the game runs: it only touches the stored flag.
void ButtonsController::OpenStorePageToRate()
{
    engine::Services().Urls().Open("market://details?id=" + std::string(Globals::PackageName), [](bool opened) {
        if (opened) Globals::SetHasRated(true);
    });
}

}  // namespace velkaro
