#include "platform/render/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace engine {

FramePacer::FramePacer(const MonotonicClock& clock, EventWait waitForEvent, Sleeper sleep)
    : clock_(clock),
      waitForEvent_(std::move(waitForEvent)),
      sleep_(std::move(sleep)),
      last_(clock.Seconds()),
      next_(last_)
{
}

double FramePacer::BeginFrame()
{
    const double now = clock_.Seconds();
    const double elapsed = std::clamp(now - last_, 0.0, longest_);
    last_ = now;
    longest_ = MaxFrameSeconds;
    return elapsed;
}

void FramePacer::WaitForNextFrame(bool hidden, bool active, double secondsUntilDue)
{
    double now = clock_.Seconds();
    const double period = hidden ? HiddenPeriod : FramePeriod;
    next_ += period;
    // Fell behind (a slow frame, a suspended machine): start the cadence again from now
    // rather than racing through the missed frames.
    if (next_ < now - period) next_ = now;
    if (next_ > now + period) next_ = now + period;  // the period just got shorter

    const bool afterTimedWake = timedOut_;
    sleeping_ = !active && secondsUntilDue > period && waitForEvent_;
    timedOut_ = false;
    if (!sleeping_) {
        // The frame after a timed wake only lets what its check changed be seen: it runs at once,
        // so that a still screen's check wakes the thread once, not twice.
        if (afterTimedWake && !active) {
            next_ = now;
            return;
        }
        if (next_ > now) Sleep(next_ - now);
        return;
    }
    // Nothing to do before `due`: wait for the window instead of the clock.
    const double due = last_ + secondsUntilDue;  // infinity when nothing is due
    if (std::isfinite(due)) longest_ = std::max(MaxFrameSeconds, due - last_ + period);
    if (due > now) {
        const bool woken = waitForEvent_(due - now);
        timedOut_ = !woken;
        now = clock_.Seconds();
        // A wait that failed early (no event system) must not turn the loop into a spin.
        if (!woken && now < due - 0.002) Sleep(std::min(due - now, HiddenPeriod));
    }
    next_ = clock_.Seconds();  // the frame that handles the event, or what fell due, starts now
}

void FramePacer::Sleep(double seconds)
{
    if (sleep_)
        sleep_(seconds);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace engine
