#include "platform/render/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace engine {

FramePacer::FramePacer(const MonotonicClock& clock, EventWait waitForEvent, Sleeper sleep)
    : theClock(clock),
      theWaitForEvent(std::move(waitForEvent)),
      theSleep(std::move(sleep)),
      last(clock.Seconds()),
      next(last)
{
}

double FramePacer::BeginFrame()
{
    const double now = theClock.Seconds();
    const double elapsed = std::clamp(now - last, 0.0, longest);
    last = now;
    longest = MaxFrameSeconds;
    return elapsed;
}

void FramePacer::WaitForNextFrame(bool hidden, bool active, double secondsUntilDue)
{
    double now = theClock.Seconds();
    const double period = hidden ? HiddenPeriod : FramePeriod;
    next += period;
    // Fell behind (a slow frame, a suspended machine): start the cadence again from now
    // rather than racing through the missed frames.
    if (next < now - period) next = now;
    if (next > now + period) next = now + period;  // the period just got shorter

    const bool afterTimedWake = timedOut;
    sleeping = !active && secondsUntilDue > period && theWaitForEvent;
    timedOut = false;
    if (!sleeping) {
        // The frame after a timed wake only lets what its check changed be seen: it runs at once,
        // so that a still screen's check wakes the thread once, not twice.
        if (afterTimedWake && !active) {
            next = now;
            return;
        }
        if (next > now) Sleep(next - now);
        return;
    }
    // Nothing to do before `due`: wait for the window instead of the clock.
    const double due = last + secondsUntilDue;  // infinity when nothing is due
    if (std::isfinite(due)) longest = std::max(MaxFrameSeconds, due - last + period);
    if (due > now) {
        const bool woken = theWaitForEvent(due - now);
        timedOut = !woken;
        now = theClock.Seconds();
        // A wait that failed early (no event system) must not turn the loop into a spin.
        if (!woken && now < due - 0.002) Sleep(std::min(due - now, HiddenPeriod));
    }
    next = theClock.Seconds();  // the frame that handles the event, or what fell due, starts now
}

void FramePacer::Sleep(double seconds)
{
    if (theSleep)
        theSleep(seconds);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace engine
