/*
 * Checks names, builds an AnalyticsEvent and passes it to the virtual Deliver, whose result code
 * goes back to the caller unchanged. The standard events merge their parameters through
 * WithLeading; a custom event's parameters go on as given, repeated keys included.
 */
#include "platform/services/AnalyticsService.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
// The standard events: the leading parameter first, then each extra whose key is new.
AnalyticsParameters WithLeading(AnalyticsParameter leading, const AnalyticsParameters& extra)
{
    AnalyticsParameters all;
    all.reserve(extra.size() + 1);
    all.push_back(std::move(leading));
    for (const auto& p : extra) {
        // Searching the merged list, not just the leading key, also drops repeats among the
        // extras: the first value wins, so an extra "level_index" cannot replace the real one.
        const bool present = std::any_of(all.begin(), all.end(), [&](const auto& q) { return q.Key == p.Key; });
        if (!present) all.push_back(p);
    }
    return all;
}
}  // namespace

int AnalyticsService::SendCustomEvent(std::string_view name, const AnalyticsParameters& parameters)
{
    if (name.empty()) throw std::invalid_argument("An analytics event needs a name");
    return Deliver({std::string(name), parameters});
}

int AnalyticsService::SendScreenVisit(std::string_view screenName, const AnalyticsParameters& extra)
{
    if (screenName.empty()) throw std::invalid_argument("A screen visit needs a screen name");
    return Deliver({"screen_visit", WithLeading({"screen_name", std::string(screenName)}, extra)});
}

int AnalyticsService::SendLevelComplete(int levelIndex, const AnalyticsParameters& extra)
{
    return Deliver({"level_complete", WithLeading({"level_index", levelIndex}, extra)});
}

}  // namespace engine
