// SidebarMenu: opens and closes the gameplay screen's slide-in side menu. Opening is the
// sidebar animator's entry state; closing plays "SidebarClose" from a quarter into the clip and
// switches the sidebar off 0.25 s later. A pending close is never cancelled.
#pragma once

#include "platform/Behaviour.h"

namespace velkaro {

class SidebarMenu : public engine::Behaviour {
public:
    engine::Node* Sidebar = nullptr;              // carries an animator with "SidebarClose"
    engine::Node* ItemShareOnWhatsapp = nullptr;  // wired; the scene decides whether it shows

    void ShowSidebar();
    void HideSidebar();

private:
    engine::Routine DeactivateObject();
};

}  // namespace velkaro
