// Local notices on a desktop: kept in settings.db with their due time, shown at that time while
// the game runs (off the main thread), kept across a restart, dropped when their time passed
// while the game was closed, cancelled by id, and never a failure without a notification service.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "RecordingPresenter.h"
#include "TempFolder.h"
#include "platform/desktop/services/LibnotifyPresenter.h"
#include "platform/desktop/services/SqliteNotificationScheduler.h"
#include "platform/desktop/store/SqliteSettingsStore.h"
#include "platform/headless/ManualClock.h"

namespace desktoptest {
namespace {

using namespace engine;
namespace fs = std::filesystem;

// Sound, Vibrate, Ticker and LargeIcon differ from what the short form of Schedule fills in, so a
// value lost on the way through the file and replaced by a default shows up in ExpectSameNotice.
Notification Teaser(int id, double delay, std::string message)
{
    Notification n;
    n.Id = id;
    n.DelaySeconds = delay;
    n.Title = "Velkaro";
    n.Message = std::move(message);
    n.Ticker = "Ticker";
    n.Sound = false;
    n.Vibrate = false;
    n.Light = true;
    n.Icon = SmallIcon::Heart;
    n.IconColor = {0.0f, 0.5f, 0.0f, 1.0f};
    n.LargeIcon = "app_icon";
    return n;
}

// Compares what the user gets to see or hear. DelaySeconds is left out, so the due time has to be
// tested by moving the clock.
void ExpectSameNotice(const Notification& a, const Notification& b)
{
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.Message, b.Message);
    EXPECT_EQ(a.Ticker, b.Ticker);
    EXPECT_EQ(a.Sound, b.Sound);
    EXPECT_EQ(a.Vibrate, b.Vibrate);
    EXPECT_EQ(a.Light, b.Light);
    EXPECT_EQ(a.Icon, b.Icon);
    EXPECT_EQ(a.IconColor, b.IconColor);
    EXPECT_EQ(a.LargeIcon, b.LargeIcon);
}

class Notices : public TempFolderTest {
protected:
    // Every test starts at 10:00:00, and time moves only when the test moves it, so the due times
    // can be worked out by hand.
    Notices() { clock.SetWall(*LocalDateTime::FromCivil(2026, 3, 5, 10, 0, 0)); }
    // Each call makes a new scheduler on the same file, so a second call plays a restart of the
    // game. The presenters share one record, which can still be read when the scheduler is gone.
    std::unique_ptr<SqliteNotificationScheduler> Open()
    {
        return std::make_unique<SqliteNotificationScheduler>(file(), clock,
                                                             std::make_unique<RecordingPresenter>(shown));
    }
    fs::path file() const { return folder / "settings.db"; }
    // Gives -1 when the file cannot be opened or has no notifications table, so a failed read is
    // not mistaken for an empty table.
    int StoredRows() const  // read as they are (opening a scheduler would drop missed ones)
    {
        sqlite3* db = nullptr;
        int rows = -1;
        if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_exec(
                db, "SELECT count(*) FROM notifications",
                [](void* out, int, char** values, char**) { return *static_cast<int*>(out) = std::atoi(values[0]), 0; },
                &rows, nullptr);
        // Also needed after a failed open, since SQLite usually hands out a connection then too;
        // closing a null one does nothing.
        sqlite3_close(db);
        return rows;
    }
    // Takes the lock because the delivery thread may be counting an attempt at the same moment.
    int Attempts()
    {
        std::lock_guard lock(shown->Mutex);
        return shown->Attempts;
    }
    // Poll only hands the due notices to another thread. Without the wait, Take could run before
    // they were shown, and a check for an empty result would pass by luck.
    std::vector<Notification> PollAndTake(SqliteNotificationScheduler& s)
    {
        s.Poll();
        s.WaitForDeliveries();
        return shown->Take();
    }
    ManualClock clock;
    std::shared_ptr<Shown> shown = std::make_shared<Shown>();
};

TEST_F(Notices, ANoticeIsShownAtItsTimeNotBeforeAndOffTheCallingThread)
{
    auto scheduler = Open();
    // Sound, Vibrate, Icon and LargeIcon are set unlike Teaser's, so between the tests both values
    // of the two flags go through the scheduler.
    const Notification gift = [] {
        Notification n = Teaser(77, 8 * 3600.0, "Your FREE gift is ready.");
        n.Sound = n.Vibrate = true;
        n.Icon = SmallIcon::Bell;
        n.IconColor = {1.0f, 0.3f, 0.15f, 1.0f};
        n.LargeIcon = "";
        return n;
    }();
    EXPECT_EQ(scheduler->Schedule(gift), 77);

    // Eight hours after 10:00 is 18:00:00, so one second earlier nothing may be shown.
    clock.SetWall(*LocalDateTime::FromCivil(2026, 3, 5, 17, 59, 59));
    EXPECT_TRUE(PollAndTake(*scheduler).empty());
    clock.SetWall(*LocalDateTime::FromCivil(2026, 3, 5, 18, 0, 0));
    const auto due = PollAndTake(*scheduler);
    ASSERT_EQ(due.size(), 1u);
    ExpectSameNotice(due[0], gift);
    EXPECT_NE(shown->Threads.at(0), std::this_thread::get_id());
    EXPECT_TRUE(PollAndTake(*scheduler).empty());  // shown once
    EXPECT_EQ(scheduler->PendingCount(), 0u);
}

TEST_F(Notices, SeveralDueAtOnceAreShownInTheOrderOfTheirTimes)
{
    auto scheduler = Open();
    // Added as third, first, second, so showing them in the order they were added would fail.
    scheduler->Schedule(Teaser(3, 300, "third"));
    scheduler->Schedule(Teaser(1, 100, "first"));
    scheduler->Schedule(Teaser(2, 200, "second"));
    clock.Advance(1000);
    const auto due = PollAndTake(*scheduler);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[0].Message, "first");
    EXPECT_EQ(due[1].Message, "second");
    EXPECT_EQ(due[2].Message, "third");
}

TEST_F(Notices, PendingNoticesSurviveARestartWithEveryValue)
{
    const Notification teaser = Teaser(123456789, 3 * 3600.0, "Level 12: It starts with CA***");
    // The temporary scheduler is destroyed at the end of this statement, which stands for the game
    // being closed.
    Open()->Schedule(teaser);

    clock.Advance(3600);
    auto again = Open();
    EXPECT_TRUE(again->IsStored());
    EXPECT_EQ(again->PendingCount(), 1u);
    // The notice is due at 13:00:00. The restart was at 11:00 and this brings the clock to
    // 12:59:59; a delay counted afresh from the restart would end only at 14:00.
    clock.Advance(2 * 3600 - 1);
    EXPECT_TRUE(PollAndTake(*again).empty());
    clock.Advance(1);
    const auto due = PollAndTake(*again);
    ASSERT_EQ(due.size(), 1u);
    ExpectSameNotice(due[0], teaser);

    EXPECT_EQ(Open()->PendingCount(), 0u);  // a shown notice is gone from the file too
}

TEST_F(Notices, ANoticeWhoseTimePassedWhileTheGameWasClosedIsDroppedNotShownLate)
{
    {
        auto scheduler = Open();
        scheduler->Schedule(Teaser(1, 60, "Level 3: It starts with BR***"));
        scheduler->Schedule(Teaser(2, 7200, "still to come"));
    }
    // At 10:02 the first notice, due at 10:01, is past and the second, due at 12:00, is not.
    clock.Advance(120);
    {
        auto scheduler = Open();
        EXPECT_TRUE(log->Contains(LogLevel::Info, "missed while the game was closed, dropped: \"Velkaro: Level 3"));
        EXPECT_EQ(scheduler->PendingCount(), 1u);
        EXPECT_TRUE(PollAndTake(*scheduler).empty());
    }
    auto third = Open();  // dropped from the file, not just skipped
    EXPECT_EQ(third->PendingCount(), 1u);
    // Goes to 12:02, past the second notice's time while the game runs, so it is shown rather than
    // dropped as missed.
    clock.Advance(7200);
    const auto due = PollAndTake(*third);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Message, "still to come");
}

TEST_F(Notices, CancelRemovesTheNoticeForGoodAndIgnoresUnknownIdsAndMinusOne)
{
    {
        auto scheduler = Open();
        scheduler->Schedule(Teaser(10, 60, "ten"));
        scheduler->Schedule(Teaser(11, 60, "eleven"));
        scheduler->Cancel(10);
        scheduler->Cancel(-1);
        scheduler->Cancel(999);
        scheduler->Cancel(10);  // twice
        EXPECT_EQ(scheduler->PendingCount(), 1u);
    }
    auto again = Open();
    clock.Advance(60);
    const auto due = PollAndTake(*again);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Message, "eleven");
    // Cancelling an id that is not there is normal use and must not be logged as an error.
    EXPECT_EQ(log->Count(LogLevel::Error, "Notifications"), 0);
}

TEST_F(Notices, SchedulingAnIdAgainReplacesTheNotice)
{
    auto scheduler = Open();
    scheduler->Schedule(Teaser(5, 60, "old"));
    scheduler->Schedule(Teaser(5, 120, "new"));
    // At 10:01, the old time, nothing may come: the second Schedule replaces the due time as well
    // as the text.
    clock.Advance(60);
    EXPECT_TRUE(PollAndTake(*scheduler).empty());
    clock.Advance(60);
    const auto due = PollAndTake(*scheduler);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Message, "new");
}

TEST_F(Notices, TheShortFormIsStoredWithItsDefaults)
{
    int id = 0;
    {
        auto scheduler = Open();
        // No id is passed in, so the scheduler picks one and returns it; the stored notice must
        // carry that same id after the restart.
        id = scheduler->Schedule(60.0, "Velkaro", "Your FREE gift is ready.", Color{1.0f, 0.3f, 0.15f, 1.0f},
                                 SmallIcon::Bell);
    }
    auto again = Open();
    clock.Advance(60);
    const auto due = PollAndTake(*again);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Id, id);
    EXPECT_EQ(due[0].Ticker, "Your FREE gift is ready.");
    EXPECT_TRUE(due[0].Sound && due[0].Vibrate && due[0].Light);
    EXPECT_EQ(due[0].LargeIcon, "");
}

TEST_F(Notices, TheTableSharesSettingsDbWithTheStoredSettings)
{
    {
        auto settings = SqliteSettingsStore::Open(file());
        settings->SetInt("coins", 44);
        settings->Save();
        auto scheduler = Open();
        scheduler->Schedule(Teaser(8, 600, "shared"));
        // Saved again after the scheduler has put its own table in the file, with both connections
        // still open.
        settings->SetInt("levelNotificationId", 8);
        settings->Save();
    }
    auto settings = SqliteSettingsStore::Open(file());
    EXPECT_EQ(settings->GetInt("coins", 0), 44);
    EXPECT_EQ(settings->GetInt("levelNotificationId", -1), 8);
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 0);  // neither saw the other as damage
    auto scheduler = Open();
    EXPECT_EQ(scheduler->PendingCount(), 1u);
}

TEST_F(Notices, WithoutADatabaseNoticesAreStillShownWhileTheGameRuns)
{
    // SQLite cannot open a folder as a database, so the failure is a lasting one and the scheduler
    // works from memory alone.
    fs::create_directories(file());  // a folder where the file should be
    auto scheduler = Open();
    EXPECT_FALSE(scheduler->IsStored());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "kept for this run only"));
    scheduler->Schedule(Teaser(1, 5, "memory"));
    clock.Advance(5);
    EXPECT_EQ(PollAndTake(*scheduler).size(), 1u);
}

TEST_F(Notices, DestructionShowsWhatWasAlreadyHandedToDelivery)
{
    {
        auto scheduler = Open();
        scheduler->Schedule(Teaser(1, 0, "now"));
        // There is no WaitForDeliveries on purpose: the scheduler's destructor has to let the
        // delivery finish before it returns.
        scheduler->Poll();
    }
    EXPECT_EQ(shown->Take().size(), 1u);
}

TEST_F(Notices, WithoutANotificationServiceANoticeIsLoggedAndStaysPending)
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder / "no-bus").string()).c_str(), 1);
    ::unsetenv("DISPLAY");
    // The bus address set above names a socket that does not exist, and without DISPLAY D-Bus
    // cannot start a bus of its own through X11, so no service of the machine running the test can
    // answer.
    auto scheduler = std::make_unique<SqliteNotificationScheduler>(
        file(), clock, std::make_unique<LibnotifyPresenter>("Velkaro", folder));
    scheduler->Schedule(Teaser(1, 0, "Level 12: It starts with CA***"));
    scheduler->Schedule(Teaser(2, 0, "Your FREE gift is ready."));
    scheduler->Poll();
    scheduler->WaitForDeliveries();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Notification not shown (no desktop notification service"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Velkaro: Level 12: It starts with CA***"));
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Velkaro: Your FREE gift is ready."));
    EXPECT_EQ(scheduler->PendingCount(), 2u) << "not lost: tried again later";
    EXPECT_EQ(StoredRows(), 2);
}

// ---- a notice no service showed ---------------------------------------------------------------

TEST_F(Notices, ANoticeNoServiceShowedIsTriedAgainEveryFiveMinutesUntilAnHourAfterItsTime)
{
    // Set before the first Poll, so every attempt is counted but none succeeds.
    shown->Answer = ShowOutcome::NotShown;
    auto scheduler = Open();
    scheduler->Schedule(Teaser(9, 60, "Your FREE gift is ready."));
    clock.Advance(60);
    // One poll a minute from 10:01 to 11:11. Tries fall on minutes 0, 5, 10 and so on up to 60,
    // which makes 13; the polls after that show that the tries have ended.
    for (int minute = 0; minute <= 70; ++minute) {
        PollAndTake(*scheduler);
        clock.Advance(60);
    }
    EXPECT_EQ(shown->Attempts, 13) << "at its time, then every five minutes up to an hour after it";
    EXPECT_EQ(scheduler->PendingCount(), 0u);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "not tried again, an hour after its time"));
    EXPECT_EQ(StoredRows(), 1) << "its row stays, to be dropped as missed at the next start";
}

TEST_F(Notices, ANoticeShownAtASecondTryIsShownOnceAndLeavesTheFile)
{
    shown->Answer = ShowOutcome::NotShown;
    auto scheduler = Open();
    scheduler->Schedule(Teaser(9, 60, "Your FREE gift is ready."));
    clock.Advance(60);
    EXPECT_TRUE(PollAndTake(*scheduler).empty());
    EXPECT_EQ(StoredRows(), 1);
    shown->Answer = ShowOutcome::Shown;  // the service is back
    // The first try was at 10:01 and the next is due at 10:06. At 10:05 the service would already
    // take the notice, but it must not be asked yet.
    clock.Advance(4 * 60);
    EXPECT_TRUE(PollAndTake(*scheduler).empty()) << "not before its next try";
    clock.Advance(60);
    EXPECT_EQ(PollAndTake(*scheduler).size(), 1u);
    EXPECT_EQ(StoredRows(), 0);
    // An hour later the notice must not come again, neither from memory nor as a leftover retry.
    clock.Advance(3600);
    EXPECT_TRUE(PollAndTake(*scheduler).empty());
}

TEST_F(Notices, ANoticeCancelledWhileItsShowFailedDoesNotComeBack)
{
    shown->Answer = ShowOutcome::NotShown;
    auto scheduler = Open();
    scheduler->Schedule(Teaser(9, 60, "Level 3: It starts with BR***"));
    clock.Advance(60);
    scheduler->Poll();  // handed to delivery
    // Waits up to about five seconds for the delivery thread to make its try. WaitForDeliveries
    // would not do here, as the cancel has to come before the result is taken in.
    for (int i = 0; i < 5000 && Attempts() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(Attempts(), 1) << "tried, not yet back on the main thread";
    scheduler->Cancel(9);
    // The failed result comes in now, for a notice that is already cancelled; it must not be put
    // back among the pending ones.
    scheduler->WaitForDeliveries();
    EXPECT_EQ(scheduler->PendingCount(), 0u);
    // Ten minutes is past the five-minute retry, so a notice wrongly kept would bring the count to
    // 2.
    clock.Advance(600);
    PollAndTake(*scheduler);
    EXPECT_EQ(Attempts(), 1);
    EXPECT_EQ(StoredRows(), 0);
}

// ---- another program holds the file -----------------------------------------------------------

// A connection of another program in the middle of a write transaction (as the sqlite3 shell
// after BEGIN IMMEDIATE), until Release().
class ForeignWriter {
public:
    explicit ForeignWriter(const fs::path& file)
    {
        sqlite3_open(file.c_str(), &theDb);
        // BEGIN IMMEDIATE takes the write lock at once, not at the first write. The INSERT needs
        // the settings table, so the file must have been made by SqliteSettingsStore before, or
        // held stays false.
        held = sqlite3_exec(theDb, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES('other', 1)", nullptr,
                            nullptr, nullptr) == SQLITE_OK;
    }
    ~ForeignWriter() { Release(); }
    // Tests assert this first, since without the lock they would pass without testing anything.
    bool Held() const { return held; }
    // May be called twice, as by a test and then the destructor: the pointer is null the second
    // time, and closing a null connection does nothing.
    void Release()
    {
        if (theDb) sqlite3_exec(theDb, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(theDb);
        theDb = nullptr;
    }

private:
    sqlite3* theDb = nullptr;
    bool held = false;
};

TEST_F(Notices, AnotherProgramsWriteTransactionHoldsNothingUpAndTheRowsFollowWhenItEnds)
{
    SqliteSettingsStore::Open(file());  // the file as the game makes it, tables and all
    auto scheduler = Open();
    // Written before the lock is taken, so cancelling it later leaves a row in the file that still
    // has to be deleted.
    scheduler->Schedule(Teaser(1, 3600, "to be cancelled"));
    ForeignWriter other(file());
    ASSERT_TRUE(other.Held());

    scheduler->Schedule(Teaser(2, 60, "Level 3: It starts with BR***"));
    scheduler->Schedule(Teaser(3, 7200, "Your FREE gift is ready."));
    scheduler->Cancel(1);
    EXPECT_TRUE(scheduler->HasUnwrittenRows()) << "the file could not take them: kept in memory";
    // Three changes fail to reach the file, yet the trouble is logged once.
    EXPECT_EQ(log->Count(LogLevel::Error, "the file cannot be written now"), 1);
    clock.Advance(60);
    const auto due = PollAndTake(*scheduler);
    ASSERT_EQ(due.size(), 1u) << "still shown while the game runs";
    EXPECT_EQ(due[0].Message, "Level 3: It starts with BR***");

    other.Release();
    // Without moving the clock the Poll below might not try the file again, because tries are
    // spaced out in time.
    clock.Advance(2);  // the next try
    scheduler->Poll();
    EXPECT_FALSE(scheduler->HasUnwrittenRows());
    EXPECT_TRUE(log->Contains(LogLevel::Info, "the file is written again"));
    // Close the first scheduler before the file is opened again, so that what follows comes from
    // the file and not from its memory.
    scheduler.reset();
    auto again = Open();
    // Notice 1 was cancelled and notice 2 shown while the file was locked; both deletions had to
    // be caught up with, along with the adding of notice 3.
    EXPECT_EQ(again->PendingCount(), 1u) << "only the gift notice is left in the file";
    clock.Advance(7200);
    const auto later = PollAndTake(*again);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].Message, "Your FREE gift is ready.");
}

TEST_F(Notices, ATableAnotherProgramsLockKeepsFromBeingMadeIsMadeLater)
{
    SqliteSettingsStore::Open(file());  // settings only, as an older game left the file
    ForeignWriter other(file());
    ASSERT_TRUE(other.Held());
    auto scheduler = Open();
    // A lock passes, unlike the folder in place of the file, so the scheduler still counts as
    // stored and makes its table later.
    EXPECT_TRUE(scheduler->IsStored()) << "not given up for the run";
    scheduler->Schedule(Teaser(6, 3600, "Your FREE gift is ready."));
    EXPECT_TRUE(scheduler->HasUnwrittenRows());
    other.Release();
    clock.Advance(2);
    scheduler->Poll();
    EXPECT_FALSE(scheduler->HasUnwrittenRows());
    // A count of 1 shows that the table was made and the waiting row written; without the table
    // StoredRows would give -1.
    EXPECT_EQ(StoredRows(), 1);
}

TEST_F(Notices, AChangeStillWaitingAtTheEndIsWrittenThen)
{
    SqliteSettingsStore::Open(file());
    {
        auto scheduler = Open();
        auto other = std::make_unique<ForeignWriter>(file());
        ASSERT_TRUE(other->Held());
        scheduler->Schedule(Teaser(4, 3600, "Your FREE gift is ready."));
        EXPECT_TRUE(scheduler->HasUnwrittenRows());
        // Ends the lock while the scheduler still lives. No Poll follows, so its destructor is the
        // last chance to write the row.
        other.reset();
    }
    EXPECT_EQ(StoredRows(), 1);
}

TEST_F(Notices, WithoutTheNotificationLibraryNoticesAreOnlyLoggedWithOneLineSayingWhy)
{
    // Two ways to have no usable library: one that cannot be loaded, and one that loads but does
    // not have the functions needed.
    const struct {
        const char* what;
        std::vector<std::string> names;
        const char* because;
    } cases[] = {
        {"not installed", {"libvelkaro-no-such-notify.so.4"}, "libvelkaro-no-such-notify.so.4"},
        {"a library without libnotify's functions", {"libm.so.6"}, "lacks notify_init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log->Clear();
        {
            // Each case has its own file, so the rows of one cannot turn up in the next.
            auto scheduler = std::make_unique<SqliteNotificationScheduler>(
                folder / (std::string(c.what) + ".db"), clock,
                std::make_unique<LibnotifyPresenter>("Velkaro", folder, c.names));
            scheduler->Schedule(Teaser(1, 0, "Level 12: It starts with CA***"));
            scheduler->Schedule(Teaser(2, 0, "Your FREE gift is ready."));
            scheduler->Poll();
            scheduler->WaitForDeliveries();
            // OnlyLogged settles a notice, as no later try in this run could do better; NotShown
            // would have left both pending.
            EXPECT_EQ(scheduler->PendingCount(), 0u);
        }
        // Two notices were logged, but the reason for the missing library is given once.
        EXPECT_EQ(log->Count(LogLevel::Info, "No notification library"), 1);
        EXPECT_TRUE(log->Contains(LogLevel::Info, c.because));
        EXPECT_TRUE(log->Contains(LogLevel::Info, "notices are only logged"));
        EXPECT_TRUE(
            log->Contains(LogLevel::Info, "Notification not shown (no notification library): \"Velkaro: Level 12"));
        EXPECT_TRUE(log->Contains(LogLevel::Info, "Velkaro: Your FREE gift is ready."));
    }
}

}  // namespace
}  // namespace desktoptest
