#include "platform/desktop/sdl/SilentAudio.h"

#include <algorithm>

#include "platform/TimedChannel.h"

namespace engine {

std::unique_ptr<AudioChannel> SilentAudio::CreateChannel()
{
    return std::make_unique<TimedChannel>(clock_);
}

void SilentAudio::SetMasterVolume(float volume)
{
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine
