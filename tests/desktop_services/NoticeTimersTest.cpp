// Notices while the game is closed: what the scheduler asks of systemd for each notice (a timer
// at its time, with the arguments as a list; stopped when the notice is cancelled or replaced;
// asked again at start-up), and the fall-back when there is no systemd user session: logged
// once, nothing more asked, notices still shown while the game runs. systemd-run and systemctl
// are fakes of the test's own (FakeSystemd.h).
#include <gmock/gmock.h>

#include "FakeSystemd.h"
#include "TempFolder.h"
#include "TimeZone.h"
#include "platform/desktop/services/SqliteNotificationScheduler.h"
#include "platform/headless/ManualClock.h"

namespace desktoptest {
namespace {

using namespace engine;
namespace fs = std::filesystem;
using Calls = std::vector<std::vector<std::string>>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The result carries no time zone; CalendarTime applies the zone of the process. The value is
// dereferenced unchecked, so the arguments must form a valid date.
LocalDateTime At(int month, int day, int hour, int minute = 0, int second = 0, int micro = 0)
{
    return *LocalDateTime::FromCivil(2026, month, day, hour, minute, second, micro);
}

TEST(CalendarTime, IsTheLocalTimeInUtcRoundedUpToTheWholeSecond)
{
    // In these POSIX zone texts the number is what is added to local time to get UTC. CET-1 turns
    // 13:00 into 12:00, and EST5 turns 22:00 into 03:00 of the next day. Rounding goes up so that
    // a timer never fires before its notice is due: 12:59:59.000001 in summer-free CET would
    // become 13:00:00, thus 12:00:00 UTC.
    struct Case {
        const char* zone;
        LocalDateTime local;
        const char* utc;
    } cases[] = {
        {"UTC0", At(3, 5, 13), "2026-03-05 13:00:00 UTC"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", At(3, 5, 13), "2026-03-05 12:00:00 UTC"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", At(7, 1, 13), "2026-07-01 11:00:00 UTC"},  // summer time
        {"CET-1CEST,M3.5.0,M10.5.0/3", At(3, 5, 12, 59, 59, 1), "2026-03-05 12:00:00 UTC"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", At(12, 31, 23, 59, 59, 500000), "2026-12-31 23:00:00 UTC"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", At(3, 29, 3, 30), "2026-03-29 01:30:00 UTC"},  // just after the change
        {"CET-1CEST,M3.5.0,M10.5.0/3", At(3, 29, 2, 30), "2026-03-29 01:30:00 UTC"},  // skipped: read as winter time
        {"EST5EDT,M3.2.0,M11.1.0", At(3, 5, 22), "2026-03-06 03:00:00 UTC"},          // the next day in UTC
    };
    for (const Case& c : cases) {
        // Must be set before CalendarTime is called, which is given only the local time and takes
        // the zone from the process.
        TimeZone zone(c.zone);
        EXPECT_EQ(SystemdNoticeTimers::CalendarTime(c.local), c.utc) << c.zone << " " << c.local.Format("HH:mm:ss");
    }
}

class NoticeTimers : public TempFolderTest {
protected:
    NoticeTimers() { clock.SetWall(At(3, 5, 10)); }

    std::unique_ptr<SqliteNotificationScheduler> Open(double commandTimeout = 10.0)
    {
        auto timers =
            std::make_unique<SystemdNoticeTimers>(SystemdNoticeTimers::Options{program, dataFolder, commandTimeout});
        return std::make_unique<SqliteNotificationScheduler>(folder / "settings.db", clock, nullptr, std::move(timers));
    }
    static void Idle(SqliteNotificationScheduler& s) { s.Timers()->WaitUntilIdle(); }

    std::vector<std::string> Run(int id, const std::string& utc) const
    {
        return FakeSystemd::TimerRun(id, utc, "/opt/velkaro/bin/velkaro", EscapedDataFolder());
    }
    static std::vector<std::string> Stop(int id) { return FakeSystemd::TimerStop(id); }
    // The dollar sign is doubled, so that the service manager turns "$$HOME" back into the literal
    // folder name "$HOME".
    std::string EscapedDataFolder() const { return (folder / "data $$HOME").string(); }

    static Notification Notice(int id, double delay, std::string message = "Your FREE gift is ready.")
    {
        Notification n;
        n.Id = id;
        n.DelaySeconds = delay;
        n.Title = "Velkaro";
        n.Message = std::move(message);
        // Copied from n.Message and not from the parameter, which was moved from on the line
        // before.
        n.Ticker = n.Message;
        return n;
    }

    TimeZone zone{"UTC0"};
    ManualClock clock;
    const fs::path program = "/opt/velkaro/bin/velkaro";
    const fs::path dataFolder = folder / "data $HOME";  // the service manager would expand "$HOME"
};

TEST_F(NoticeTimers, EachNoticeGetsATimerAtItsTimeWithOnlyItsIdOnTheCommandLine)
{
    // Created before the scheduler, so the fakes are in place for its first command and, as locals
    // are destroyed in reverse order, outlast it.
    FakeSystemd systemd(folder);
    auto scheduler = Open();
    // Holds quotes, a command substitution, backticks and a trailing backslash: any of them would
    // matter if the text ever reached a shell or a command line.
    const std::string hostile = "Velkaro\"; rm -rf ~; $(reboot) `id` 'x' \\";
    Notification n = Notice(123456, 3 * 3600.0, hostile);
    n.Title = hostile;
    scheduler->Schedule(n);
    Idle(*scheduler);

    const Calls calls = systemd.Calls();
    EXPECT_THAT(calls, ElementsAre(Run(123456, "2026-03-05 13:00:00 UTC")));
    for (const auto& call : calls)
        for (const std::string& argument : call) EXPECT_EQ(argument.find("rm -rf"), std::string::npos) << argument;
    EXPECT_TRUE(log->Contains(LogLevel::Info, "also while the game is closed"));
}

TEST_F(NoticeTimers, CancellingStopsTheTimerAndAnIdThatIsNotPendingAsksNothing)
{
    FakeSystemd systemd(folder);
    auto scheduler = Open();
    scheduler->Schedule(Notice(10, 600));
    scheduler->Schedule(Notice(11, 1200));
    scheduler->Cancel(10);
    scheduler->Cancel(-1);
    scheduler->Cancel(999);
    scheduler->Cancel(10);  // twice
    Idle(*scheduler);
    // Five cancels and schedules beyond the first leave just three commands. Only the first
    // Cancel(10) finds a pending notice; -1, 999 and the repeat ask for nothing.
    EXPECT_THAT(systemd.Calls(),
                ElementsAre(Run(10, "2026-03-05 10:10:00 UTC"), Run(11, "2026-03-05 10:20:00 UTC"), Stop(10)));
}

TEST_F(NoticeTimers, SchedulingAnIdAgainReplacesItsTimer)
{
    FakeSystemd systemd(folder);
    auto scheduler = Open();
    scheduler->Schedule(Notice(5, 600));
    scheduler->Schedule(Notice(5, 1200));
    Idle(*scheduler);
    // The stop has to come between the two starts: otherwise the timer for 10:10 would remain, or
    // the stop would end the new one for 10:20.
    EXPECT_THAT(systemd.Calls(),
                ElementsAre(Run(5, "2026-03-05 10:10:00 UTC"), Stop(5), Run(5, "2026-03-05 10:20:00 UTC")));
}

// A name taken by a timer left from before is freed and asked for once more; when the second try
// fails too, timers are off for the run, said once.
TEST_F(NoticeTimers, ATimerWhoseNameIsTakenIsStoppedAndAskedForOnceMore)
{
    {
        FakeSystemd systemd(folder, FakeSystemd::Run::TakenOnce);
        auto scheduler = Open();
        scheduler->Schedule(Notice(5, 600));
        scheduler->Schedule(Notice(6, 1200));
        Idle(*scheduler);
        EXPECT_THAT(systemd.Calls(), ElementsAre(Run(5, "2026-03-05 10:10:00 UTC"), FakeSystemd::UnitStop(5),
                                                 Run(5, "2026-03-05 10:10:00 UTC"), Run(6, "2026-03-05 10:20:00 UTC")));
        EXPECT_TRUE(log->Contains(LogLevel::Info, "The timer of notice 5 was there already"));
        EXPECT_FALSE(log->Contains(LogLevel::Info, "shown only while the game runs"));
    }
    fs::remove(folder / "settings.db");
    fs::remove(folder / "systemd-calls");
    log->Clear();
    FakeSystemd systemd(folder, FakeSystemd::Run::AlwaysTaken);
    auto scheduler = Open();
    scheduler->Schedule(Notice(7, 600));
    scheduler->Schedule(Notice(8, 600));
    Idle(*scheduler);
    EXPECT_THAT(systemd.Calls(), ElementsAre(Run(7, "2026-03-05 10:10:00 UTC"), FakeSystemd::UnitStop(7),
                                             Run(7, "2026-03-05 10:10:00 UTC")));
    EXPECT_EQ(log->Count(LogLevel::Info, "shown only while the game runs"), 1);
}

TEST_F(NoticeTimers, AStartAsksAgainForTheTimersOfThePendingNoticesOnly)
{
    {
        FakeSystemd systemd(folder);
        auto scheduler = Open();
        scheduler->Schedule(Notice(1, 3600, "pending"));
        scheduler->Schedule(Notice(2, 60, "missed"));
        scheduler->Schedule(Notice(3, 7200, "cancelled"));
        scheduler->Cancel(3);
    }
    // Clears the record of the first run, so that the list below holds only what the second start
    // asks for.
    fs::remove(folder / "systemd-calls");
    // It is now 10:10. Notice 1 is due at 11:00 and still pending, notice 2 was due at 10:01 and
    // is missed, notice 3 was cancelled, so only notice 1 needs a timer.
    clock.Advance(600);
    FakeSystemd systemd(folder);
    auto scheduler = Open();
    Idle(*scheduler);
    // A reboot ends every timer, so the pending one is asked for again (a timer left from a
    // plain restart is stopped first).
    EXPECT_THAT(systemd.Calls(), ElementsAre(Stop(1), Run(1, "2026-03-05 11:00:00 UTC")));
    EXPECT_EQ(scheduler->PendingCount(), 1u);
}

TEST_F(NoticeTimers, ANoticeDueWithinSecondsGetsNoTimerAndTheRunningGameShowsIt)
{
    FakeSystemd systemd(folder);
    auto scheduler = Open();
    scheduler->Schedule(Notice(7, 5));
    Idle(*scheduler);
    // With five seconds to go the notice is left to the running game. It still counts as pending,
    // and Poll takes it at its time.
    EXPECT_THAT(systemd.Calls(), IsEmpty());
    EXPECT_EQ(scheduler->PendingCount(), 1u);
    clock.Advance(5);
    scheduler->Poll();
    EXPECT_EQ(scheduler->PendingCount(), 0u);
}

TEST_F(NoticeTimers, WithoutASettingsFileNoTimerIsAskedFor)
{
    FakeSystemd systemd(folder);
    fs::create_directories(folder / "settings.db");  // a folder where the file should be
    auto scheduler = Open();
    scheduler->Schedule(Notice(8, 600));
    // The timers handed over in Open are not kept: a delivery run reads the notice from the file,
    // so without one it would have nothing to show.
    EXPECT_EQ(scheduler->Timers(), nullptr);
    EXPECT_THAT(systemd.Calls(), IsEmpty());
}

TEST_F(NoticeTimers, SystemdRunIsAskedOffTheCallingThread)
{
    FakeSystemd systemd(folder, FakeSystemd::Run::WaitsForRelease);
    auto scheduler = Open(20.0);
    // The fake systemd-run waits for the release below: a Schedule that waited for it would
    // only come back at the time-out, and the timer would then be missing.
    scheduler->Schedule(Notice(9, 600));
    // Has to stand between Schedule and Idle. Waiting first would wait for a command that is
    // itself waiting for this release.
    systemd.Release();
    Idle(*scheduler);
    EXPECT_THAT(systemd.Calls(), ElementsAre(Run(9, "2026-03-05 10:10:00 UTC")));
    EXPECT_FALSE(log->Contains(LogLevel::Info, "shown only while the game runs"));
}

TEST_F(NoticeTimers, WithoutAUserSessionItIsLoggedOnceNothingMoreIsAskedAndNoticesComeWhileTheGameRuns)
{
    struct Case {
        // A missing program leaves no recorded call, since nothing ran to record it. One that
        // fails or hangs was started and so leaves exactly one.
        FakeSystemd::Run run;
        const char* reason;
        size_t calls;
    } cases[] = {
        {FakeSystemd::Run::Missing, "systemd-run did not start: No such file or directory", 0},
        {FakeSystemd::Run::Fails, "systemd-run exit 1: Failed to connect to bus: No medium found", 1},
        {FakeSystemd::Run::Hangs, "systemd-run did not finish in time and was stopped", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        fs::remove(folder / "settings.db");
        fs::remove(folder / "systemd-calls");
        log->Clear();
        FakeSystemd systemd(folder, c.run);
        // Half a second keeps the test short, because the hanging case has to sit out the whole
        // time-out.
        auto scheduler = Open(0.5);
        scheduler->Schedule(Notice(20, 600, "first"));
        scheduler->Schedule(Notice(21, 1200, "second"));
        // This cancel and the second notice may be queued before the first command has failed.
        // They must be dropped even then, so no stop and no second start may appear in the calls.
        scheduler->Cancel(20);
        Idle(*scheduler);

        EXPECT_EQ(log->Count(LogLevel::Info, "Notices are shown only while the game runs"), 1);
        EXPECT_TRUE(log->Contains(LogLevel::Info, c.reason));
        const Calls calls = systemd.Calls();
        ASSERT_EQ(calls.size(), c.calls) << "one try, then nothing: no second timer, no stop";
        if (c.calls) {
            EXPECT_EQ(calls[0], Run(20, "2026-03-05 10:10:00 UTC"));
        }

        // The clock reaches 10:20, past both due times. Notice 20 was cancelled, so only "second"
        // is left to come, which shows that Cancel works without timers.
        clock.Advance(1200);
        scheduler->Poll();
        scheduler->WaitForDeliveries();
        EXPECT_TRUE(log->Contains(LogLevel::Info, "Notification due, no way to show it: \"Velkaro: second\""))
            << "the second notice still comes while the game runs";
        // Back to 10:00, because the next case expects its timer at 10:10 again.
        clock.SetWall(At(3, 5, 10));
    }
}

}  // namespace
}  // namespace desktoptest
