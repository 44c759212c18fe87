// BrowserAnalytics: the analytics events on the web, kept in the browser: one JSON line per
// event (AnalyticsLine.h) in the localStorage entry "velkaro-analytics", the newest last. The
// entry is bounded (KeptLines.h): when a line would take it past CapBytes the oldest lines go. A
// storage that refuses the write is logged once per run of failures. Each line also goes to the
// page, which posts it to the address the build set (VELKARO_WEB_ANALYTICS_URL), or to nowhere.
#pragma once

#include "platform/Clock.h"
#include "platform/services/AnalyticsService.h"

namespace engine {

class BrowserAnalytics : public AnalyticsService {
public:
    static constexpr size_t CapBytes = 64 * 1024;
    static constexpr const char* EntryName = "velkaro-analytics";

    explicit BrowserAnalytics(const WallClock& clock) : theClock(clock) {}

protected:
    int Deliver(AnalyticsEvent event) override;

private:
    const WallClock& theClock;
    bool failing = false;
};

}  // namespace engine
