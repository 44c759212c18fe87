/*
 * Maps the address before the page sees it: a refused one is logged with its reason, an accepted
 * one goes to vk_open_url. Either way a set Done runs before Open returns.
 */
#include "platform/web/BrowserUrlOpener.h"

#include <string>

#include "platform/Log.h"
#include "platform/policy/UrlMapping.h"
#include "platform/web/Browser.h"

namespace engine {

void BrowserUrlOpener::Open(std::string_view url, Done done)
{
    std::string reason;
    const std::optional<std::string> target = MapUrlToOpen(url, &reason);
    if (!target) {
        Log::Error("Refused to open \"" + std::string(url) + "\": " + reason);
        if (done) done(false);
        return;
    }
    Log::Info("Opening " + *target);
    const bool opened = vk_open_url(target->c_str()) != 0;
    if (done) done(opened);
}

}  // namespace engine
