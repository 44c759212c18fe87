// LibnotifyPresenter: shows notices through the desktop notification service (libnotify over
// D-Bus). Title and message as given, made fit first (FitNoticeText: UTF-8, no control
// characters, a length cap); the small icon becomes a themed icon name; the large icon,
// when it names a picture in the icon folder (<name>.png or <name>.svg), is sent as the image.
// Sound off asks the service to stay silent. Vibration, the light, the ticker text and the icon
// colour have no desktop counterpart and are not sent.
//
// libnotify is loaded at the first notice (it brings GLib, GIO and D-Bus, which the first frame
// has no use for). Without it (one log line), or without a notification service (no session
// bus, as in CI, or no server on it), nothing is shown: the notice is logged and play goes on;
// without a service the notice stays pending (NotShown) and is tried again later.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/services/NoticePresenter.h"

namespace engine {

class LibnotifyPresenter : public NoticePresenter {
public:
    // `appName`: how the service names the sender; `iconFolder` may be empty (no large icons);
    // `libraryNames`: the sonames tried for libnotify, in order.
    LibnotifyPresenter(std::string appName, std::filesystem::path iconFolder,
                       std::vector<std::string> libraryNames = DefaultLibraries());
    ~LibnotifyPresenter() override;  // after the delivery thread has ended
    ShowOutcome Show(const Notification& notice) override;

    static const char* IconName(SmallIcon icon);  // a freedesktop icon-theme name
    static const std::vector<std::string>& DefaultLibraries();

private:
    struct Library;
    bool Start();  // loads the library and starts it, once; false when either failed

    std::string theAppName;
    std::filesystem::path theIconFolder;
    std::vector<std::string> theLibraryNames;
    bool triedLoading = false;
    std::unique_ptr<Library> notify;  // null until loaded, and for good when it cannot be
    bool initialised = false;
};

}  // namespace engine
