/*
 * Reads the standard library's steady clock as seconds and its system clock as a local civil time.
 */
#include "platform/SystemClocks.h"

#include <chrono>
#include <ctime>

namespace engine {

double SteadyClock::Seconds() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LocalDateTime LocalWallClock::Now() const
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Only the part below one second is kept: 12.345678 s since the epoch gives 345678.
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
    std::tm tm{};
    localtime_r(&seconds, &tm);
    // A leap second (tm_sec 60) is folded into the minute's last second.
    const auto civil =
        LocalDateTime::FromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                 tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(micros < 0 ? 0 : micros));
    // When FromCivil yields no value, a default LocalDateTime is returned instead.
    return civil ? *civil : LocalDateTime{};
}

}  // namespace engine
