// BrowserNotifications: local notices through the browser's Notification API. The permission is
// asked when the game first schedules a notice (that follows a player's action, as browsers
// want). A page cannot wake itself: notices are shown only while a page of the game is open, at
// their time. The page keeps the pending ones across a reload; one whose time passes while no
// page is open is dropped, as on the desktop a notice due while the game was closed is. Cancel
// by id.
#pragma once

#include "platform/services/NotificationScheduler.h"

namespace engine {

class BrowserNotifications : public NotificationScheduler {
public:
    using NotificationScheduler::Schedule;
    int Schedule(const Notification& notification) override;
    void Cancel(int id) override;
};

}  // namespace engine
