// NoticePresenter: puts one notice on the desktop now. The notification scheduler keeps the
// notices and their times; a presenter only shows. Show() runs on the scheduler's delivery
// thread (never the main thread, so a slow notification service never stalls a frame), or in
// the delivery run a notice's timer starts (NoticeDelivery.h); it logs its own failures and does
// not throw.
#pragma once

#include "platform/services/NotificationScheduler.h"

namespace engine {

class NoticePresenter {
public:
    virtual ~NoticePresenter() = default;
    virtual void Show(const Notification& notice) = 0;
};

// Shows `notice` through `presenter`; with none, or one that throws after all, it is logged.
void ShowOrLog(NoticePresenter* presenter, const Notification& notice);

}  // namespace engine
