// The sound device opened behind the first frame: nothing is lost of what the game set up while
// it was opening, a device that never opens leaves the game silent but running, and quitting
// while it opens waits for it instead of crashing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <stdexcept>
#include <thread>

#include "TestTone.h"
#include "platform/Log.h"
#include "platform/desktop/sdl/LateAudio.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingServices.h"

namespace {

using namespace engine;

using engine::testing::Tone;

// Polls as the main loop does, for at most five seconds.
bool PollUntilReady(LateAudio& audio)
{
    for (int i = 0; i < 500; ++i) {
        if (audio.Poll()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(LateAudio, WhatWasSetUpWhileOpeningMovesOntoTheDevice)
{
    ManualClock clock;
    // The gate holds the opener inside its call until the test lets it go, so the checks made
    // while the device is still opening do not depend on timing. The opener must run on another
    // thread: on this one, Start would never return with the gate shut.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> opened{false};
    // Written by the opener and read here once Poll has returned true. The device belongs to the
    // audio object by then; this pointer just looks at it.
    RecordingAudio* device = nullptr;
    LateAudio audio(clock, [&] {
        opened = true;
        gate.wait();
        auto d = std::make_unique<RecordingAudio>(clock);
        device = d.get();
        return std::unique_ptr<AudioDevice>(std::move(d));
    });

    auto music = audio.CreateChannel();
    music->SetClip(Tone("Music", 2.0));
    music->SetLoop(true);
    music->SetVolume(0.4f);
    music->Play();
    auto sfx = audio.CreateChannel();
    sfx->SetClip(Tone("Click", 0.05));
    audio.SetMasterVolume(0.0f);  // the player's sound switch is off
    EXPECT_FALSE(audio.Poll());
    EXPECT_FALSE(opened) << "nothing is opened before Start (SDL's video must be up first)";

    audio.Start();
    audio.Start();  // once only
    EXPECT_FALSE(audio.Poll()) << "still opening";
    sfx->PlayOneShot(Tone("TooEarly", 0.1), 1.0f);
    EXPECT_TRUE(music->IsPlaying()) << "silent, but the game sees its music playing";
    // The checks before this line are EXPECTs, not ASSERTs: leaving the test early would destroy
    // audio while its opener still waits at the gate, and the promise, declared before audio,
    // would outlive it and not wake the opener.
    release.set_value();
    ASSERT_TRUE(PollUntilReady(audio));
    ASSERT_NE(device, nullptr);

    EXPECT_EQ(device->ChannelCount(), 2);
    ASSERT_EQ(device->Plays().size(), 1u) << "the music starts; the early one-shot is not replayed";
    EXPECT_EQ(device->Plays()[0].Clip, "Music");
    EXPECT_FALSE(device->Plays()[0].OneShot);
    // The two volumes arrive apart: the channel keeps its own 0.4 although the sound switch has
    // set the master to 0. A device given their product would show 0 for both.
    EXPECT_FLOAT_EQ(device->Plays()[0].Volume, 0.4f);
    EXPECT_FLOAT_EQ(device->Plays()[0].MasterVolume, 0.0f);
    EXPECT_TRUE(music->Loop());
    EXPECT_EQ(sfx->Clip()->Name, "Click");

    sfx->PlayOneShot(Tone("Heard", 0.1), 0.5f);
    EXPECT_EQ(device->PlaysOf("Heard").size(), 1u);
    auto later = audio.CreateChannel();
    EXPECT_EQ(device->ChannelCount(), 3) << "channels made afterwards play on the device directly";
    audio.SetMasterVolume(1.0f);
    EXPECT_FLOAT_EQ(device->MasterVolume(), 1.0f);
}

TEST(LateAudio, ADeviceThatNeverOpensLeavesTheGameSilentButRunning)
{
    struct Case {
        const char* What;
        LateAudio::Opener Open;
        bool Logged;
    };
    const Case cases[] = {
        {"no device", [] { return std::unique_ptr<AudioDevice>(); }, false},
        {"the opener fails", []() -> std::unique_ptr<AudioDevice> { throw std::runtime_error("no sound server"); },
         true},
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<CapturingLogSink>();
        Log::AddSink(log);
        ManualClock clock;
        LateAudio audio(clock, c.Open);
        auto channel = audio.CreateChannel();
        audio.Start();
        // Fifty polls 2 ms apart give the opener some 100 ms to come back with nothing or to
        // throw, and Poll has to keep answering false after that as well.
        for (int i = 0; i < 50; ++i) {
            EXPECT_FALSE(audio.Poll()) << c.What;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The clock is not moved in this test, so the half-second clip cannot run out however long
        // the polling took.
        channel->SetClip(Tone("Click", 0.5));
        channel->Play();
        EXPECT_TRUE(channel->IsPlaying()) << c.What;
        EXPECT_EQ(log->Contains(LogLevel::Error, "no sound server"), c.Logged) << c.What;
        Log::RemoveSink(log);
    }
}

TEST(LateAudio, QuittingWhileTheDeviceOpensWaitsForIt)
{
    ManualClock clock;
    std::atomic<bool> finished{false};
    {
        LateAudio audio(clock, [&] {
            // Longer than the rest of the block should take, so audio is destroyed with the opener
            // still at work. The flag and the clock are declared outside the block because the
            // opener uses both until it returns.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            finished = true;
            return std::unique_ptr<AudioDevice>(std::make_unique<RecordingAudio>(clock));
        });
        audio.Start();
        audio.CreateChannel().reset();
    }
    EXPECT_TRUE(finished);
}

}  // namespace
