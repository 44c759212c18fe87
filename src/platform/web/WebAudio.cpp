/*
 * Plays clips by handing the page numbers: a clip id names samples it already holds, a voice id
 * one sounding of them. Each channel draws both from the shared WebAudio, so voice numbers do not
 * clash between channels. Whether a clip still plays is worked out from the clock, not asked of
 * the page.
 */
#include "platform/web/WebAudio.h"

#include <algorithm>

#include "platform/web/Browser.h"

namespace engine {

namespace {
class WebChannel : public AudioChannel {
public:
    explicit WebChannel(WebAudio& device) : device_(device) {}
    ~WebChannel() override { Stop(); }

    void SetVolume(float volume) override { volume_ = std::clamp(volume, 0.0f, 1.0f); }
    float Volume() const override { return volume_; }
    void SetLoop(bool loop) override { loop_ = loop; }
    bool Loop() const override { return loop_; }
    void SetClip(SoundClip clip) override
    {
        Stop();
        clip_ = std::move(clip);
    }
    const SoundClip& Clip() const override { return clip_; }
    void Play() override
    {
        Stop();
        if (!clip_) return;
        voice_ = device_.NewVoice();
        vk_audio_play(voice_, device_.ClipId(clip_), volume_, loop_ ? 1 : 0);
        startedAt_ = device_.Clock().Seconds();
    }
    void Stop() override
    {
        // Voice numbers start at 1, so 0 can stand for no voice and a repeated Stop does nothing.
        if (voice_ != 0) vk_audio_stop(voice_);
        voice_ = 0;
    }
    bool IsPlaying() const override
    {
        if (voice_ == 0 || !clip_) return false;
        // A clip of 2 seconds started at 10.0 is playing at 11.9 and over at 12.0; a looping one
        // plays until Stop.
        return loop_ || device_.Clock().Seconds() - startedAt_ < clip_->Seconds();
    }
    void PlayOneShot(const SoundClip& clip, float volumeScale) override
    {
        if (!clip) return;
        // The voice number is not kept, so one-shots may overlap, and neither Stop nor IsPlaying
        // concerns them.
        vk_audio_play(device_.NewVoice(), device_.ClipId(clip), volume_ * std::max(volumeScale, 0.0f), 0);
    }

private:
    WebAudio& device_;
    float volume_ = 1.0f;
    bool loop_ = false;
    int voice_ = 0;  // the assigned clip's voice while it plays
    double startedAt_ = 0.0;
    SoundClip clip_;
};
}  // namespace

std::unique_ptr<AudioChannel> WebAudio::CreateChannel()
{
    return std::make_unique<WebChannel>(*this);
}

void WebAudio::SetMasterVolume(float volume)
{
    master_ = std::clamp(volume, 0.0f, 1.0f);
    vk_audio_master(master_);
}

int WebAudio::ClipId(const SoundClip& clip)
{
    auto it = clips_.find(clip.get());
    // A new clip can get the address of a freed one; the expired weak pointer shows that the entry
    // is the old clip's, and the new one is registered under its own id.
    if (it != clips_.end() && !it->second.first.expired()) return it->second.second;
    const int id = nextClip_++;
    vk_audio_clip(id, clip->Samples.data(), static_cast<int>(clip->Samples.size()), clip->SampleRate);
    clips_[clip.get()] = {clip, id};
    return id;
}

}  // namespace engine
