// The frame cadence: full speed while anything moves or the player acts, a wait on the window's
// events until the next due time while nothing does (or without end when nothing is due), and
// the next frame the moment an event arrives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/headless/ManualClock.h"
#include "platform/render/FramePacer.h"

namespace {

using engine::FramePacer;

constexpr double Never = std::numeric_limits<double>::infinity();

// A pacer on a manual clock: sleeps and event waits move the clock instead of the thread, and
// an event can be scheduled to arrive at a given time.
struct PacedLoop {
    engine::ManualClock clock;
    std::vector<double> sleeps;      // every sleep asked for, in seconds
    std::vector<double> eventWaits;  // every event wait asked for, in seconds
    double eventAt = -1.0;           // clock time of the next event, or none
    bool waitFails = false;          // the event wait returns at once, as with no event system
    FramePacer pacer{clock,
                     [this](double s) {
                         eventWaits.push_back(s);
                         if (waitFails) return false;
                         if (eventAt >= 0 && eventAt <= clock.Seconds() + s) {
                             clock.Advance(std::max(0.0, eventAt - clock.Seconds()));
                             eventAt = -1.0;
                             return true;
                         }
                         EXPECT_TRUE(std::isfinite(s)) << "waited for ever with no event to come";
                         clock.Advance(s);
                         return false;
                     },
                     [this](double s) {
                         sleeps.push_back(s);
                         clock.Advance(s);
                     }};

    // One frame whose work takes no time; returns how long the frame lasted.
    double Frame(bool active, double due, bool hidden = false)
    {
        const double start = clock.Seconds();
        pacer.BeginFrame();
        pacer.WaitForNextFrame(hidden, active, due);
        return clock.Seconds() - start;
    }
};

TEST(FramePacer, FullSpeedWhileSomethingMovesOrIsDueWithinAFrame)
{
    const struct {
        const char* what;
        bool active;
        double due;
    } cases[] = {
        {"presented or had input, nothing due", true, Never},
        {"presented, something due in a second", true, 1.0},
        {"still, but due in the next frame", false, 0.0},
        {"still, due within a frame", false, FramePacer::FramePeriod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PacedLoop loop;
        for (int i = 0; i < 30; ++i) ASSERT_NEAR(loop.Frame(c.active, c.due), FramePacer::FramePeriod, 1e-9) << i;
        EXPECT_FALSE(loop.pacer.Sleeping());
        EXPECT_TRUE(loop.eventWaits.empty());
    }
}

TEST(FramePacer, AStillScreenWaitsOnEventsUntilTheNextDueTimeAndCountsTheWholeWait)
{
    PacedLoop loop;
    loop.Frame(true, Never);
    EXPECT_NEAR(loop.Frame(false, 2.5), 2.5, 1e-9);
    EXPECT_TRUE(loop.pacer.Sleeping());
    ASSERT_EQ(loop.eventWaits.size(), 1u);
    EXPECT_NEAR(loop.eventWaits[0], 2.5, 1e-9);
    EXPECT_TRUE(loop.pacer.TimedOut()) << "nothing came: nothing to read";
    // The frame after the wait is as long as the wait, so the engine's 2.5 s wait ends in it.
    EXPECT_NEAR(loop.pacer.BeginFrame(), 2.5, 1e-9);
    const size_t sleeps = loop.sleeps.size();
    loop.pacer.WaitForNextFrame(false, false, 0.0);  // that frame ran the check: the next at once
    EXPECT_EQ(loop.sleeps.size(), sleeps) << "no second wake of the thread for the frame after a check";
    EXPECT_FALSE(loop.pacer.TimedOut()) << "a paced frame says nothing of the window";
    EXPECT_NEAR(loop.Frame(false, 0.0), FramePacer::FramePeriod, 1e-9) << "and then the cadence as before";
}

TEST(FramePacer, WithNothingDueItWaitsForAnEventWithoutEndAndTheFrameAfterIsNotAHugeStep)
{
    PacedLoop loop;
    loop.Frame(true, Never);
    loop.eventAt = loop.clock.Seconds() + 7.0;  // the player comes back after 7 s
    EXPECT_NEAR(loop.Frame(false, Never), 7.0, 1e-9);
    ASSERT_EQ(loop.eventWaits.size(), 1u);
    EXPECT_TRUE(std::isinf(loop.eventWaits[0]));
    EXPECT_DOUBLE_EQ(loop.pacer.BeginFrame(), FramePacer::MaxFrameSeconds);
}

TEST(FramePacer, AnEventEndsAWaitAtOnceAndThePlayersFramesRunAtFullSpeed)
{
    PacedLoop loop;
    loop.Frame(true, Never);
    loop.eventAt = loop.clock.Seconds() + 0.01;  // a key press 10 ms into a 5 s wait
    EXPECT_NEAR(loop.Frame(false, 5.0), 0.01, 1e-9) << "the frame that handles it starts at once";
    EXPECT_FALSE(loop.pacer.TimedOut()) << "and reads what came";
    EXPECT_NEAR(loop.pacer.BeginFrame(), 0.01, 1e-9);
    loop.pacer.WaitForNextFrame(false, true, 5.0);  // that frame had input
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(loop.Frame(true, 5.0), FramePacer::FramePeriod, 1e-9);
}

TEST(FramePacer, HiddenWindowsRunAtTenAndSleepTooWhenNothingIsDue)
{
    PacedLoop loop;
    loop.Frame(true, 0.0, true);
    EXPECT_NEAR(loop.Frame(false, 0.0, true), FramePacer::HiddenPeriod, 1e-9) << "a spinner behind a hidden window";
    EXPECT_NEAR(loop.Frame(false, 0.05, true), FramePacer::HiddenPeriod, 1e-9) << "due within a hidden frame";
    EXPECT_NEAR(loop.Frame(false, 3.0, true), 3.0, 1e-9);
    EXPECT_TRUE(loop.pacer.Sleeping());
}

TEST(FramePacer, ASlowFrameDoesNotCauseACatchUpBurst)
{
    PacedLoop loop;
    loop.Frame(true, Never);
    loop.clock.Advance(1.0);  // a stall
    EXPECT_DOUBLE_EQ(loop.pacer.BeginFrame(), FramePacer::MaxFrameSeconds);
    loop.pacer.WaitForNextFrame(false, true, Never);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(loop.Frame(true, Never), FramePacer::FramePeriod, 1e-9);
}

TEST(FramePacer, AnEventWaitThatFailsAtOnceDoesNotSpin)
{
    PacedLoop loop;
    loop.waitFails = true;
    loop.Frame(true, Never);
    EXPECT_NEAR(loop.Frame(false, Never), FramePacer::HiddenPeriod, 1e-9);
    EXPECT_NEAR(loop.Frame(false, 0.05), 0.05, 1e-9);
}

TEST(FramePacer, WithoutAnEventWaitAStillScreenIsPacedAsAnyOther)
{
    engine::ManualClock clock;
    FramePacer pacer(clock, {}, [&clock](double s) { clock.Advance(s); });
    pacer.BeginFrame();
    const double start = clock.Seconds();
    pacer.WaitForNextFrame(false, false, Never);
    EXPECT_NEAR(clock.Seconds() - start, FramePacer::FramePeriod, 1e-9);
    EXPECT_FALSE(pacer.Sleeping());
}

}  // namespace
