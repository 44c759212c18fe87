// NotificationScheduler: local notices shown at a later time, whether or not the game runs.
#pragma once

#include <string>

#include "platform/Geometry.h"

namespace engine {

// The scheduler's fixed set of small icons, in this order.
enum class SmallIcon { Bell = 0, Clock = 1, Event = 2, Heart = 3, Message = 4, Star = 5 };

// Whether the player has let the game's notices show. Most platforms show them without asking
// (NotNeeded); a browser asks its user once (NotAsked until then), and a notice is shown only
// once Granted.
enum class NoticePermission { NotNeeded, NotAsked, Granted, Refused };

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

    // The player's leave for notices; NotNeeded unless the platform asks for it. Scheduling never
    // asks: a notice scheduled without leave is kept and shown only if leave comes by its time.
    virtual NoticePermission Permission() const { return NoticePermission::NotNeeded; }
    // Puts the platform's own question to the player; valid while Permission() is NotAsked (else
    // it does nothing). The answer comes later, by itself: Permission() then tells it.
    virtual void AskPermission() {}

protected:
    virtual int NewId();  // a uniform random id from 0 to INT_MAX - 1
};

}  // namespace engine
