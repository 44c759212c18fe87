#include "platform/desktop/services/LibnotifyPresenter.h"

#include <libnotify/notify.h>

#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

LibnotifyPresenter::LibnotifyPresenter(std::string appName, fs::path iconFolder)
    : appName_(std::move(appName)), iconFolder_(std::move(iconFolder))
{
}

LibnotifyPresenter::~LibnotifyPresenter()
{
    if (initialised_) notify_uninit();
}

const char* LibnotifyPresenter::IconName(SmallIcon icon)
{
    switch (icon) {
        case SmallIcon::Bell:
            return "preferences-system-notifications";
        case SmallIcon::Clock:
            return "appointment-soon";
        case SmallIcon::Event:
            return "x-office-calendar";
        case SmallIcon::Heart:
            return "emblem-favorite";
        case SmallIcon::Message:
            return "mail-message-new";
        case SmallIcon::Star:
            return "starred";
    }
    return "preferences-system-notifications";
}

void LibnotifyPresenter::Show(const Notification& notice)
{
    const std::string what = "\"" + notice.Title + ": " + notice.Message + "\"";
    if (!initialised_) initialised_ = notify_init(appName_.c_str());
    if (!initialised_) {
        Log::Info("Notification not shown (the notification library did not start): " + what);
        return;
    }
    NotifyNotification* n =
        notify_notification_new(notice.Title.c_str(), notice.Message.c_str(), IconName(notice.Icon));
    if (!notice.Sound)
        notify_notification_set_hint(n, "suppress-sound", g_variant_new_boolean(TRUE));
    else
        notify_notification_set_hint(n, "sound-name", g_variant_new_string("message-new-instant"));
    // A plain resource name only: the notice may come back from disk, and it must not point
    // the service at a file outside the icon folder.
    const bool plainName =
        notice.LargeIcon.find_first_of("/\\") == std::string::npos && !notice.LargeIcon.starts_with('.');
    if (!notice.LargeIcon.empty() && plainName && !iconFolder_.empty()) {
        for (const char* extension : {".png", ".svg"}) {
            const fs::path picture = iconFolder_ / (notice.LargeIcon + extension);
            std::error_code ec;
            if (!fs::is_regular_file(picture, ec)) continue;
            notify_notification_set_hint(n, "image-path", g_variant_new_string(picture.c_str()));
            break;
        }
    }
    GError* error = nullptr;
    if (notify_notification_show(n, &error))
        Log::Info("Notification shown: " + what);
    else
        Log::Info("Notification not shown (no desktop notification service: " +
                  std::string(error ? error->message : "unknown reason") + "): " + what);
    if (error) g_error_free(error);
    g_object_unref(n);
}

}  // namespace engine
