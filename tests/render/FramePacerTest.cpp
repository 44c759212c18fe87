// The frame cadence: full speed while anything moves or the player acts, slower and waiting on
// the window's events once nothing has moved for a while, and back to full speed the moment an
// event arrives.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/ManualClock.h"
#include "platform/render/FramePacer.h"

namespace {

using engine::FramePacer;

// A pacer on a manual clock: sleeps and event waits move the clock instead of the thread, and
// an event can be scheduled to arrive at a given time.
struct PacedLoop {
    engine::ManualClock clock;
    std::vector<double> waits;  // every sleep or event wait asked for, in seconds
    double eventAt = -1.0;      // clock time of the next event, or none
    FramePacer pacer{clock,
                     [this](double s) {
                         waits.push_back(s);
                         if (eventAt >= 0 && eventAt <= clock.Seconds() + s) {
                             clock.Advance(std::max(0.0, eventAt - clock.Seconds()));
                             eventAt = -1.0;
                             return true;
                         }
                         clock.Advance(s);
                         return false;
                     },
                     [this](double s) {
                         waits.push_back(s);
                         clock.Advance(s);
                     }};

    // One frame: its work takes no time; returns the seconds the frame lasted.
    double Frame(bool active)
    {
        const double start = clock.Seconds();
        pacer.BeginFrame();
        pacer.WaitForNextFrame(false, active);
        return clock.Seconds() - start;
    }
};

TEST(FramePacer, RunsAtSixtyWhileSomethingMovesAndSlowsToTwentyOnceNothingHas)
{
    PacedLoop loop;
    for (int i = 0; i < 60; ++i) EXPECT_NEAR(loop.Frame(true), FramePacer::FramePeriod, 1e-9) << "frame " << i;
    EXPECT_FALSE(loop.pacer.Idle());
    // Nothing moves: full speed for IdleAfter seconds still, then idle frames.
    double still = 0.0;
    int fullSpeed = 0;
    while (still < FramePacer::IdleAfter - 1e-9) {
        still += loop.Frame(false);
        ++fullSpeed;
    }
    EXPECT_NEAR(fullSpeed, FramePacer::IdleAfter / FramePacer::FramePeriod, 1.0);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(loop.Frame(false), FramePacer::IdlePeriod, 1e-9);
    EXPECT_TRUE(loop.pacer.Idle());
    // A frame that moves again brings full speed back.
    EXPECT_NEAR(loop.Frame(true), FramePacer::FramePeriod, 1e-9);
    EXPECT_FALSE(loop.pacer.Idle());
}

TEST(FramePacer, AnEventEndsAnIdleWaitAtOnce)
{
    PacedLoop loop;
    while (!loop.pacer.Idle()) loop.Frame(false);
    loop.eventAt = loop.clock.Seconds() + 0.01;  // a key press 10 ms into the idle wait
    EXPECT_NEAR(loop.Frame(false), 0.01, 1e-9) << "the frame that handles it starts at once";
    EXPECT_FALSE(loop.pacer.Idle());
    // The frames after it run at full speed, even if that key changed nothing on screen.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(loop.Frame(false), FramePacer::FramePeriod, 1e-9);
}

TEST(FramePacer, HiddenWindowsRunAtTenAndASlowFrameDoesNotCauseACatchUpBurst)
{
    PacedLoop loop;
    loop.pacer.BeginFrame();
    loop.pacer.WaitForNextFrame(true, true);
    loop.pacer.BeginFrame();
    const double start = loop.clock.Seconds();
    loop.pacer.WaitForNextFrame(true, true);
    EXPECT_NEAR(loop.clock.Seconds() - start, FramePacer::HiddenPeriod, 1e-9);

    loop.clock.Advance(1.0);  // a stall
    EXPECT_DOUBLE_EQ(loop.pacer.BeginFrame(), FramePacer::MaxFrameSeconds);
    loop.pacer.WaitForNextFrame(false, true);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(loop.Frame(true), FramePacer::FramePeriod, 1e-9);
}

}  // namespace
