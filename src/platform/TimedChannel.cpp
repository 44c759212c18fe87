/*
 * Derives playing from a start time and the clip's length, with no end event: a 3 s clip started
 * at 10 s plays until 13 s.
 */
#include "platform/TimedChannel.h"

#include <algorithm>

namespace engine {

void TimedChannel::SetVolume(float volume)
{
    theVolume = std::clamp(volume, 0.0f, 1.0f);
}

void TimedChannel::SetClip(SoundClip clip)
{
    // Stopping first means the Stopped hook still sees the old clip.
    Stop();
    theClip = std::move(clip);
}

void TimedChannel::Play()
{
    Stop();
    if (!theClip) return;
    started = true;
    startedAt = theClock.Seconds();
    Started();
}

void TimedChannel::Stop()
{
    if (!started) return;
    started = false;
    Stopped();
}

bool TimedChannel::IsPlaying() const
{
    if (!started) return false;  // a started channel has a clip: SetClip stops it first
    return isLoop || theClock.Seconds() - startedAt < theClip->Seconds();
}

}  // namespace engine
