/*
 * Turns the timed channel's starts and stops into calls to the page, naming clips and voices by
 * ids that WebAudio counts up from 1. A clip is registered before its id is used to play it.
 */
#include "platform/web/WebAudio.h"

#include <algorithm>

#include "platform/TimedChannel.h"
#include "platform/web/Browser.h"

namespace engine {

namespace {
// The page sounds what the timed channel starts and stops; the timing is the channel's own.
class WebChannel : public TimedChannel {
public:
    explicit WebChannel(WebAudio& device) : TimedChannel(device.Clock()), theDevice(device) {}
    // Stop must run here: once the base destructor runs, a virtual call no longer reaches this
    // class's Stopped.
    ~WebChannel() override { Stop(); }

    void PlayOneShot(const SoundClip& clip, float volumeScale) override
    {
        if (!clip) return;
        vk_audio_play(theDevice.NewVoice(), theDevice.ClipId(clip), Volume() * std::max(volumeScale, 0.0f), 0);
    }

protected:
    void Started() override
    {
        voice = theDevice.NewVoice();
        vk_audio_play(voice, theDevice.ClipId(Clip()), Volume(), Loop() ? 1 : 0);
    }
    void Stopped() override
    {
        vk_audio_stop(voice);
        voice = 0;
    }

private:
    WebAudio& theDevice;
    int voice = 0;  // the assigned clip's voice while it plays
};
}  // namespace

std::unique_ptr<AudioChannel> WebAudio::CreateChannel()
{
    return std::make_unique<WebChannel>(*this);
}

void WebAudio::SetMasterVolume(float volume)
{
    master = std::clamp(volume, 0.0f, 1.0f);
    vk_audio_master(master);
}

int WebAudio::ClipId(const SoundClip& clip)
{
    auto it = clips.find(clip.get());
    // The key is an address, which a new clip can reuse after the old one is gone. The expired
    // weak pointer tells them apart, and the new clip gets its own id and samples.
    if (it != clips.end() && !it->second.first.expired()) return it->second.second;
    const int id = nextClip++;
    vk_audio_clip(id, clip->Samples.data(), static_cast<int>(clip->Samples.size()), clip->SampleRate);
    clips[clip.get()] = {clip, id};
    return id;
}

}  // namespace engine
