// The game's synthesised clips: each exists at 44.1 kHz with the length it is meant to have,
// starts softly and ends in silence, never clips, sits at a comfortable loudness against the
// others (the click the quietest), sounds unlike the others, and is built once and shared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene/LaunchState.h"
#include "scene/Sounds.h"

namespace velkaro::testing {
namespace {

namespace sounds = scene::sounds;
using engine::SoundClip;

struct Expected {
    SoundClip (*make)();
    const char* name;
    double minSeconds, maxSeconds;
};

const Expected Clips[] = {
    {sounds::Click, "SndClick", 0.02, 0.10},
    {sounds::CoinTick, "SndCoinTick", 0.08, 0.25},
    {sounds::LevelCompleted, "SndLevelCompleted", 0.80, 1.25},
    {sounds::NearlyRight, "SndNearlyRight", 0.20, 0.50},
    {sounds::WrongAnswer, "SndWrongAnswer", 0.20, 0.50},
    {sounds::CoinsReceived, "SndCoinsReceived", 0.20, 0.50},
};

// The largest magnitude among samples [from, to), clipped to the clip.
float Peak(const SoundClip& c, size_t from = 0, size_t to = SIZE_MAX)
{
    const std::vector<float>& samples = c->Samples;
    const size_t end = std::min(to, samples.size());
    float peak = 0.0f;
    for (auto it = samples.begin() + std::min(from, end); it != samples.begin() + end; ++it)
        peak = std::max(peak, std::abs(*it));
    return peak;
}

double Rms(const SoundClip& c)
{
    double sum = 0.0;
    for (float s : c->Samples) sum += double(s) * s;
    return std::sqrt(sum / double(c->Samples.size()));
}

// A rough pitch: half the zero crossings a second.
double RoughHz(const SoundClip& c)
{
    int crossings = 0;
    for (size_t i = 1; i < c->Samples.size(); ++i)
        if ((c->Samples[i - 1] < 0.0f) != (c->Samples[i] < 0.0f)) ++crossings;
    return crossings / (2.0 * c->Seconds());
}

size_t Ms(double ms)
{
    return static_cast<size_t>(ms * sounds::SampleRate / 1000.0);
}

class Sounds : public ::testing::Test {
protected:
    Sounds() { ResetLaunchState(); }
};

TEST_F(Sounds, EachClipExistsAtItsLengthAndNeverClips)
{
    for (const Expected& e : Clips) {
        SCOPED_TRACE(e.name);
        const SoundClip clip = e.make();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name, e.name);
        EXPECT_EQ(clip->SampleRate, 44100);
        EXPECT_GE(clip->Seconds(), e.minSeconds);
        EXPECT_LE(clip->Seconds(), e.maxSeconds);
        EXPECT_LE(Peak(clip), 0.9f);
        EXPECT_GT(Peak(clip), 0.1f) << "audible";
        for (float s : clip->Samples) ASSERT_TRUE(std::isfinite(s));
    }
}

TEST_F(Sounds, EachClipStartsSoftlyAndEndsInSilence)
{
    for (const Expected& e : Clips) {
        SCOPED_TRACE(e.name);
        const SoundClip clip = e.make();
        const float peak = Peak(clip);
        EXPECT_LT(std::abs(clip->Samples.front()), 0.01f * peak);
        EXPECT_LT(Peak(clip, 0, Ms(0.5)), 0.4f * peak) << "a soft attack, no click at the start";
        const size_t n = clip->Samples.size();
        EXPECT_LT(std::abs(clip->Samples.back()), 0.001f);
        EXPECT_LT(Peak(clip, n - Ms(3), n), 0.05f * peak) << "faded out, not cut off";
    }
}

TEST_F(Sounds, TheClickIsTheQuietestAndTheRestSitWithinSixDecibelsOfEachOther)
{
    const double click = Rms(sounds::Click());
    double quietest = 1.0, loudest = 0.0;
    for (const Expected& e : Clips) {
        if (std::string(e.name) == "SndClick") continue;
        const double rms = Rms(e.make());
        EXPECT_LT(click, rms) << e.name;
        quietest = std::min(quietest, rms);
        loudest = std::max(loudest, rms);
    }
    EXPECT_LT(loudest / quietest, 2.0);
}

// Two clips are told apart by length or by pitch: a third longer, or a fifth apart.
TEST_F(Sounds, NoTwoClipsSoundAlike)
{
    for (size_t i = 0; i < std::size(Clips); ++i)
        for (size_t j = i + 1; j < std::size(Clips); ++j) {
            const SoundClip a = Clips[i].make(), b = Clips[j].make();
            const double lengths = std::max(a->Seconds(), b->Seconds()) / std::min(a->Seconds(), b->Seconds());
            const double pitches = std::max(RoughHz(a), RoughHz(b)) / std::min(RoughHz(a), RoughHz(b));
            EXPECT_TRUE(lengths >= 1.33 || pitches >= 1.5)
                << Clips[i].name << " and " << Clips[j].name << ": lengths x" << lengths << ", pitches x" << pitches;
        }
}

TEST_F(Sounds, EachClipIsBuiltOnceAndBuiltTheSameAfterALaunch)
{
    for (const Expected& e : Clips) {
        SCOPED_TRACE(e.name);
        const SoundClip first = e.make();
        EXPECT_EQ(e.make(), first) << "shared, not rebuilt on every play";
        ResetLaunchState();
        const SoundClip again = e.make();
        EXPECT_NE(again, first);
        EXPECT_EQ(again->Samples, first->Samples);
    }
}

TEST_F(Sounds, BuildingAheadMakesEachClipOnceAndTheNamedCallsThenFindThem)
{
    ResetLaunchState();
    std::vector<SoundClip> ahead;
    int built = 0;
    while (sounds::BuildNext()) {
        ASSERT_LE(++built, int(std::size(Clips))) << "BuildNext never says it is done";
    }
    EXPECT_EQ(built, int(std::size(Clips)));
    EXPECT_FALSE(sounds::BuildNext());
    for (const Expected& e : Clips) ahead.push_back(e.make());
    // Built ahead, they are the clips the calls share (not built again), and sound the same.
    for (size_t i = 0; i < std::size(Clips); ++i) {
        SCOPED_TRACE(Clips[i].name);
        EXPECT_EQ(Clips[i].make(), ahead[i]);
        EXPECT_EQ(ahead[i]->Name, Clips[i].name);
    }
    // One already built by its call is not built again, and the rest still are.
    ResetLaunchState();
    const SoundClip click = sounds::Click();
    built = 0;
    while (sounds::BuildNext()) ++built;
    EXPECT_EQ(built, int(std::size(Clips)) - 1);
    EXPECT_EQ(sounds::Click(), click);
}

}  // namespace
}  // namespace velkaro::testing
