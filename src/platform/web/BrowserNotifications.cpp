/*
 * Forwards notices to the page and maps its permission numbers to NoticePermission.
 */
#include "platform/web/BrowserNotifications.h"

#include "platform/web/Browser.h"

namespace engine {

int BrowserNotifications::Schedule(const Notification& notification)
{
    vk_notice_schedule(notification.Id, notification.DelaySeconds, notification.Title.c_str(),
                       notification.Message.c_str());
    // The notice's own id is the handle, so Cancel takes the same number.
    return notification.Id;
}

void BrowserNotifications::Cancel(int id)
{
    if (id >= 0) vk_notice_cancel(id);
}

NoticePermission BrowserNotifications::Permission() const
{
    switch (vk_notice_permission()) {
        case 1:
            return NoticePermission::NotAsked;
        case 2:
            return NoticePermission::Granted;
        case 3:
            return NoticePermission::Refused;
        // 0 and any unlisted number land here, so AskPermission puts no question for them.
        default:
            return NoticePermission::NotNeeded;
    }
}

void BrowserNotifications::AskPermission()
{
    if (Permission() == NoticePermission::NotAsked) vk_notice_ask();
}

}  // namespace engine
