// MixerAudio: sound through SDL2_mixer. Every AudioChannel owns one reserved mixer channel for
// its assigned clip (looping or not); one-shots play on the shared pool of the remaining
// channels, so they overlap, each at the volume it started with. The master volume scales all.
//
// Open() returns a SilentAudio instead when no sound device can be opened, with one log line;
// whatever the audio library would print about it is kept off the terminal.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/services/Audio.h"

struct Mix_Chunk;

namespace engine {

class MixerAudio : public AudioDevice {
public:
    static std::unique_ptr<AudioDevice> Open(const MonotonicClock& clock);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    std::unique_ptr<AudioChannel> CreateChannel() override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master_; }

    // ---- used by the channels ----------------------------------------------------------
    Mix_Chunk* ChunkFor(const SoundClip& clip);  // converted once per clip; null on failure
    int ClaimChannel();                          // a reserved channel for one AudioChannel
    void ReleaseChannel(int channel);
    int OneShotChannel();  // a free pooled channel (or the oldest)

private:
    MixerAudio(int frequency, uint16_t format, int channels);
    void Layout();  // reserves the claimed channels and groups the pool

    struct Converted {
        SoundClip Clip;  // kept so the address stays this clip's
        Mix_Chunk* Chunk = nullptr;
        std::vector<uint8_t> Buffer;
    };
    int frequency_;
    uint16_t format_;
    int outputChannels_;
    float master_ = 1.0f;
    std::map<const AudioClip*, Converted> chunks_;
    std::vector<bool> claimed_;  // reserved channels 0..n-1
    static constexpr int PoolSize = 24;
};

}  // namespace engine
