// LateAudio: the sound device, opened on a worker thread so that the first frame never waits
// for it (finding and opening a sound device can take a tenth of a second or more: a sound
// server that is slow to answer, or none at all).
//
// Until the device is open the game plays into a silent device whose channels keep every
// setting. Poll(), on the main thread once a frame, moves every channel onto the real device as
// soon as it is open: volume, loop and clip, and a clip that should still be sounding (a loop,
// the music) starts there from its beginning. Only one-shots fired before then go unheard.
//
// Start() only once SDL's video is up: the worker initialises SDL's audio, and SDL's subsystems
// must not be initialised from two threads at once.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/services/Audio.h"

namespace engine {

class LateAudio : public AudioDevice {
public:
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;  // runs on the worker thread

    LateAudio(const MonotonicClock& clock, Opener open);
    ~LateAudio() override;  // waits for an opener still running; every channel must be gone
    LateAudio(const LateAudio&) = delete;
    LateAudio& operator=(const LateAudio&) = delete;

    void Start();  // begins opening the device; later calls do nothing
    bool Poll();   // main thread: true once the opened device is in use
    bool Ready() const { return real != nullptr; }
    bool Opening() const { return opening.valid(); }  // started, and Poll has not taken the outcome

    std::unique_ptr<AudioChannel> CreateChannel() override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override;

private:
    class Channel;
    friend class Channel;

    AudioDevice& Current() { return real ? *real : *silent; }

    std::unique_ptr<AudioDevice> silent;
    std::unique_ptr<AudioDevice> real;
    Opener theOpen;
    std::future<std::unique_ptr<AudioDevice>> opening;
    std::vector<Channel*> channels;  // non-owning: each channel removes itself as it goes
};

}  // namespace engine
