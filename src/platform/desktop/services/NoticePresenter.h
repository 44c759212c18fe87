// NoticePresenter: puts one notice on the desktop now. The notification scheduler keeps the
// notices and their times; a presenter only shows. Show() runs on the scheduler's delivery
// thread (never the main thread, so a slow notification service never stalls a frame); it logs
// its own failures and does not throw.
#pragma once

#include "platform/services/NotificationScheduler.h"

namespace engine {

class NoticePresenter {
public:
    virtual ~NoticePresenter() = default;
    virtual void Show(const Notification& notice) = 0;
};

}  // namespace engine
