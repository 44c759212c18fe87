// SidebarMenu: opens and closes the gameplay screen's slide-in side menu. Opening is the
// sidebar animator's entry state; closing plays "SidebarClose" from a quarter into the clip and
// switches the sidebar off 0.25 s later. A pending close is never cancelled. Its "Move progress"
// item closes it and opens the transfer code's popup (MoveProgress.h).
#pragma once

#include "platform/Behaviour.h"

namespace velkaro {

class MoveProgress;

class SidebarMenu : public engine::Behaviour {
public:
    engine::Node* Sidebar = nullptr;              // carries an animator with "SidebarClose"
    engine::Node* ItemShareOnWhatsapp = nullptr;  // wired; the scene decides whether it shows
    MoveProgress* Transfer = nullptr;             // the "Move progress" popup

    void ShowSidebar();
    void HideSidebar();
    void ShowMoveProgress();  // closes the side menu and opens the popup with this device's code

private:
    engine::Routine DeactivateObject();
};

}  // namespace velkaro
