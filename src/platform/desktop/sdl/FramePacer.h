// FramePacer: at most 60 frames a second by sleeping until the next frame is due (SDL's
// software renderer reports vsync but never waits, so vsync is not relied on), never a busy
// loop. While the window is hidden or minimised the frames slow to 10 a second: the game's
// clocks and routines keep running, nothing is drawn.
#pragma once

#include "platform/Clock.h"

namespace engine {

class FramePacer {
public:
    static constexpr double FramePeriod = 1.0 / 60.0;   // seconds
    static constexpr double HiddenPeriod = 1.0 / 10.0;  // seconds
    static constexpr double MaxFrameSeconds = 0.25;     // a stall is not replayed as one huge step

    explicit FramePacer(const MonotonicClock& clock);

    double BeginFrame();                 // seconds since the previous frame began
    void WaitForNextFrame(bool hidden);  // sleeps until the next frame is due

private:
    const MonotonicClock& clock_;
    double last_;
    double next_;
};

}  // namespace engine
