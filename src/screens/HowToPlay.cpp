/*
 * Turns the tutorial's pages, and on closing rewinds them and hands control to ButtonsController.
 */
#include "screens/HowToPlay.h"

#include "platform/Node.h"
#include "screens/ButtonsController.h"
#include "state/Globals.h"

namespace velkaro {

void HowToPlay::ShowButtonsIntroScreen()
{
    if (GameIntroScreen) GameIntroScreen->SetActive(false);
    if (ButtonsIntroScreen) ButtonsIntroScreen->SetActive(true);
}

void HowToPlay::CloseTutorial()
{
    if (SceneHowToPlay) SceneHowToPlay->SetActive(false);
    if (GameIntroScreen) GameIntroScreen->SetActive(true);
    if (ButtonsIntroScreen) ButtonsIntroScreen->SetActive(false);
    // The member ButtonsController hides the class of the same name, so the type needs its
    // namespace. Without a controller the tutorial still closes, but no other screen is shown.
    auto* controller = ButtonsController ? ButtonsController->Get<velkaro::ButtonsController>() : nullptr;
    if (!controller) return;
    if (Globals::NextSceneForHelp == "game")
        controller->ShowGamePlay();
    else
        controller->ShowMenu();
}

}  // namespace velkaro
