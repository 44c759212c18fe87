#include "platform/desktop/sdl/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

FramePacer::FramePacer(const MonotonicClock& clock) : clock_(clock), last_(clock.Seconds()), next_(last_) {}

double FramePacer::BeginFrame()
{
    const double now = clock_.Seconds();
    const double elapsed = std::clamp(now - last_, 0.0, MaxFrameSeconds);
    last_ = now;
    return elapsed;
}

void FramePacer::WaitForNextFrame(bool hidden)
{
    const double period = hidden ? HiddenPeriod : FramePeriod;
    next_ += period;
    const double now = clock_.Seconds();
    // Fell behind (a slow frame, a suspended machine): start the cadence again from now
    // rather than racing through the missed frames.
    if (next_ < now - period) next_ = now;
    if (next_ > now + period) next_ = now + period;  // the period just got shorter
    if (next_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(next_ - now));
}

}  // namespace engine
