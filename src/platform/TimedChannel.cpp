#include "platform/TimedChannel.h"

#include <algorithm>

namespace engine {

void TimedChannel::SetVolume(float volume)
{
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void TimedChannel::SetClip(SoundClip clip)
{
    Stop();
    clip_ = std::move(clip);
}

void TimedChannel::Play()
{
    Stop();
    if (!clip_) return;
    started_ = true;
    startedAt_ = clock_.Seconds();
    Started();
}

void TimedChannel::Stop()
{
    if (!started_) return;
    started_ = false;
    Stopped();
}

bool TimedChannel::IsPlaying() const
{
    if (!started_) return false;  // a started channel has a clip: SetClip stops it first
    return loop_ || clock_.Seconds() - startedAt_ < clip_->Seconds();
}

}  // namespace engine
