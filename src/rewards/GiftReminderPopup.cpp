/*
 * Checks that the question is due both before and after a delay, then shows the popup; either
 * answer hides it first, then asks the platform or stores the refusal.
 */
#include "rewards/GiftReminderPopup.h"

#include "platform/Engine.h"
#include "state/Globals.h"

namespace velkaro {

bool GiftReminderPopup::IsDue()
{
    // A permission state other than NotAsked, or a stored refusal, makes this false.
    return engine::Services().Notifications().Permission() == engine::NoticePermission::NotAsked &&
           !Globals::GiftReminderDeclined();
}

void GiftReminderPopup::OfferAfterGift()
{
    if (IsDue()) StartRoutine(ShowLater());
}

engine::Routine GiftReminderPopup::ShowLater()
{
    co_await engine::WaitSeconds(OfferDelaySeconds);
    if (Popup && IsDue()) Popup->SetActive(true);  // asked elsewhere meanwhile: not again
}

void GiftReminderPopup::Yes()
{
    Hide();
    engine::Services().Notifications().AskPermission();
}

void GiftReminderPopup::NotNow()
{
    Hide();
    Globals::SetGiftReminderDeclined(true);
}

void GiftReminderPopup::Hide()
{
    if (Popup) Popup->SetActive(false);
}

}  // namespace velkaro
