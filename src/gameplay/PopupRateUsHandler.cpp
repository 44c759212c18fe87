/*
 * Answers the rate-us popup: closing only hides its window, while rating also records the choice
 * and opens the store page.
 */
#include "gameplay/PopupRateUsHandler.h"

#include <string>

#include "platform/Engine.h"
#include "state/Globals.h"

namespace velkaro {

void PopupRateUsHandler::ClosePopup()
{
    if (PopupWindow) PopupWindow->SetActive(false);
}

void PopupRateUsHandler::OpenRateUsPage()
{
    // Set on the tap itself, before the page opens, so the flag does not depend on what the player
    // then does in the store.
    Globals::SetHasRated(true);
    ClosePopup();
    // The market scheme is the one Android hands to its store app, with the package name choosing
    // the page.
    engine::Services().Urls().Open("market://details?id=" + std::string(Globals::PackageName));
}

}  // namespace velkaro
