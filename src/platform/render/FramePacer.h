// FramePacer: at most 60 frames a second by sleeping until the next frame is due (SDL's
// software renderer reports vsync but never waits, so vsync is not relied on), never a busy
// loop. While the window is hidden or minimised the frames slow to 10 a second: the game's
// clocks and routines keep running, nothing is drawn.
//
// While nothing moves (no frame presented and no input for IdleAfter seconds) the frames slow
// to 20 a second, waiting on the window's events instead of the clock: any event (a key, the
// pointer, an expose) ends the wait at once and full speed returns with the next frame. An idle
// screen then costs a third of the wake-ups; an animation that a timed routine starts begins at
// most one idle period late, and then runs at full speed.
#pragma once

#include <functional>

#include "platform/Clock.h"

namespace engine {

class FramePacer {
public:
    static constexpr double FramePeriod = 1.0 / 60.0;   // seconds
    static constexpr double HiddenPeriod = 1.0 / 10.0;  // seconds
    static constexpr double IdlePeriod = 1.0 / 20.0;    // seconds
    static constexpr double IdleAfter = 0.5;            // seconds without a presented frame or input
    static constexpr double MaxFrameSeconds = 0.25;     // a stall is not replayed as one huge step

    // Waits up to `seconds` for the window's next event; true when one arrived before then.
    using EventWait = std::function<bool(double seconds)>;
    using Sleeper = std::function<void(double seconds)>;  // the thread's own sleep unless a test sets one

    // Without an event wait, idle frames sleep their whole period.
    explicit FramePacer(const MonotonicClock& clock, EventWait waitForEvent = {}, Sleeper sleep = {});

    double BeginFrame();  // seconds since the previous frame began
    // Sleeps until the next frame is due. `active`: this frame presented something or had input.
    void WaitForNextFrame(bool hidden, bool active = true);
    bool Idle() const;  // the last wait was an idle one

private:
    void Sleep(double seconds);

    const MonotonicClock& clock_;
    EventWait waitForEvent_;
    Sleeper sleep_;
    double last_;
    double next_;
    double lastActive_;
    bool idle_ = false;
};

}  // namespace engine
