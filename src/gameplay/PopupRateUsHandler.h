// PopupRateUsHandler: the rate-us popup shown at a milestone while the player has not rated.
// Closing stores nothing (it comes back at the next milestone); rating stores HasRated and
// opens the game's store page, after which it is never shown again.
#pragma once

#include "platform/Behaviour.h"

namespace velkaro {

class PopupRateUsHandler : public engine::Behaviour {
public:
    engine::Node* PopupWindow = nullptr;  // the popup node that closing switches off

    void ClosePopup();
    void OpenRateUsPage();
};

}  // namespace velkaro
