// BrowserNotifications: local notices through the browser's Notification API. The browser's
// permission is never asked by scheduling: the game asks its player first, in its own words, at
// a moment that explains it, and only then AskPermission puts the browser's question (which
// browsers allow only after a player's action, the tap on the game's Yes). A page cannot wake itself: notices are shown
// only while a page of the game is open, at their time. The page keeps the pending ones across a reload; one whose time
// passes while no page is open is dropped, as on the desktop a notice due while the game was closed is. Cancel by id.
#pragma once

#include "platform/services/NotificationScheduler.h"

namespace engine {

class BrowserNotifications : public NotificationScheduler {
public:
    using NotificationScheduler::Schedule;
    int Schedule(const Notification& notification) override;
    void Cancel(int id) override;
    NoticePermission Permission() const override;
    void AskPermission() override;
};

}  // namespace engine
