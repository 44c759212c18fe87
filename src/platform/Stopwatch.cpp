/*
 * Sums the stretches between Start and Stop, read from the current engine's platform clock; a
 * stopped watch is read without it.
 */
#include "platform/Stopwatch.h"

#include "platform/Engine.h"

namespace engine {

namespace {
double ClockSeconds()
{
    return Engine::Current().GetPlatform().Monotonic().Seconds();
}
}  // namespace

void Stopwatch::Start()
{
    // Restarting here would lose the running stretch.
    if (running_) return;
    startedAt_ = ClockSeconds();
    running_ = true;
}

void Stopwatch::Stop()
{
    if (!running_) return;
    elapsed_ += ClockSeconds() - startedAt_;
    running_ = false;
}

double Stopwatch::ElapsedSeconds() const
{
    return running_ ? elapsed_ + ClockSeconds() - startedAt_ : elapsed_;
}

}  // namespace engine
