// SystemClocks: the machine's steady monotonic clock and its local wall clock, from the standard
// library (on a desktop the kernel's clocks; in a browser the page's performance clock and its
// time zone).
#pragma once

#include "platform/Clock.h"

namespace engine {

class SteadyClock : public MonotonicClock {
public:
    double Seconds() const override;  // since an arbitrary start; never goes back
};

class LocalWallClock : public WallClock {
public:
    LocalDateTime Now() const override;  // the local time zone's date and time, to the microsecond
};

}  // namespace engine
