/*
 * Builds the two notices and hands them to the scheduler. The teaser goes from text to a filled-in
 * notification, and the id that scheduling returns is stored so that the next teaser can cancel
 * it. The gift notice uses a shorter scheduling call and stores nothing.
 */
#include "services/NotificationsHandler.h"

#include <climits>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/Globals.h"

namespace velkaro {

namespace {
constexpr engine::Color TeaserIconColor{0.0f, 0.5f, 0.0f, 1.0f};  // green
constexpr engine::Color GiftIconColor{1.0f, 0.3f, 0.15f, 1.0f};   // orange-red
}  // namespace

std::string NotificationsHandler::LevelTeaserMessage(int level, std::string_view question)
{
    // The catalogue's answers always have two letters or more; a shorter one is a catalogue
    // fault that must not read past the text.
    if (question.size() < 2)
        engine::Log::Error("Level teaser for level " + std::to_string(level) +
                           " has an answer of fewer than two letters");
    // Level 12 with "TIGER" reads "Level 12: It starts with TI***". substr stops at the text's
    // end, so "A" gives "A***" and an empty answer just "***".
    return "Level " + std::to_string(level) + ": It starts with " + std::string(question.substr(0, 2)) + "***";
}

void NotificationsHandler::SetNewLevelNotification(std::string_view question)
{
    SetAndroidNotification(LevelTeaserMessage(Globals::CurrentLevel(), question), LevelTeaserDelaySeconds);
}

void NotificationsHandler::SetAndroidNotification(std::string_view message, int delay)
{
    engine::NotificationScheduler& scheduler = engine::Services().Notifications();
    // Must come before the new id is stored below, which overwrites the only record of the old
    // teaser.
    scheduler.Cancel(Globals::LevelNotificatoinId());

    engine::Notification teaser;
    teaser.Id = engine::RandomRange(0, INT_MAX);
    teaser.DelaySeconds = delay;
    teaser.Title = std::string(Title);
    teaser.Message = std::string(message);
    teaser.Ticker = "Ticker";
    teaser.Sound = false;
    teaser.Vibrate = false;
    teaser.Light = true;
    teaser.Icon = engine::SmallIcon::Heart;
    teaser.IconColor = TeaserIconColor;
    teaser.LargeIcon = "app_icon";
    Globals::SetLevelNotificatoinId(scheduler.Schedule(teaser));
}

void NotificationsHandler::SetFreeGiftNotification()
{
    // The delay is in seconds: 2 hours would be 7200.0.
    engine::Services().Notifications().Schedule(Globals::FreeGiftTimeInHours * 3600.0, std::string(Title),
                                                std::string(FreeGiftMessage), GiftIconColor, engine::SmallIcon::Bell);
}

}  // namespace velkaro
