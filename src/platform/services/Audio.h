// Audio: sound channels with their own volume, a looping assigned clip, overlapping one-shots
// with a volume scale, and the master volume. Clips are PCM that the game synthesises itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    std::vector<float> Samples;  // mono, -1..1
    double Seconds() const { return SampleRate > 0 ? double(Samples.size()) / SampleRate : 0.0; }
};
using SoundClip = std::shared_ptr<const AudioClip>;  // null means "no clip"

class AudioChannel {
public:
    virtual ~AudioChannel() = default;
    virtual void SetVolume(float volume) = 0;  // 0..1
    virtual float Volume() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool Loop() const = 0;
    virtual void SetClip(SoundClip clip) = 0;  // the assigned clip
    virtual const SoundClip& Clip() const = 0;
    virtual void Play() = 0;  // (re)starts the assigned clip from its beginning
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // Fires `clip` over whatever plays, at Volume() * volumeScale; one-shots overlap.
    virtual void PlayOneShot(const SoundClip& clip, float volumeScale) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::unique_ptr<AudioChannel> CreateChannel() = 0;  // volume 1.0, not looping
    virtual void SetMasterVolume(float volume) = 0;             // 0..1, scales everything
    virtual float MasterVolume() const = 0;
};

}  // namespace engine
