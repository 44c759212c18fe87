// ManualClock: the headless monotonic and wall clocks. They move only when told (the runner
// moves both with every frame), and a test can set the wall clock to any time.
#pragma once

#include "platform/Clock.h"

namespace engine {

class ManualClock : public MonotonicClock, public WallClock {
public:
    ManualClock() : wall(*LocalDateTime::FromCivil(2026, 3, 5, 14, 7, 9)) {}
    double Seconds() const override { return monotonic; }
    LocalDateTime Now() const override { return wall; }

    void Advance(double seconds)
    {
        monotonic += seconds;
        wall = wall.AddSeconds(seconds);
    }
    void SetWall(LocalDateTime now) { wall = now; }  // the monotonic clock is left alone

private:
    double monotonic = 1000.0;
    LocalDateTime wall;
};

}  // namespace engine
