#include "platform/web/BrowserAnalytics.h"

#include "platform/Log.h"
#include "platform/services/AnalyticsLine.h"
#include "platform/web/Browser.h"

namespace engine {

std::string BrowserAnalytics::Append(std::string kept, const std::string& line, size_t cap)
{
    if (line.size() + 1 > cap) return kept;  // a line larger than the whole entry is dropped
    kept += line;
    kept += '\n';
    size_t drop = 0;
    while (kept.size() - drop > cap) {
        const size_t end = kept.find('\n', drop);
        drop = end == std::string::npos ? kept.size() : end + 1;
    }
    return kept.substr(drop);
}

int BrowserAnalytics::Deliver(AnalyticsEvent event)
{
    const std::string line = AnalyticsJsonLine(event, AnalyticsTimeText(clock_.Now()));
    std::string kept = browser::TakeText(vk_storage_get_raw(EntryName)).value_or("");
    kept = Append(std::move(kept), line, CapBytes);
    const bool written = vk_storage_set_raw(EntryName, kept.c_str()) == 1;
    if (!written && !failing_) Log::Error("An analytics event could not be kept: the browser's storage refused it");
    failing_ = !written;
    return 0;
}

}  // namespace engine
