// A quiet sine clip of the given length, for the audio tests.
#pragma once

#include <cmath>
#include <memory>

#include "platform/services/Audio.h"

namespace engine::testing {

inline SoundClip Tone(const char* name, double seconds)
{
    auto clip = std::make_shared<AudioClip>();
    clip->Name = name;
    clip->SampleRate = 22050;
    clip->Samples.resize(static_cast<size_t>(seconds * clip->SampleRate));
    for (size_t i = 0; i < clip->Samples.size(); ++i) clip->Samples[i] = 0.2f * std::sin(i * 0.05f);
    return clip;
}

}  // namespace engine::testing
