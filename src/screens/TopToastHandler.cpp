/*
 * Puts the global message out as an announcement and on the label, then leaves a timed routine to
 * play the leaving animation and switch the node off.
 */
#include "screens/TopToastHandler.h"

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "state/Globals.h"

namespace velkaro {

void TopToastHandler::OnActivate()
{
    engine::Announce(Globals::ToastMessage);
    if (TextComponent)
        TextComponent->Text = Globals::ToastMessage;
    else
        engine::Log::Error("TopToastHandler on \"" + GetNode().Name + "\" has no label wired");
    StartRoutine(HideToast());
}

engine::Routine TopToastHandler::HideToast()
{
    co_await engine::WaitSeconds(ShowSeconds);
    // A missing animator costs only the animation: the routine still waits and switches the node
    // off.
    if (engine::Animator* animator = GetNode().GetAnimator())
        animator->Play("ToastHide");
    else
        engine::Log::Error("TopToastHandler on \"" + GetNode().Name + "\" has no animator to play \"ToastHide\"");
    co_await engine::WaitSeconds(HideSeconds);
    GetNode().SetActive(false);
}

}  // namespace velkaro
