#include "platform/services/AnalyticsLine.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <variant>

namespace engine {

namespace {
using json = nlohmann::ordered_json;  // keys stay in the order written: time, name, parameters

json ParameterJson(const AnalyticsParameter& p)
{
    json out{{"key", p.Key}};
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>)
                out["type"] = "integer";
            else if constexpr (std::is_same_v<T, bool>)
                out["type"] = "boolean";
            else
                out["type"] = "string";
            out["value"] = v;
        },
        p.Value);
    return out;
}
}  // namespace

std::string AnalyticsJsonLine(const AnalyticsEvent& event, const std::string& time)
{
    json parameters = json::array();
    for (const auto& p : event.Parameters) parameters.push_back(ParameterJson(p));
    const json line{{"time", time}, {"name", event.Name}, {"parameters", std::move(parameters)}};
    // Text that is not UTF-8 is replaced rather than refused: an event is never lost to it.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string AnalyticsTimeText(const LocalDateTime& time)
{
    char ms[16];
    std::snprintf(ms, sizeof ms, ".%03d", time.Microsecond() / 1000);
    return time.Format("yyyy-MM-ddTHH:mm:ss") + ms;
}

}  // namespace engine
