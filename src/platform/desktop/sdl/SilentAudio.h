// SilentAudio: the audio device when no sound device can be opened (CI, a machine whose ALSA
// device is busy or absent). Channels keep every setting and report a clip as playing for as
// long as it would have sounded (TimedChannel.h), so the game runs exactly as it does with sound.
#pragma once

#include <memory>

#include "platform/Clock.h"
#include "platform/services/Audio.h"

namespace engine {

class SilentAudio : public AudioDevice {
public:
    explicit SilentAudio(const MonotonicClock& clock) : theClock(clock) {}
    std::unique_ptr<AudioChannel> CreateChannel() override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master; }

private:
    const MonotonicClock& theClock;
    float master = 1.0f;
};

}  // namespace engine
