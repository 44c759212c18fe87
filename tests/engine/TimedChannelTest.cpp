// The timed channel every audio device builds on: when a clip counts as sounding, and the start
// and stop hooks a sounding device turns into its own voices (the page's, the recorder's).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/TimedChannel.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingServices.h"

namespace {

using namespace engine;

// Gives a clip an exact length through its sample count: at 1000 samples a second, 0.5 s becomes
// 500 samples and 0.0 s an empty clip. The cast truncates, so lengths finer than a millisecond are
// lost.
SoundClip Clip(const char* name, double seconds)
{
    auto clip = std::make_shared<AudioClip>();
    clip->Name = name;
    clip->SampleRate = 1000;
    clip->Samples.assign(static_cast<size_t>(seconds * clip->SampleRate), 0.1f);
    return clip;
}

// Writes each hook as it comes, with what the channel says at that moment.
class JournalChannel : public TimedChannel {
public:
    JournalChannel(const MonotonicClock& clock, std::vector<std::string>& journal)
        : TimedChannel(clock), theJournal(journal)
    {
    }

protected:
    // IsPlaying is asked from inside the hook, so the expected "start Music playing" also pins the
    // order: the channel must count as playing before Started runs. Clip() here is the channel's
    // own getter, not the helper above.
    void Started() override { theJournal.push_back("start " + Clip()->Name + (IsPlaying() ? " playing" : " silent")); }
    // The steps expect a bare "stop", so the channel must already be silent when this hook runs; a
    // "stop playing" entry would fail the comparison.
    void Stopped() override { theJournal.push_back(std::string("stop") + (IsPlaying() ? " playing" : "")); }

private:
    // Held by reference, so the journal must outlive the channel; the test declares it first for
    // that reason.
    std::vector<std::string>& theJournal;
};

TEST(TimedChannel, EveryStartIsPrecededByTheStopOfWhatWasPlaying)
{
    ManualClock clock;
    std::vector<std::string> journal;
    JournalChannel channel(clock, journal);
    // Clears the journal before acting, so each step sees its own hooks alone. Entries from a Play
    // made between steps are dropped here as well.
    const auto step = [&](const char* what, auto act, std::vector<std::string> expected) {
        journal.clear();
        act();
        EXPECT_EQ(journal, expected) << what;
    };
    step("a stop before any start", [&] { channel.Stop(); }, {});
    step("a play without a clip", [&] { channel.Play(); }, {});
    channel.SetClip(Clip("Music", 1.0));
    step("the first play", [&] { channel.Play(); }, {"start Music playing"});
    step("a play while playing restarts", [&] { channel.Play(); }, {"stop", "start Music playing"});
    // Setting a clip stops the old one but does not start the new one: "Win" needs its own Play.
    step("a new clip stops the old one", [&] { channel.SetClip(Clip("Win", 0.5)); }, {"stop"});
    step("a stop once stopped", [&] { channel.Stop(); }, {});
    channel.Play();
    // 0.6 s is past the 0.5 s of "Win". The channel falls silent by the clock alone, yet the next
    // Stop must still reach the hook, so a device can let go of its voice.
    clock.Advance(0.6);
    ASSERT_FALSE(channel.IsPlaying()) << "the clip has ended";
    step("a clip that ended still hears its stop", [&] { channel.Stop(); }, {"stop"});
    channel.Play();
    // Two calls, one stop in total: once the clip is gone, the Play has nothing to start and adds
    // no entry.
    step("a play without a clip only stops",
         [&] {
             channel.SetClip(nullptr);
             channel.Play();
         },
         {"stop"});
    EXPECT_FALSE(channel.IsPlaying());
}

TEST(TimedChannel, AClipSoundsForItsLengthAndALoopUntilStopped)
{
    // The end is exclusive: a 0.5 s clip sounds at 0.499 and is silent at 0.5, which also makes an
    // empty clip silent at 0.0. The loop is asked after 60 s, 120 times its length.
    const struct {
        const char* What;
        double ClipSeconds;
        bool Loop;
        double After;
        bool Playing;
    } cases[] = {
        {"just before its end", 0.5, false, 0.499, true},
        {"at its end", 0.5, false, 0.5, false},
        {"an empty clip", 0.0, false, 0.0, false},
        {"a loop, long after", 0.5, true, 60.0, true},
    };
    for (const auto& c : cases) {
        ManualClock clock;
        TimedChannel channel(clock);
        channel.SetClip(Clip("Tone", c.ClipSeconds));
        channel.SetLoop(c.Loop);
        channel.Play();
        clock.Advance(c.After);
        EXPECT_EQ(channel.IsPlaying(), c.Playing) << c.What;
        channel.Stop();
        EXPECT_FALSE(channel.IsPlaying()) << c.What << ", stopped";
    }
}

TEST(TimedChannel, TheLoopFlagCountsFromWhenItIsSetAndTheVolumeStaysInRange)
{
    ManualClock clock;
    TimedChannel channel(clock);
    channel.SetClip(Clip("Music", 1.0));
    channel.SetLoop(true);
    channel.Play();
    clock.Advance(5.0);
    ASSERT_TRUE(channel.IsPlaying());
    // The flag is weighed when IsPlaying is asked, not fixed at Play: 5.0 s have passed since the
    // start, more than the 1.0 s length, so clearing it ends the sound at once.
    channel.SetLoop(false);
    EXPECT_FALSE(channel.IsPlaying()) << "five seconds into a one-second clip that no longer loops";

    for (const auto& [set, kept] : {std::pair{-0.5f, 0.0f}, {0.3f, 0.3f}, {1.5f, 1.0f}}) {
        channel.SetVolume(set);
        EXPECT_FLOAT_EQ(channel.Volume(), kept) << set;
    }
}

// The headless platform's recorder is a timed channel too: tests see a clip end when a player
// would hear it end, and one recorded play per start.
TEST(TimedChannel, TheRecordingDeviceTimesItsClipsOnItsClock)
{
    ManualClock clock;
    RecordingAudio audio(clock);
    auto channel = audio.CreateChannel();
    channel->SetVolume(0.5f);
    channel->SetClip(Clip("Click", 0.2));
    channel->Play();
    // A one-shot neither replaces the channel's clip, since the later Play records "Click" again,
    // nor ignores its volume: 0.5 × 0.5 is recorded as 0.25.
    channel->PlayOneShot(Clip("Coin", 0.1), 0.5f);
    EXPECT_TRUE(channel->IsPlaying());
    clock.Advance(0.2);
    EXPECT_FALSE(channel->IsPlaying());
    channel->Play();
    // Click, Coin, then Click again. An ASSERT, because the lines below index into the list.
    ASSERT_EQ(audio.Plays().size(), 3u);
    EXPECT_EQ(audio.Plays()[0].Clip, "Click");
    EXPECT_FALSE(audio.Plays()[0].OneShot);
    EXPECT_FLOAT_EQ(audio.Plays()[0].Volume, 0.5f);
    EXPECT_EQ(audio.Plays()[1].Clip, "Coin");
    EXPECT_TRUE(audio.Plays()[1].OneShot);
    EXPECT_FLOAT_EQ(audio.Plays()[1].Volume, 0.25f);
    EXPECT_EQ(audio.PlaysOf("Click").size(), 2u);
}

}  // namespace
