// NotificationScheduler: local notices shown at a later time, whether or not the game runs.
#pragma once

#include <string>

#include "platform/Geometry.h"

namespace engine {

// The scheduler's fixed set of small icons, in this order.
enum class SmallIcon { Bell = 0, Clock = 1, Event = 2, Heart = 3, Message = 4, Star = 5 };

struct Notification {
    int Id = 0;
    double DelaySeconds = 0.0;  // from now
    std::string Title;
    std::string Message;
    std::string Ticker;
    bool Sound = true;
    bool Vibrate = true;
    bool Light = true;
    SmallIcon Icon = SmallIcon::Bell;
    Color IconColor = Colors::White;
    std::string LargeIcon;  // "" for none
};

class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;
    // Schedules the notice with every parameter given; returns its id (the one given).
    virtual int Schedule(const Notification& notification) = 0;
    // The short form: sound, vibration and light on, the message as ticker text, no large
    // icon and an id chosen here (random); returns that id.
    int Schedule(double delaySeconds, const std::string& title, const std::string& message, Color iconColor,
                 SmallIcon icon);
    // Cancels a pending notice; an id that is not pending (shown already, or -1) is ignored.
    virtual void Cancel(int id) = 0;

protected:
    virtual int NewId();  // a uniform random id from 0 to INT_MAX - 1
};

}  // namespace engine
