#include "platform/web/BrowserUrlOpener.h"

#include <string>

#include "platform/Log.h"
#include "platform/policy/UrlMapping.h"
#include "platform/web/Browser.h"

namespace engine {

void BrowserUrlOpener::Open(std::string_view url)
{
    std::string reason;
    const std::optional<std::string> target = MapUrlToOpen(url, &reason);
    if (!target) {
        Log::Error("Refused to open \"" + std::string(url) + "\": " + reason);
        return;
    }
    Log::Info("Opening " + *target);
    vk_open_url(target->c_str());
}

}  // namespace engine
