/*
 * Polls the settings store and, on the first failure, starts a routine that times the card's exit.
 */
#include "screens/SaveProblemNotice.h"

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace velkaro {

void SaveProblemNotice::OnFrame()
{
    if (told || !engine::Settings().SaveFailing()) return;
    // Set before the card check, so a missing card is logged once rather than on every frame.
    told = true;
    if (!Card) {
        engine::Log::Error("SaveProblemNotice on \"" + GetNode().Name + "\" has no card wired");
        return;
    }
    Card->SetActive(true);
    StartRoutine(ShowThenHide());
}

engine::Routine SaveProblemNotice::ShowThenHide()
{
    co_await engine::WaitSeconds(ShowSeconds);
    if (engine::Animator* animator = Card->GetAnimator()) animator->Play("ToastHide");
    co_await engine::WaitSeconds(HideSeconds);
    Card->SetActive(false);
}

}  // namespace velkaro
