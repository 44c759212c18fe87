// TimedChannel: what every audio device's channel keeps the same way, whether it sounds or not:
// the volume (0..1), the loop flag, the assigned clip, and whether that clip is still sounding,
// timed on a monotonic clock from Play: a clip that does not loop sounds for its length, a loop
// until it is stopped. A device without sound (no device, a browser before its first gesture,
// the headless platform) reports exactly what a device with sound would, so the game runs the
// same either way.
//
// A device that sounds (or records) derives and hears of each start and stop through the two
// hooks; the state they read is already the new one. One-shots are the device's own.
#pragma once

#include "platform/Clock.h"
#include "platform/services/Audio.h"

namespace engine {

class TimedChannel : public AudioChannel {
public:
    explicit TimedChannel(const MonotonicClock& clock) : theClock(clock) {}

    void SetVolume(float volume) override;  // clamped to 0..1
    float Volume() const override { return theVolume; }
    void SetLoop(bool loop) override { isLoop = loop; }  // read by IsPlaying from then on
    bool Loop() const override { return isLoop; }
    void SetClip(SoundClip clip) override;  // stops the clip that was playing
    const SoundClip& Clip() const override { return theClip; }
    void Play() override;  // stops, then starts the assigned clip; without a clip it only stops
    void Stop() override;  // nothing happens unless a clip was started
    bool IsPlaying() const override;
    void PlayOneShot(const SoundClip&, float) override {}  // unheard unless the device sounds it

protected:
    virtual void Started() {}  // the assigned clip has just (re)started
    virtual void Stopped() {}  // a started clip was stopped (by Stop, SetClip or Play), ended or not

private:
    const MonotonicClock& theClock;
    float theVolume = 1.0f;
    bool isLoop = false;
    bool started = false;  // Play started the clip and nothing has stopped it since
    double startedAt = 0.0;
    SoundClip theClip;
};

}  // namespace engine
