// Clocks the platform provides besides the frame clock (which the engine keeps itself):
// a monotonic clock for stopwatches and the local wall clock. Both are injectable; the headless
// platform moves them with each frame and lets tests set the wall clock.
#pragma once

#include <cstdint>

#include "platform/LocalDateTime.h"

namespace engine {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual double Seconds() const = 0;  // seconds since an arbitrary start; never goes back
    int64_t TickMilliseconds() const { return static_cast<int64_t>(Seconds() * 1000.0); }
};

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual LocalDateTime Now() const = 0;  // the local date and time, no time zone
};

}  // namespace engine
