/*
 * Expands the short form into a full Notification with a fresh id and passes it to the virtual
 * Schedule, whose result it returns.
 */
#include "platform/services/NotificationScheduler.h"

#include <climits>
#include <random>

namespace engine {

int NotificationScheduler::Schedule(double delaySeconds, const std::string& title, const std::string& message,
                                    Color iconColor, SmallIcon icon)
{
    Notification n;
    n.Id = NewId();
    n.DelaySeconds = delaySeconds;
    n.Title = title;
    n.Message = message;
    n.Ticker = message;
    n.Sound = n.Vibrate = n.Light = true;
    n.Icon = icon;
    n.IconColor = iconColor;
    return Schedule(n);
}

int NotificationScheduler::NewId()
{
    // Each thread seeds its own generator on first use, so concurrent calls share no state.
    static thread_local std::mt19937 gen{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, INT_MAX - 1)(gen);
}

}  // namespace engine
