/*
 * Adds up finished stretches in elapsed and counts the current one from startedAt: 2 s running, 5
 * s paused and 3 s running read as 5 s.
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
    if (running) return;
    startedAt = ClockSeconds();
    running = true;
}

void Stopwatch::Stop()
{
    if (!running) return;
    elapsed += ClockSeconds() - startedAt;
    running = false;
}

double Stopwatch::ElapsedSeconds() const
{
    return running ? elapsed + ClockSeconds() - startedAt : elapsed;
}

}  // namespace engine
