// PopupRateUsHandler: the rate-us popup shown at a milestone while the player has not rated.
// Closing stores nothing (it comes back at the next milestone); rating opens the game's store
// page and stores HasRated once the page has opened, after which the popup is never shown again.
// A store page that did not open (no handler, the opener failed) stores nothing: the game asks
// again at the next milestone rather than believing a rating that never happened.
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
