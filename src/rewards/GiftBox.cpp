/*
 * One routine, started on activation, polls a global flag and sets three pictures and a spoken
 * suffix from it, while a separate check each frame watches Escape.
 */
#include "rewards/GiftBox.h"

#include "platform/Engine.h"
#include "state/Globals.h"

namespace velkaro {

namespace {
void Show(engine::Node* node, bool shown)
{
    if (node) node->SetActive(shown);
}
}  // namespace

void GiftBox::OnActivate()
{
    StartRoutine(CheckGiftReady());
}

engine::Routine GiftBox::CheckGiftReady()
{
    for (;;) {
        const bool ready = Globals::IsGiftAvailableNow;
        Show(GiftReady, ready);
        Show(RotatingStar, ready);
        Show(GiftBoxUnopened, !ready);
        if (auto* accessible = GetNode().Get<engine::Accessible>()) accessible->Suffix = ready ? ReadySuffix : "";
        // Waiting comes last, so the first check is not delayed by it.
        co_await engine::WaitSeconds(CheckPeriodSeconds);
    }
}

void GiftBox::OnFrame()
{
    if (engine::Input().GetKey(engine::Key::Escape)) engine::Quit();
}

}  // namespace velkaro
