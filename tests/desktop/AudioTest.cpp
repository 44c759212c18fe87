#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "TestTone.h"
#include "platform/Log.h"
#include "platform/desktop/sdl/MixerAudio.h"
#include "platform/desktop/sdl/SilentAudio.h"
#include "platform/headless/ManualClock.h"

namespace {

using namespace engine;

using engine::testing::Tone;

TEST(SilentAudio, ChannelsBehaveAsIfTheyWereHeard)
{
    ManualClock clock;
    SilentAudio audio(clock);
    auto channel = audio.CreateChannel();
    EXPECT_FLOAT_EQ(channel->Volume(), 1.0f);
    channel->SetClip(Tone("Click", 0.5));
    channel->Play();
    EXPECT_TRUE(channel->IsPlaying());
    // 0.6 s is past the clip's 0.5 s, and only this clock moves: no real time is waited for.
    clock.Advance(0.6);
    EXPECT_FALSE(channel->IsPlaying());  // as long as the clip lasts
    channel->SetLoop(true);
    channel->Play();
    clock.Advance(10);
    EXPECT_TRUE(channel->IsPlaying());  // a loop goes on
    channel->Stop();
    EXPECT_FALSE(channel->IsPlaying());
    audio.SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.25f);
}

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::AddSink(log);
        Log::SetStandardErrorEnabled(false);
        ASSERT_EQ(SDL_Init(0), 0);
    }
    void TearDown() override
    {
        SDL_Quit();
        unsetenv("SDL_AUDIODRIVER");
        Log::RemoveSink(log);
        Log::SetStandardErrorEnabled(true);
    }
    static bool Eventually(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    ManualClock theClock;
};

TEST_F(MixerAudioTest, WithoutASoundDeviceTheGameFallsBackToSilenceWithOneLogLine)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = MixerAudio::Open(theClock);
    ASSERT_TRUE(audio);
    EXPECT_NE(dynamic_cast<SilentAudio*>(audio.get()), nullptr);
    EXPECT_EQ(log->Lines().size(), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "plays silently"));
    auto channel = audio->CreateChannel();
    channel->SetClip(Tone("Click", 0.2));
    channel->Play();
    channel->PlayOneShot(Tone("Coin", 0.1), 0.5f);
    EXPECT_TRUE(channel->IsPlaying());
}

TEST_F(MixerAudioTest, ChannelsPlayLoopAndStopOnARealMixer)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // SDL's own device that plays into nothing
    auto audio = MixerAudio::Open(theClock);
    ASSERT_TRUE(audio);
    ASSERT_EQ(dynamic_cast<SilentAudio*>(audio.get()), nullptr) << "the dummy device should open";
    auto music = audio->CreateChannel();
    auto effects = audio->CreateChannel();
    music->SetClip(Tone("Theme", 0.05));
    music->SetLoop(true);
    music->SetVolume(0.3f);
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    // One-shots overlap on the pool and leave the channels' own clips alone.
    for (int i = 0; i < 40; ++i) effects->PlayOneShot(Tone("Click", 0.2), 0.5f);
    EXPECT_FALSE(effects->IsPlaying());
    effects->SetClip(Tone("Win", 0.05));
    effects->Play();
    EXPECT_TRUE(effects->IsPlaying());
    EXPECT_TRUE(Eventually([&] { return !effects->IsPlaying(); }));  // a clip that ends stops
    // The device mixes every voice in each buffer, so once a 50 ms clip started after the music
    // has ended, the music has sounded for more than its own 50 ms: it plays on only by looping.
    EXPECT_TRUE(music->IsPlaying());
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    audio->SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->MasterVolume(), 0.5f);
    EXPECT_FALSE(log->Contains(LogLevel::Error, ""));
}

TEST_F(MixerAudioTest, AChannelBeyondTheFixedSetIsSilentButKeepsTime)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = MixerAudio::Open(theClock);
    ASSERT_EQ(dynamic_cast<SilentAudio*>(audio.get()), nullptr) << "the dummy device should open";
    std::vector<std::unique_ptr<AudioChannel>> channels;
    for (int i = 0; i < MixerAudio::ReservedVoices + 2; ++i) channels.push_back(audio->CreateChannel());
    EXPECT_EQ(log->Lines().size(), 1u);  // one line, not one per channel
    EXPECT_TRUE(log->Contains(LogLevel::Error, "channel is taken"));
    AudioChannel& extra = *channels.back();
    extra.SetClip(Tone("Win", 0.5));
    extra.Play();
    EXPECT_TRUE(extra.IsPlaying());
    theClock.Advance(0.6);
    EXPECT_FALSE(extra.IsPlaying());
    // A channel given back frees its voice for the next one.
    channels.front().reset();
    auto next = audio->CreateChannel();
    next->SetClip(Tone("Click", 0.05));
    next->Play();
    EXPECT_TRUE(next->IsPlaying());
    EXPECT_TRUE(Eventually([&] { return !next->IsPlaying(); }));  // heard to its end on the device
}

TEST_F(MixerAudioTest, AnEmptyClipIsNotPlayed)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = MixerAudio::Open(theClock);
    auto channel = audio->CreateChannel();
    channel->SetClip(std::make_shared<AudioClip>());
    channel->Play();
    EXPECT_FALSE(channel->IsPlaying());
    channel->SetClip(nullptr);
    channel->Play();
    channel->PlayOneShot(nullptr, 1.0f);
    EXPECT_FALSE(channel->IsPlaying());
}

}  // namespace
