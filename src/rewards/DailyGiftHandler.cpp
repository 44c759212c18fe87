#include "rewards/DailyGiftHandler.h"

#include <cstdint>
#include <cstdio>
#include <exception>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "rewards/GiftReminderPopup.h"
#include "screens/SoundManager.h"
#include "services/Analytics.h"
#include "services/NotificationsHandler.h"
#include "state/GiftPeriod.h"
#include "state/Globals.h"

namespace velkaro {

namespace {

void Show(engine::Node* node, bool shown)
{
    if (node) node->SetActive(shown);
}

void SetText(engine::TextLabel* label, std::string text)
{
    if (label) label->Text = std::move(text);
}

engine::Dissolve* DissolveOf(engine::Node* node)
{
    return node ? node->Get<engine::Dissolve>() : nullptr;
}

}  // namespace

std::string DailyGiftHandler::CountdownText(double remainingSeconds)
{
    const int64_t whole = remainingSeconds > 0.0 ? static_cast<int64_t>(remainingSeconds) : 0;
    const int hours = static_cast<int>(whole / 3600 % 24);
    const int minutes = static_cast<int>(whole / 60 % 60);
    const int seconds = static_cast<int>(whole % 60);
    char text[32];
    std::snprintf(text, sizeof text, "%02d : %02d : %02d", hours, minutes, seconds);
    return text;
}

void DailyGiftHandler::OnActivate()
{
    Show(GiftCoinContainer, false);
    if (engine::Dissolve* dissolve = DissolveOf(GiftBox)) dissolve->SetFactor(0.0f);
    Show(RotatingStarAnimation, true);
    SetupTime(Globals::LastGiftTime().empty());
    StartRoutine(UpdateTime());
}

void DailyGiftHandler::SetupTime(bool useCurrentTime)
{
    if (useCurrentTime) GiftPeriod::StoreStart(engine::Now());
    lastGiftDateTime = GiftPeriod::ReadStart();
    nextGiftDateTime = lastGiftDateTime.AddHours(Globals::FreeGiftTimeInHours);
}

engine::Routine DailyGiftHandler::UpdateTime()
{
    // The caption's real state: a visit that ended on "Tap to open" left it hidden, and a later
    // visit that counts down again must show it.
    bool isTextActive = TextNextGiftIn ? TextNextGiftIn->ActiveSelf() : true;
    for (;;) {
        const double remaining = nextGiftDateTime - engine::Now();
        if (remaining <= OpenMarginSeconds) {
            if (isTextActive) {
                Show(TextNextGiftIn, false);
                isTextActive = false;
            }
            SetText(TimeLeft, TapToOpenText);
            isGiftOpenAllowed = true;
        } else {
            if (!isTextActive) {
                Show(TextNextGiftIn, true);
                isTextActive = true;
            }
            SetText(TimeLeft, CountdownText(remaining));
            isGiftOpenAllowed = false;
        }
        co_await engine::WaitSeconds(CountdownPeriodSeconds);
    }
}

void DailyGiftHandler::OpenGiftBox()
{
    if (!isGiftOpenAllowed) return;
    isGiftOpenAllowed = false;  // one tap, one gift; the countdown keeps it closed from here on
    SetupTime(true);
    ReportGiftOpened();
    if (engine::Dissolve* dissolve = DissolveOf(GiftBox)) dissolve->Play();
    Show(RotatingStarAnimation, false);
    Show(GiftCoinContainer, true);
    const int coins = GetFreeCoinsToGive();
    SetText(TextBonusCoin, std::to_string(coins));
    Globals::SetTotalCoins(engine::SaturatingAdd(Globals::TotalCoins(), coins));
    SoundManager::PlaySfx(SndCoinsReceived);
    Globals::IsGiftAvailableNow = false;
    NotificationsHandler::SetFreeGiftNotification();
    if (Reminder) Reminder->OfferAfterGift();
}

// Sent before the count and the balance change: this gift's ordinal, the balance before it. The
// new period has already begun, so a failing service must not stop the player's coins.
void DailyGiftHandler::ReportGiftOpened()
{
    const std::string openedAt = engine::Now().Format(engine::ReportedDateTimePattern);
    try {
        Analytics::GiftOpened(engine::SaturatingAdd(Globals::ClaimedDailyGiftCount(), 1), openedAt);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Error in sending event: ") + e.what());
    }
}

int DailyGiftHandler::GetFreeCoinsToGive()
{
    const int coins = engine::RandomRange(GiftCoinsMin, GiftCoinsMax + 1);  // whatever the gifts before
    Globals::SetClaimedDailyGiftCount(engine::SaturatingAdd(Globals::ClaimedDailyGiftCount(), 1));
    return coins;
}

}  // namespace velkaro
