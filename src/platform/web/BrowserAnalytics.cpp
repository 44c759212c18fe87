/*
 * Adds each event's line to the entry kept in storage, then hands the same line to the page.
 */
#include "platform/web/BrowserAnalytics.h"

#include "platform/Log.h"
#include "platform/services/AnalyticsLine.h"
#include "platform/web/Browser.h"
#include "platform/web/KeptLines.h"

namespace engine {

int BrowserAnalytics::Deliver(AnalyticsEvent event)
{
    const std::string line = AnalyticsJsonLine(event, AnalyticsTimeText(theClock.Now()));
    std::string kept = browser::TakeText(vk_storage_get_raw(EntryName)).value_or("");
    kept = KeepNewestLines(std::move(kept), line, CapBytes);
    const bool written = vk_storage_set_raw(EntryName, kept.c_str()) == 1;
    if (!written && !failing) Log::Error("An analytics event could not be kept: the browser's storage refused it");
    // Set after every write: a success clears it, so the next run of failures is logged once
    // again.
    failing = !written;
    vk_analytics_send(line.c_str());
    return 0;
}

}  // namespace engine
