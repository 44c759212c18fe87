// FramePacer: at most 60 frames a second by sleeping until the next frame is due (SDL's
// software renderer reports vsync but never waits, so vsync is not relied on), never a busy
// loop. While the window is hidden or minimised the frames slow to 10 a second: the game's
// clocks and routines keep running, nothing is drawn.
//
// A still screen sleeps. When a frame had no input and the engine has nothing due within a
// frame (Engine::SecondsUntilDue: a decoration's next frame too), the pacer waits on the window's
// events until the next thing is due, or without a time-out when nothing is. Any event (a key,
// the pointer, an expose, a callback posted from another thread through the main-thread queue's
// waker) ends the wait at once. The frame after such a wait is as long as the wait was, up to
// the due time and a frame more, so the wait that was due ends in it; only a stall beyond that
// is cut to MaxFrameSeconds. When such a wait ended at its due time with no event, the frame that
// follows the one it brought (the frame after a check, for what the check changed) runs at once.
#pragma once

#include <functional>

#include "platform/Clock.h"

namespace engine {

class FramePacer {
public:
    static constexpr double FramePeriod = 1.0 / 60.0;   // seconds
    static constexpr double HiddenPeriod = 1.0 / 10.0;  // seconds
    static constexpr double MaxFrameSeconds = 0.25;     // a stall is not replayed as one huge step

    // Waits up to `seconds` (infinity: for as long as it takes) for the window's next event;
    // true when one arrived before then.
    using EventWait = std::function<bool(double seconds)>;
    using Sleeper = std::function<void(double seconds)>;  // the thread's own sleep unless a test sets one

    // Without an event wait, a still screen's frames are paced as any others.
    explicit FramePacer(const MonotonicClock& clock, EventWait waitForEvent = {}, Sleeper sleep = {});

    double BeginFrame();  // seconds since the previous frame began, cut as said above
    // Waits until the next frame. `active`: this frame had input (the player's frames run at full speed);
    // `secondsUntilDue`: how long after this frame's start the next one has work (infinity: none).
    void WaitForNextFrame(bool hidden, bool active, double secondsUntilDue);
    bool Sleeping() const { return sleeping; }  // the last wait was on events, until a due time or none
    // The last wait was on events and ended at its due time with none: the window has nothing
    // new to read for the frame that follows (a still screen's timed check need not ask it).
    bool TimedOut() const { return timedOut; }

private:
    void Sleep(double seconds);

    const MonotonicClock& theClock;
    EventWait theWaitForEvent;
    Sleeper theSleep;
    double last;                       // when the current frame began
    double next;                       // when the next paced frame is due
    double longest = MaxFrameSeconds;  // the longest the next frame may count as
    bool sleeping = false;
    bool timedOut = false;
};

}  // namespace engine
