/*
 * Tries the browser's share sheet first and opens the in-game one whenever vk_share returns
 * anything but 1.
 */
#include "platform/web/BrowserShareSheet.h"

#include "platform/web/Browser.h"

namespace engine {

BrowserShareSheet::BrowserShareSheet()
    : fallback([](const std::string& text) { return vk_copy_text(text.c_str()) == 1; })
{
}

void BrowserShareSheet::Share(const std::string& title, const std::string& text)
{
    if (vk_share(title.c_str(), text.c_str()) == 1) return;
    fallback.Share(title, text);
}

}  // namespace engine
