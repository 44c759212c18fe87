// The mixer behind the desktop's sound, driven directly (no device): what comes out of Mix()
// for voices started, overlapping, ending, looping, stopped and turned down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/desktop/sdl/MixerAudio.h"
#include "platform/desktop/sdl/VoiceMixer.h"
#include "scene/Sounds.h"

namespace {

using engine::MixerAudio;
using engine::VoiceMixer;

constexpr int Sides = VoiceMixer::OutputChannels;

// A stereo clip of `frames` frames whose left and right differ, so a swapped side shows.
VoiceMixer::Frames Ramp(size_t frames, float scale = 0.5f)
{
    std::vector<float> pcm(frames * Sides);
    for (size_t i = 0; i < frames; ++i) {
        pcm[i * Sides] = scale * std::sin(0.01f * static_cast<float>(i + 1));
        pcm[i * Sides + 1] = -0.5f * pcm[i * Sides];
    }
    return std::make_shared<const std::vector<float>>(std::move(pcm));
}

// `frames` stereo frames all at `value`.
VoiceMixer::Frames Flat(size_t frames, float value)
{
    return std::make_shared<const std::vector<float>>(std::vector<float>(frames * Sides, value));
}

std::vector<float> Mixed(VoiceMixer& mixer, size_t frames)
{
    std::vector<float> out(frames * Sides, 123.0f);  // Mix() must overwrite every sample
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(VoiceMixer, ASteadyVoiceIsItsClipTimesChannelOneShotAndMasterVolume)
{
    struct Case {
        const char* Name;
        float Volume;  // the channel's, or the one-shot's
        float Master;
        bool OneShot;
        float Gain;  // what every sample is multiplied by
    };
    const Case cases[] = {
        {"full volume, sample for sample", 1.0f, 1.0f, false, 1.0f},
        {"channel at half", 0.5f, 1.0f, false, 0.5f},
        {"master at a quarter", 1.0f, 0.25f, false, 0.25f},
        {"both", 0.5f, 0.5f, false, 0.25f},
        {"one-shot at 0.3 under master 0.5", 0.3f, 0.5f, true, 0.15f},
        {"master off", 1.0f, 0.0f, true, 0.0f},
        {"beyond full scale is full scale", 1.7f, 3.0f, false, 1.0f},
    };
    const VoiceMixer::Frames clip = Ramp(1500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        VoiceMixer mixer(2, 4);
        mixer.SetMaster(c.Master);
        if (c.OneShot) {
            mixer.PlayOneShot(clip, c.Volume);
        } else {
            const int voice = mixer.Claim();
            mixer.Play(voice, clip, false, c.Volume);
        }
        const std::vector<float> out = Mixed(mixer, 1500);
        for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], (*clip)[i] * c.Gain) << "sample " << i;
    }
}

TEST(VoiceMixer, VoicesAddUpAndTheSumIsClampedToFullScale)
{
    VoiceMixer mixer(1, 4);
    const VoiceMixer::Frames loud = Flat(64, 0.7f);
    const VoiceMixer::Frames quiet = Ramp(64, 0.1f);
    mixer.PlayOneShot(quiet, 1.0f);
    mixer.PlayOneShot(quiet, 1.0f);
    std::vector<float> out = Mixed(mixer, 64);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], 2 * (*quiet)[i]);

    VoiceMixer clipped(1, 4);
    clipped.PlayOneShot(loud, 1.0f);
    clipped.PlayOneShot(loud, 1.0f);
    out = Mixed(clipped, 64);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 1.0f; }));
}

TEST(VoiceMixer, AClipEndsInSilenceAndALoopStartsOverWithoutAGap)
{
    const VoiceMixer::Frames clip = Ramp(700);
    VoiceMixer mixer(2, 2);
    const int once = mixer.Claim();
    mixer.Play(once, clip, false, 1.0f);
    std::vector<float> out = Mixed(mixer, 1000);  // in one call, past the end
    EXPECT_FLOAT_EQ(out[699 * Sides], (*clip)[699 * Sides]);
    EXPECT_TRUE(std::all_of(out.begin() + 700 * Sides, out.end(), [](float s) { return s == 0.0f; }));
    EXPECT_FALSE(mixer.IsPlaying(once));

    const int looping = mixer.Claim();
    mixer.Play(looping, clip, true, 1.0f);
    for (int call = 0; call < 3; ++call) out = Mixed(mixer, 1000);  // frames 2000..2999 of the loop
    for (size_t i = 0; i < 1000; ++i) ASSERT_FLOAT_EQ(out[i * Sides], (*clip)[((2000 + i) % 700) * Sides]) << i;
    EXPECT_TRUE(mixer.IsPlaying(looping));
}

TEST(VoiceMixer, StoppingFadesOutWithinARampAndTheChannelCanStartAgainAtOnce)
{
    const VoiceMixer::Frames flat = Flat(4000, 0.5f);
    VoiceMixer mixer(1, 2);
    const int voice = mixer.Claim();
    mixer.Play(voice, flat, false, 1.0f);
    Mixed(mixer, 100);
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    std::vector<float> out = Mixed(mixer, 2 * VoiceMixer::RampFrames);
    float previous = 0.5f;
    for (size_t i = 0; i < out.size(); i += Sides) {
        ASSERT_LE(out[i], previous) << "frame " << i / Sides << " rose while fading";
        ASSERT_LE(previous - out[i], 0.5f / VoiceMixer::RampFrames + 1e-6f) << "a step at frame " << i / Sides;
        previous = out[i];
    }
    EXPECT_EQ(out.back(), 0.0f);

    // Restarted while the old sound fades: the new clip from its first sample, the tail beneath it.
    mixer.Play(voice, flat, false, 1.0f);
    Mixed(mixer, 10);
    mixer.Play(voice, flat, false, 1.0f);
    out = Mixed(mixer, 1);
    EXPECT_GT(out[0], 0.5f);  // the new start and the fading tail
    EXPECT_LT(out[0], 1.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST(VoiceMixer, TurningAChannelDownIsARampToTheNewVolume)
{
    const VoiceMixer::Frames flat = Flat(4000, 0.8f);
    VoiceMixer mixer(1, 1);
    const int voice = mixer.Claim();
    mixer.Play(voice, flat, true, 1.0f);
    Mixed(mixer, 10);
    mixer.SetGain(voice, 0.25f);
    std::vector<float> out = Mixed(mixer, 2 * VoiceMixer::RampFrames);
    EXPECT_GT(out[0], 0.25f * 0.8f);  // not at once
    EXPECT_FLOAT_EQ(out[VoiceMixer::RampFrames * Sides], 0.25f * 0.8f);
    EXPECT_FLOAT_EQ(out.back(), 0.25f * 0.8f);
    mixer.SetMaster(0.0f);
    out = Mixed(mixer, 2 * VoiceMixer::RampFrames);
    EXPECT_GT(out[0], 0.0f);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));  // muted, not stopped
}

TEST(VoiceMixer, TheSetOfVoicesIsFixed)
{
    VoiceMixer mixer(2, 3);
    const int a = mixer.Claim(), b = mixer.Claim();
    EXPECT_NE(a, b);
    EXPECT_EQ(mixer.Claim(), -1);
    mixer.Release(a);
    EXPECT_EQ(mixer.Claim(), a);

    // A fourth one-shot on a pool of three takes the oldest's voice.
    std::vector<VoiceMixer::Frames> clips;
    for (int i = 0; i < 4; ++i) clips.push_back(Flat(50, 0.01f * static_cast<float>(i + 1)));
    for (const auto& clip : clips) mixer.PlayOneShot(clip, 1.0f);
    const std::vector<float> out = Mixed(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.02f + 0.03f + 0.04f);

    // An empty clip or a voice that is not one's own plays nothing and breaks nothing.
    mixer.PlayOneShot(nullptr, 1.0f);
    mixer.Play(7, clips[0], false, 1.0f);
    mixer.Play(b, std::make_shared<const std::vector<float>>(), false, 1.0f);
    EXPECT_FALSE(mixer.IsPlaying(7));
    EXPECT_FALSE(mixer.IsPlaying(b));
}

// The game's own clips through the conversion and the mixer: the samples the game made, on both
// sides, at the loudness it made them, and no click where they start or end.
TEST(VoiceMixer, TheGamesClipsSoundAsSynthesisedAndStartAndEndInSilence)
{
    struct Case {
        const char* Name;
        engine::SoundClip Clip;
    };
    const Case cases[] = {
        {"click", velkaro::scene::sounds::Click()},
        {"level completed", velkaro::scene::sounds::LevelCompleted()},
        {"wrong answer", velkaro::scene::sounds::WrongAnswer()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(c.Clip->SampleRate, MixerAudio::Rate);
        std::string error;
        const VoiceMixer::Frames frames = MixerAudio::DeviceFrames(*c.Clip, MixerAudio::Rate, error);
        ASSERT_TRUE(frames) << error;
        const size_t length = c.Clip->Samples.size();
        ASSERT_EQ(frames->size(), length * Sides);

        VoiceMixer mixer(1, 1);
        mixer.PlayOneShot(frames, 1.0f);
        const std::vector<float> out = Mixed(mixer, length + 100);
        float peak = 0.0f;
        for (size_t i = 0; i < length; ++i) {
            ASSERT_EQ(out[i * Sides], c.Clip->Samples[i]) << "left, sample " << i;
            ASSERT_EQ(out[i * Sides + 1], c.Clip->Samples[i]) << "right, sample " << i;
            peak = std::max(peak, std::abs(c.Clip->Samples[i]));
        }
        ASSERT_GT(peak, 0.1f);
        EXPECT_LT(std::abs(out[0]), 0.01f * peak) << "the first sample jumps";
        EXPECT_LT(std::abs(out[(length - 1) * Sides]), 0.01f * peak) << "the last sample drops to silence";
        EXPECT_TRUE(
            std::all_of(out.begin() + static_cast<long>(length * Sides), out.end(), [](float s) { return s == 0.0f; }));
    }
}

TEST(VoiceMixer, ClipsAtAnotherRateAreResampledToTheDevicesAndEmptyOnesAreNothing)
{
    engine::AudioClip half;
    half.SampleRate = MixerAudio::Rate / 2;
    half.Samples.assign(1000, 0.25f);
    std::string error;
    const VoiceMixer::Frames frames = MixerAudio::DeviceFrames(half, MixerAudio::Rate, error);
    ASSERT_TRUE(frames) << error;
    EXPECT_NEAR(static_cast<double>(frames->size()), 2000.0 * Sides, 64.0);  // twice the frames
    EXPECT_NEAR((*frames)[frames->size() / 2], 0.25f, 0.01f);

    engine::AudioClip empty;
    EXPECT_FALSE(MixerAudio::DeviceFrames(empty, MixerAudio::Rate, error));
    engine::AudioClip noRate;
    noRate.SampleRate = 0;
    noRate.Samples.assign(10, 0.1f);
    EXPECT_FALSE(MixerAudio::DeviceFrames(noRate, MixerAudio::Rate, error));
}

}  // namespace
