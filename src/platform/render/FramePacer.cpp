#include "platform/render/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

FramePacer::FramePacer(const MonotonicClock& clock, EventWait waitForEvent, Sleeper sleep)
    : clock_(clock),
      waitForEvent_(std::move(waitForEvent)),
      sleep_(std::move(sleep)),
      last_(clock.Seconds()),
      next_(last_),
      lastActive_(last_)
{
}

double FramePacer::BeginFrame()
{
    const double now = clock_.Seconds();
    const double elapsed = std::clamp(now - last_, 0.0, MaxFrameSeconds);
    last_ = now;
    return elapsed;
}

bool FramePacer::Idle() const
{
    return idle_;
}

void FramePacer::WaitForNextFrame(bool hidden, bool active)
{
    double now = clock_.Seconds();
    if (active) lastActive_ = now;
    idle_ = !hidden && now - lastActive_ >= IdleAfter;
    const double period = hidden ? HiddenPeriod : idle_ ? IdlePeriod : FramePeriod;
    next_ += period;
    // Fell behind (a slow frame, a suspended machine): start the cadence again from now
    // rather than racing through the missed frames.
    if (next_ < now - period) next_ = now;
    if (next_ > now + period) next_ = now + period;  // the period just got shorter
    if (next_ <= now) return;
    if (idle_ && waitForEvent_) {
        const bool woken = waitForEvent_(next_ - now);
        now = clock_.Seconds();
        if (woken) {
            // Woken by the player (or the window): the next frame starts now, at full speed.
            lastActive_ = now;
            next_ = now;
            idle_ = false;
            return;
        }
        if (next_ <= now) return;  // a wait that failed early still does not spin
    }
    Sleep(next_ - now);
}

void FramePacer::Sleep(double seconds)
{
    if (sleep_)
        sleep_(seconds);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace engine
