// NotificationsHandler: the two local notices the game asks of the platform's notification
// scheduler (engine::Services().Notifications()):
//  - the level teaser, 3 hours after a level is shown, naming the level and the first two
//    letters of its answer. Only one is ever pending: each new teaser cancels the previous one,
//    whose id is kept in the stored setting "levelNotificationId" (Globals).
//  - the gift notice, when the next daily gift becomes ready; not kept, never cancelled.
// Static operations on the main thread; the only state is that stored id.
#pragma once

#include <string>
#include <string_view>

namespace velkaro {

class NotificationsHandler {
public:
    static constexpr std::string_view Title = "Velkaro";
    static constexpr std::string_view FreeGiftMessage = "Your FREE gift is ready.";
    static constexpr int LevelTeaserDelaySeconds = 3 * 3600;

    // Replaces the pending teaser with one for the level just shown (CurrentLevel) whose
    // answer is `question` (upper case, at least two letters).
    static void SetNewLevelNotification(std::string_view question);
    // Schedules "Your FREE gift is ready." for FreeGiftTimeInHours from now.
    static void SetFreeGiftNotification();

    // "Level {0}: It starts with {1}{2}***" for the level number and the answer's first two
    // characters (fewer when the answer is shorter, which is logged as an error).
    static std::string LevelTeaserMessage(int level, std::string_view question);

private:
    // Cancels the stored teaser, schedules this one `delay` seconds from now, stores its id.
    static void SetAndroidNotification(std::string_view message, int delay);
};

}  // namespace velkaro
