// MixerAudio: sound on SDL's audio device, mixed by a VoiceMixer in the device's callback. The
// device takes 44.1 kHz stereo floats (SDL converts to whatever the hardware wants), so every
// clip is converted once, on first play, to those frames and kept while the device lives.
//
// Channels: each AudioChannel owns one of a fixed set of reserved voices for its assigned clip
// (looping or not); one-shots play on the shared pool of the remaining voices, so they overlap,
// each at the volume it started with. The master volume scales all. A channel made when every
// reserved voice is taken is silent (one log line) but keeps its settings and timing.
//
// Open() returns a SilentAudio instead when no sound device can be opened, with one log line;
// whatever the audio system would print about it is kept off the terminal.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/desktop/sdl/SilentAudio.h"
#include "platform/desktop/sdl/VoiceMixer.h"
#include "platform/services/Audio.h"

namespace engine {

class MixerAudio : public AudioDevice {
public:
    static constexpr int Rate = 44100;
    static constexpr int ReservedVoices = 8;  // channels (the game makes two)
    static constexpr int PoolVoices = 24;     // one-shots sounding at once

    static std::unique_ptr<AudioDevice> Open(const MonotonicClock& clock);
    ~MixerAudio() override;  // closes the device; every channel must be gone
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    std::unique_ptr<AudioChannel> CreateChannel() override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master; }

    // A mono clip as the device's frames (stereo, `rate`); null, with `error`, when SDL cannot
    // convert it. An empty clip gives null and no error.
    static VoiceMixer::Frames DeviceFrames(const AudioClip& clip, int rate, std::string& error);

    // ---- used by the channels ----------------------------------------------------------
    VoiceMixer& Mixer() { return mixer; }
    VoiceMixer::Frames FramesFor(const SoundClip& clip);  // converted once per clip; null on failure

private:
    explicit MixerAudio(const MonotonicClock& clock);          // once SDL's audio is initialised
    static void Fill(void* self, uint8_t* stream, int bytes);  // the device's callback

    struct Converted {
        SoundClip Clip;  // kept so the address stays this clip's
        VoiceMixer::Frames Frames;
    };
    uint32_t theDevice = 0;  // SDL's device id; 0 until open
    VoiceMixer mixer{ReservedVoices, PoolVoices};
    SilentAudio overflow;  // channels beyond the reserved voices
    bool overflowLogged = false;
    float master = 1.0f;
    std::map<const AudioClip*, Converted> theFrames;
};

}  // namespace engine
