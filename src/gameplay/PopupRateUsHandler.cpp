#include "gameplay/PopupRateUsHandler.h"

#include "platform/Node.h"
#include "screens/ButtonsController.h"

namespace velkaro {

void PopupRateUsHandler::ClosePopup()
{
    if (PopupWindow) PopupWindow->SetActive(false);
}

void PopupRateUsHandler::OpenRateUsPage()
{
    ClosePopup();
    ButtonsController::OpenStorePageToRate();  // as the menu's rate button
}

}  // namespace velkaro
