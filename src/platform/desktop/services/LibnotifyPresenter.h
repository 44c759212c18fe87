// LibnotifyPresenter: shows notices through the desktop notification service (libnotify over
// D-Bus). Title and message as given; the small icon becomes a themed icon name; the large icon,
// when it names a picture in the icon folder (<name>.png or <name>.svg), is sent as the image.
// Sound off asks the service to stay silent. Vibration, the light, the ticker text and the icon
// colour have no desktop counterpart and are not sent.
//
// Without a notification service (no session bus, as in CI, or no server on it) nothing is
// shown: the notice is logged and play goes on.
#pragma once

#include <filesystem>
#include <string>

#include "platform/desktop/services/NoticePresenter.h"

namespace engine {

class LibnotifyPresenter : public NoticePresenter {
public:
    // `appName`: how the service names the sender; `iconFolder` may be empty (no large icons).
    LibnotifyPresenter(std::string appName, std::filesystem::path iconFolder);
    ~LibnotifyPresenter() override;  // after the delivery thread has ended
    void Show(const Notification& notice) override;

    static const char* IconName(SmallIcon icon);  // a freedesktop icon-theme name

private:
    std::string appName_;
    std::filesystem::path iconFolder_;
    bool initialised_ = false;
};

}  // namespace engine
