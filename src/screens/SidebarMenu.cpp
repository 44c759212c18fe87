/*
 * Switches the side menu's node on at once but off through a routine, so the node stays active
 * while its closing clip plays.
 */
#include "screens/SidebarMenu.h"

#include "platform/Animator.h"
#include "platform/Node.h"
#include "screens/MoveProgress.h"

namespace velkaro {

void SidebarMenu::ShowSidebar()
{
    if (Sidebar) Sidebar->SetActive(true);
}

void SidebarMenu::HideSidebar()
{
    if (!Sidebar) return;
    if (auto* animator = Sidebar->Get<engine::Animator>()) animator->Play("SidebarClose", 0, 0.25f);
    StartRoutine(DeactivateObject());
}

void SidebarMenu::ShowMoveProgress()
{
    // Does not wait for the slide: the popup opens while the sidebar is still closing.
    HideSidebar();
    if (Transfer) Transfer->Open();
}

engine::Routine SidebarMenu::DeactivateObject()
{
    co_await engine::WaitSeconds(0.25);
    if (Sidebar) Sidebar->SetActive(false);
}

}  // namespace velkaro
