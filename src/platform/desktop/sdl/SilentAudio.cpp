/*
 * Keeps time instead of making sound: a channel notes the clock when its clip starts and works out
 * from that whether the clip would still be sounding. Nothing runs in the background, so the end
 * of a clip shows only when IsPlaying() is asked.
 */
#include "platform/desktop/sdl/SilentAudio.h"

#include <algorithm>

namespace engine {

namespace {
class SilentChannel : public AudioChannel {
public:
    explicit SilentChannel(const MonotonicClock& clock) : clock_(clock) {}
    void SetVolume(float volume) override { volume_ = std::clamp(volume, 0.0f, 1.0f); }
    float Volume() const override { return volume_; }
    void SetLoop(bool loop) override { loop_ = loop; }
    bool Loop() const override { return loop_; }
    void SetClip(SoundClip clip) override
    {
        // A new clip waits for its own Play(), even if the previous one was sounding.
        clip_ = std::move(clip);
        playing_ = false;
    }
    const SoundClip& Clip() const override { return clip_; }
    void Play() override
    {
        if (!clip_) return;
        playing_ = true;
        startedAt_ = clock_.Seconds();
    }
    void Stop() override { playing_ = false; }
    bool IsPlaying() const override
    {
        if (!playing_ || !clip_) return false;
        // A 2 second clip started at 10.0 is playing at 11.9 and over at 12.0.
        return loop_ || clock_.Seconds() - startedAt_ < clip_->Seconds();
    }
    void PlayOneShot(const SoundClip&, float) override {}

private:
    // Held by reference, so the clock must outlive every channel.
    const MonotonicClock& clock_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playing_ = false;
    double startedAt_ = 0.0;
    SoundClip clip_;
};
}  // namespace

std::unique_ptr<AudioChannel> SilentAudio::CreateChannel()
{
    return std::make_unique<SilentChannel>(clock_);
}

void SilentAudio::SetMasterVolume(float volume)
{
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine
