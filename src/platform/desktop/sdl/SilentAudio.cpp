/*
 * Hands out channels timed by the one clock it was given, and keeps the master volume within 0 to
 * 1.
 */
#include "platform/desktop/sdl/SilentAudio.h"

#include <algorithm>

#include "platform/TimedChannel.h"

namespace engine {

std::unique_ptr<AudioChannel> SilentAudio::CreateChannel()
{
    return std::make_unique<TimedChannel>(theClock);
}

void SilentAudio::SetMasterVolume(float volume)
{
    master = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine
