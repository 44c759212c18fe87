#include "platform/web/BrowserNotifications.h"

#include "platform/web/Browser.h"

namespace engine {

int BrowserNotifications::Schedule(const Notification& notification)
{
    vk_notice_schedule(notification.Id, notification.DelaySeconds, notification.Title.c_str(),
                       notification.Message.c_str());
    return notification.Id;
}

void BrowserNotifications::Cancel(int id)
{
    if (id >= 0) vk_notice_cancel(id);
}

}  // namespace engine
