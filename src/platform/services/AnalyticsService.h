// AnalyticsService: custom events and the two standard events (screen visit, level completion).
// The standard events put their leading parameter first and then every extra parameter whose
// key is not already present. Each send returns a result code (0 = accepted); an empty event or
// screen name is an argument error (std::invalid_argument).
//
// Implementations deliver through Deliver(); the event building here is shared by all of them.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<int, bool, std::string>;

struct AnalyticsParameter {
    std::string Key;
    AnalyticsValue Value;
    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;  // in the order they were added

struct AnalyticsEvent {
    std::string Name;
    AnalyticsParameters Parameters;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    int SendCustomEvent(std::string_view name, const AnalyticsParameters& parameters);
    int SendScreenVisit(std::string_view screenName, const AnalyticsParameters& extra = {});
    int SendLevelComplete(int levelIndex, const AnalyticsParameters& extra = {});

protected:
    virtual int Deliver(AnalyticsEvent event) = 0;
};

}  // namespace engine
