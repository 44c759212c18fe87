// WebAudio: the game's synthesised clips played through the browser's Web Audio. The page makes
// the audio context on the first gesture (browsers allow no sound before one); until then, and
// where there is no audio at all, channels keep every setting and report a clip as playing for
// as long as it would sound (TimedChannel.h), so the game runs exactly as with sound.
//
// A clip's samples go to the page once, the first time it is played; the page keeps them as a
// buffer. The master volume scales everything at the page's one gain node.
#pragma once

#include <map>
#include <memory>

#include "platform/Clock.h"
#include "platform/services/Audio.h"

namespace engine {

class WebAudio : public AudioDevice {
public:
    explicit WebAudio(const MonotonicClock& clock) : theClock(clock) {}
    std::unique_ptr<AudioChannel> CreateChannel() override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master; }

    int ClipId(const SoundClip& clip);  // registers the clip with the page at first use
    int NewVoice() { return nextVoice++; }
    const MonotonicClock& Clock() const { return theClock; }

private:
    const MonotonicClock& theClock;
    float master = 1.0f;
    std::map<const AudioClip*, std::pair<std::weak_ptr<const AudioClip>, int>> clips;
    int nextClip = 1;
    int nextVoice = 1;
};

}  // namespace engine
