// ButtonsController: switches the game's top-level screens and carries out the menu's actions.
// Every switch first deactivates all screens, in a fixed order, then activates exactly one, so
// only the screen that was showing sees its deactivation hooks, before the new one's activation.
// The shop is opened from the menu, from a level's coin balance, and by the not-enough-coins
// popup (which switches screens itself); its way back returns to the level it was opened over,
// else to the menu.
#pragma once

#include "platform/Behaviour.h"

namespace velkaro {

class ButtonsController : public engine::Behaviour {
public:
    // ---- scene-wired, in this order --------------------------------------------------------
    engine::Node* SceneMenu = nullptr;
    engine::Node* SceneShop = nullptr;
    engine::Node* SceneGamePlay = nullptr;
    engine::Node* SceneHelp = nullptr;
    engine::Node* SceneSelectLanguage = nullptr;
    engine::Node* SceneAllLevelsCompleted = nullptr;
    engine::Node* SceneFacebook = nullptr;
    engine::Node* SceneDailyGift = nullptr;

    void ShowMenu();
    void ShowShop();
    void LeaveShop();     // the shop's way back: the level it was opened over, else the menu
    void ShowGamePlay();  // the ending, the language choice or the puzzle, as the player stands
    void ShowHelp();
    void ShowFacebook();
    void ShowDailyGift();
    void SetLanguageAmerican();
    void SetLanguageBritish();
    void ShareOnWhatsApp();
    void OpenDeveloperPage();
    void OpenRateUs();  // the store page; HasRated once it has opened

    // Opens the game's store page and stores HasRated when the opener reports it open (at once,
    // or a moment later on a desktop); a page that did not open stores nothing. The rate-us
    // popup rates through here too.
    static void OpenStorePageToRate();

protected:
    void OnFrame() override;

private:
    void DeactivateAllScenes();
    void SetLanguage(int language);
    engine::Node* ActiveScene() const;  // the screen showing, null between switches

    engine::Node* shopOpenedOver = nullptr;  // observed: the screen that showed before the shop
};

}  // namespace velkaro
