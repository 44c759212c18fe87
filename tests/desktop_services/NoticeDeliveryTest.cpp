// The delivery run that a notice's timer starts (`velkaro --deliver-notice ID`), against a
// settings file prepared by the game's own scheduler: it shows a pending notice once and takes it
// out of the table; it shows nothing for a cancelled, already shown, unknown or not yet due id,
// or a missing or damaged file, which it leaves exactly as it was; it needs no data-folder lock;
// and the running game and the timer never both show a notice. Also its command line.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "RecordingPresenter.h"
#include "TempFolder.h"
#include "platform/desktop/services/NoticeDelivery.h"
#include "platform/desktop/services/SqliteNotificationScheduler.h"
#include "platform/desktop/services/StoredNotice.h"
#include "platform/desktop/store/DataFolder.h"
#include "platform/desktop/store/SqliteSettingsStore.h"
#include "platform/headless/ManualClock.h"

namespace desktoptest {
namespace {

using namespace engine;
namespace fs = std::filesystem;
using Outcome = NoticeDelivery::Outcome;

// Takes every byte of the file unchanged, so two calls can be compared to prove a delivery wrote
// nothing. A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Both sides of the contest for a notice work on one settings file and one hand-moved clock, but
// record into separate lists, so a test can tell which of them showed it. Time starts at 10:00:00
// and moves only when a test advances it, so a delay of 600 falls due at 10:10:00 exactly.
class Delivery : public TempFolderTest {
public:  // the table's preparations take the fixture
    Delivery() { clock.SetWall(*LocalDateTime::FromCivil(2026, 3, 5, 10, 0, 0)); }
    fs::path file() const { return folder / "settings.db"; }
    // Each call opens another scheduler on the same file, as a fresh start of the game would. The
    // caller owns it, and the file stays open through it until it is destroyed.
    std::unique_ptr<SqliteNotificationScheduler> Game()  // the scheduler of a running game
    {
        return std::make_unique<SqliteNotificationScheduler>(file(), clock,
                                                             std::make_unique<RecordingPresenter>(gameShown));
    }
    // The game stores notice `id`, due `delay` seconds from now, and closes.
    void Stored(int id, double delay, const std::string& message)
    {
        Notification n;
        n.Id = id;
        n.DelaySeconds = delay;
        n.Title = "Velkaro";
        n.Message = message;
        n.Ticker = "Ticker";
        n.Icon = SmallIcon::Heart;
        n.LargeIcon = "app_icon";
        // The scheduler is a temporary that dies at the end of this statement. That is the closing
        // of the game: whatever Deliver finds afterwards it must have read from the file.
        Game()->Schedule(n);
    }
    Outcome Deliver(int id)
    {
        // A new presenter for each call, as each timer starts a run of its own. What it shows goes
        // to the shared list, which outlives it.
        RecordingPresenter presenter(timerShown);
        return NoticeDelivery::Deliver(file(), id, clock, presenter);
    }
    // Stays at -1 when the file cannot be opened or the query fails, for instance for want of the
    // table, so that state differs from an empty table's 0. The callback stores the count and then
    // returns 0 through the comma operator; any other value would make sqlite3_exec stop with an
    // error.
    int Rows()  // in the table, read as it is (opening a scheduler would drop missed ones)
    {
        sqlite3* db = nullptr;
        int rows = -1;
        // Opened read-only so that counting neither creates a missing file nor changes the one
        // under test.
        if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_exec(
                db, "SELECT count(*) FROM notifications",
                [](void* out, int, char** values, char**) { return *static_cast<int*>(out) = std::atoi(values[0]), 0; },
                &rows, nullptr);
        // Closed whether or not the open succeeded, as SQLite usually hands out a handle even on
        // failure; closing a null one does nothing.
        sqlite3_close(db);
        return rows;
    }

    ManualClock clock;
    // Shared pointers, because presenters come and go with each run or scheduler while the record
    // of what they showed must remain for the test to read.
    std::shared_ptr<Shown> timerShown = std::make_shared<Shown>();
    std::shared_ptr<Shown> gameShown = std::make_shared<Shown>();
};

TEST_F(Delivery, ShowsOnlyAPendingNoticeThatIsDueAndLeavesEverythingElseAsItWas)
{
    struct Case {
        const char* name;
        std::function<int(Delivery&)> prepare;  // returns the id to deliver
        Outcome outcome;
        const char* shown;  // "" for nothing
        const char* logged;
    } cases[] = {
        {"pending and due",
         [](Delivery& d) {
             d.Stored(41, 3 * 3600.0, "Level 12: It starts with CA***");
             d.clock.Advance(3 * 3600.0);
             return 41;
         },
         Outcome::Shown, "Level 12: It starts with CA***", ""},
        {"a timer a second early",
         [](Delivery& d) {
             d.Stored(42, 3 * 3600.0, "Your FREE gift is ready.");
             // Due at 13:00:00 and delivered at 12:59:59, yet shown: a timer may fire slightly
             // early. The later case that comes a full 3600 seconds early is refused, so the
             // tolerance lies somewhere between the two.
             d.clock.Advance(3 * 3600.0 - 1);
             return 42;
         },
         Outcome::Shown, "Your FREE gift is ready.", ""},
        {"cancelled",
         [](Delivery& d) {
             d.Stored(43, 600, "cancelled");
             // Cancelled through a second scheduler while the notice is still 600 seconds away.
             // Moving the clock first would have that scheduler open on a notice already due,
             // which is a different situation.
             d.Game()->Cancel(43);
             d.clock.Advance(600);
             return 43;
         },
         Outcome::NotPending, "", "Notice 43 is not pending (cancelled or already shown)"},
        {"already shown by its timer",
         [](Delivery& d) {
             d.Stored(44, 600, "once");
             d.clock.Advance(600);
             // The first delivery belongs to the preparation. Its record is taken out on the next
             // line, so the check in the loop sees only what the second delivery shows.
             EXPECT_EQ(d.Deliver(44), Outcome::Shown);
             d.timerShown->Take();
             return 44;
         },
         Outcome::NotPending, "", "Notice 44 is not pending"},
        {"unknown id",
         [](Delivery& d) {
             d.Stored(45, 600, "another");
             d.clock.Advance(600);
             return 4545;
         },
         Outcome::NotPending, "", "Notice 4545 is not pending"},
        {"not yet due (a timer left from before the notice was scheduled again)",
         [](Delivery& d) {
             d.Stored(46, 3600, "later");
             return 46;
         },
         Outcome::NotYetDue, "", "Notice 46 is not due until 05-03-2026 11:00:00; left pending"},
        {"a settings file with no notice ever stored",
         [](Delivery& d) {
             // Creates the settings file without going through a scheduler, so the delivery meets
             // a valid database in which no notice was stored.
             auto settings = SqliteSettingsStore::Open(d.file());
             settings->SetInt("coins", 30);
             settings->Save();
             return 47;
         },
         Outcome::NotPending, "", "Notice 47 is not pending (no notice was ever stored)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts without a settings file and at 10:00 again. The preparations advance
        // the clock, and the expected text with 11:00:00 holds only from that start; the cleared
        // log keeps a message of an earlier case from satisfying this one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        log->Clear();
        clock.SetWall(*LocalDateTime::FromCivil(2026, 3, 5, 10, 0, 0));
        const int id = c.prepare(*this);
        // Counted after the preparation, so that only the change made by the delivery itself is
        // measured.
        const int rowsBefore = Rows();

        EXPECT_EQ(Deliver(id), c.outcome);
        const auto shown = timerShown->Take();
        if (*c.shown) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].Id, id);
            EXPECT_EQ(shown[0].Title, "Velkaro");
            EXPECT_EQ(shown[0].Message, c.shown);
            EXPECT_EQ(shown[0].Icon, SmallIcon::Heart);
            EXPECT_EQ(shown[0].LargeIcon, "app_icon");
            EXPECT_EQ(Rows(), rowsBefore - 1) << "taken out of the table: shown once";
            // The clock has not moved, so this refusal comes from the row being gone and not from
            // the time.
            EXPECT_EQ(Deliver(id), Outcome::NotPending);
            EXPECT_TRUE(timerShown->Take().empty());
        } else {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(Rows(), rowsBefore);
            EXPECT_TRUE(log->Contains(LogLevel::Info, c.logged));
        }
        EXPECT_EQ(log->Count(LogLevel::Error, ""), 0);
    }
}

TEST_F(Delivery, AMissingOrDamagedFileIsLeftExactlyAsItWas)
{
    EXPECT_EQ(Deliver(1), Outcome::Unreadable);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Notice 1: there is no settings file"));
    EXPECT_FALSE(fs::exists(file())) << "never created";

    // The length 16 is given because the SQLite signature ends in a zero byte, which a plain C
    // string conversion would cut off. The file so passes for a database by its first 16 bytes,
    // and the 600 bytes after them make nonsense of the rest: 616 bytes in all.
    const std::string damage = std::string("SQLite format 3\0", 16) + std::string(600, '\x7f');
    std::ofstream(file(), std::ios::binary) << damage;
    EXPECT_EQ(Deliver(1), Outcome::Unreadable);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Notice 1 not shown: the settings file"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "it is left as it is"));
    EXPECT_EQ(Bytes(file()), damage);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, ::testing::ElementsAre("settings.db")) << "nothing moved aside, no journal left";
    EXPECT_TRUE(timerShown->Take().empty());
}

TEST_F(Delivery, ANoticeIsShownOnceWhetherTheRunningGameOrItsTimerComesFirst)
{
    for (const bool timerFirst : {true, false}) {
        SCOPED_TRACE(timerFirst ? "the timer first" : "the game first");
        fs::remove_all(folder);
        fs::create_directories(folder);
        clock.SetWall(*LocalDateTime::FromCivil(2026, 3, 5, 10, 0, 0));
        Stored(7, 600, "Your FREE gift is ready.");

        // A running game: it holds the data folder's lock and has the file open.
        std::string holder;
        // Declared before the settings and the scheduler, so it is destroyed after them: the lock
        // is held for as long as the game has the file open, and all three are gone before the
        // next round empties the folder.
        auto lock = DataFolderLock::Acquire(folder, holder);
        ASSERT_TRUE(lock);
        auto settings = SqliteSettingsStore::Open(file());
        // Opened while the notice is still pending, so this scheduler knows of it before the
        // timer's run takes the row away. In the first round it must find that out by itself when
        // it polls.
        auto game = Game();
        clock.Advance(600);
        // Waiting after the poll lets any show it started finish; counting earlier could miss it.
        auto gameShows = [&] {
            game->Poll();
            game->WaitForDeliveries();
        };
        if (timerFirst) {
            EXPECT_EQ(Deliver(7), Outcome::Shown) << "the game's lock is no obstacle";
            gameShows();
        } else {
            gameShows();
            EXPECT_EQ(Deliver(7), Outcome::NotPending);
        }
        // The sum over both lists is what matters: 2 would mean a notice shown twice, 0 one that
        // was lost.
        EXPECT_EQ(timerShown->Take().size() + gameShown->Take().size(), 1u);
        EXPECT_EQ(game->PendingCount(), 0u);
    }
}

// ---- a notice no service showed ----------------------------------------------------------------

TEST_F(Delivery, ANoticeNoServiceShowedStaysPendingAndAsksForAnotherTimerWithinTheHour)
{
    Stored(51, 600, "Your FREE gift is ready.");
    std::vector<std::pair<int, double>> retries;
    // Stands in for the request to systemd and only notes the id and the delay. The Deliver helper
    // of the fixture passes no such function, so this test calls NoticeDelivery directly.
    const auto retry = [&](int id, double seconds) { retries.emplace_back(id, seconds); };
    timerShown->Answer = ShowOutcome::NotShown;
    clock.Advance(600);
    RecordingPresenter presenter(timerShown);
    EXPECT_EQ(NoticeDelivery::Deliver(file(), 51, clock, presenter, retry), Outcome::NotShown);
    EXPECT_EQ(Rows(), 1) << "kept";
    ASSERT_EQ(retries.size(), 1u);
    EXPECT_EQ(retries[0], std::make_pair(51, 300.0));

    clock.Advance(300);  // the second timer; the service answers now
    timerShown->Answer = ShowOutcome::Shown;
    EXPECT_EQ(NoticeDelivery::Deliver(file(), 51, clock, presenter, retry), Outcome::Shown);
    EXPECT_EQ(timerShown->Take().size(), 1u);
    EXPECT_EQ(Rows(), 0);

    Stored(52, 600, "Level 3: It starts with BR***");  // late in its hour: no more timers
    timerShown->Answer = ShowOutcome::NotShown;
    // This is 3400 seconds after the notice fell due. Another wait of 300 would end at 3700,
    // beyond the 3600 of its hour, so no timer is asked for and the list still holds only the
    // retry of notice 51.
    clock.Advance(600 + 3400);
    EXPECT_EQ(NoticeDelivery::Deliver(file(), 52, clock, presenter, retry), Outcome::NotShown);
    EXPECT_EQ(retries.size(), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Notice 52 stays pending; it is not tried again"));
}

TEST(DeliveryRetry, AsksSystemdForATimerOfItsOwnWithTheArgumentsAsAList)
{
    const auto command =
        NoticeDelivery::RetryCommand("/opt/my $games/velkaro", "/home/p/.local/share/velkaro", 51, 300);
    // An assertion that ends the test, since the tail below steps back five elements from the end.
    ASSERT_GE(command.size(), 5u);
    EXPECT_EQ(command[0], "systemd-run");
    EXPECT_THAT(command, ::testing::Contains("--user"));
    EXPECT_THAT(command, ::testing::Contains("--on-active=300s"));
    EXPECT_THAT(command, ::testing::Contains(::testing::StartsWith("--unit=velkaro-notice-51-retry-")))
        << "not the notice's own unit, which is still loaded while its run asks";
    // systemd expands variables in a command line, so a dollar sign in the path must be doubled to
    // arrive as one. The space needs no quoting, because each argument is its own element of the
    // list.
    const std::vector<std::string> tail(command.end() - 5, command.end());
    EXPECT_THAT(tail, ::testing::ElementsAre("/opt/my $$games/velkaro", "--deliver-notice", "51", "--data-folder",
                                             "/home/p/.local/share/velkaro"));
}

// While one of them shows a notice, the other finds it held; what it does once the hold ends
// depends on whether the notice was shown.
TEST_F(Delivery, WhileTheTimerShowsANoticeTheGameWaitsAndShowsItOnlyIfTheTimerCouldNot)
{
    for (const bool timerShows : {true, false}) {
        SCOPED_TRACE(timerShows ? "the timer shows it" : "the timer's show fails");
        fs::remove_all(folder);
        fs::create_directories(folder);
        clock.SetWall(*LocalDateTime::FromCivil(2026, 3, 5, 10, 0, 0));
        Stored(8, 600, "Your FREE gift is ready.");
        auto game = Game();
        clock.Advance(600);

        // The timer's run, stopped between its claim and its end.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        // Taken from the clock the game also reads, so that advancing it further down can outlast
        // the hold.
        const int64_t now = clock.Now().MicrosecondsSinceEpoch();
        const NoticeTable::Claim claim = NoticeTable::ClaimDue(db, 8, now, now);
        ASSERT_EQ(claim.Outcome, NoticeTable::Claim::Result::Claimed);

        game->Poll();
        game->WaitForDeliveries();
        EXPECT_TRUE(gameShown->Take().empty()) << "held by the timer";
        EXPECT_EQ(game->PendingCount(), 1u) << "looked at again when the hold ends";

        // Ends the claim both ways: with true the notice counts as shown, with false it is given
        // back for the game to show.
        EXPECT_TRUE(NoticeTable::Finish(db, claim, timerShows));
        sqlite3_close(db);
        // The hold is kept in microseconds and the clock advances in seconds, hence the division.
        clock.Advance(NoticeTable::HoldMicroseconds / 1e6);
        game->Poll();
        game->WaitForDeliveries();
        EXPECT_EQ(gameShown->Take().size(), timerShows ? 0u : 1u);
        EXPECT_EQ(game->PendingCount(), 0u);
        EXPECT_EQ(Rows(), 0);
    }
}

// ---- rows another program wrote --------------------------------------------------------------

TEST_F(Delivery, ARowWithATimeThatIsNotOneIsLeftAsItIsAndNothingOverflows)
{
    // The due value is pasted into the SQL as written, so its quotes and decimal point decide
    // whether SQLite receives text, an integer or a fraction. The two integers near the ends of
    // the 64-bit range would overflow in careless arithmetic: -9223372036854775800 is only 8 above
    // the minimum, so subtracting the present time from it cannot be represented.
    const struct {
        const char* what;
        const char* due;  // SQL
        int id;
    } cases[] = {
        {"text that reads as a huge negative number", "'-9223372036854775800 x'", 7},
        {"an integer near the bottom of the range", "-9223372036854775800", 8},
        {"an integer near the top of the range", "9223372036854775807", 9},
        {"a year past 9999", "253402300800000000", 10},
        {"a fraction", "1.5", 11},
        {"text", "'tomorrow'", 12},
    };
    // Stored through the game first, as this creates the table the inserts need. It is also the
    // one good row, which must still be shown at the end among the bad ones.
    Stored(1, 60, "a row of the game's own");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    for (const auto& c : cases) {
        const std::string sql = "INSERT INTO notifications VALUES(" + std::to_string(c.id) + ", " + c.due +
                                ", 'Velkaro', 'tampered', 'Ticker', 0, 0, 1, 3, 0, 0.5, 0, 1, 'app_icon')";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // Closed before the bytes are read, so the copy to compare with is taken when this connection
    // can no longer write.
    sqlite3_close(db);
    const std::string before = Bytes(file());
    clock.Advance(60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Deliver(c.id), Outcome::Unusable);
        EXPECT_TRUE(log->Contains(LogLevel::Error, "Notice " + std::to_string(c.id) + " is not shown: its row"));
    }
    EXPECT_TRUE(timerShown->Take().empty());
    EXPECT_EQ(Bytes(file()), before) << "left exactly as it was";
    // The game's one row and the six inserted ones.
    EXPECT_EQ(Rows(), 7);

    // The running game skips them too, and shows its own.
    log->Clear();
    // The log was cleared because the deliveries above logged errors about the same rows; the six
    // counted next come from opening the scheduler alone, one for each bad row.
    auto game = Game();
    EXPECT_EQ(log->Count(LogLevel::Error, "holds no id or time the game writes"), 6);
    game->Poll();
    game->WaitForDeliveries();
    EXPECT_EQ(gameShown->Take().size(), 1u);
    EXPECT_EQ(Rows(), 6) << "the game's own is shown and gone, the others are left";
}

TEST(DeliveryCommandLine, TakesTheIdAndAnOptionalDataFolderAndRefusesAnythingElse)
{
    // Zero and negative numbers are valid ids. 2147483647 is the largest int and passes, while
    // 2147483648 must be refused and not wrap round to a negative id. A sign of plus, trailing
    // letters and an option without its value are refused too.
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> id;
        const char* folder;
    } cases[] = {
        {{"--deliver-notice", "123456"}, 123456, ""},
        {{"--deliver-notice", "0", "--data-folder", "/home/p/.local/share/velkaro"}, 0, "/home/p/.local/share/velkaro"},
        {{"--deliver-notice", "-17"}, -17, ""},
        {{"--deliver-notice", "2147483647"}, 2147483647, ""},
        {{"--deliver-notice"}, std::nullopt, ""},
        {{"--deliver-notice", ""}, std::nullopt, ""},
        {{"--deliver-notice", "12x"}, std::nullopt, ""},
        {{"--deliver-notice", "+12"}, std::nullopt, ""},
        {{"--deliver-notice", "2147483648"}, std::nullopt, ""},
        {{"--deliver-notice", "12", "--data-folder"}, std::nullopt, ""},
        {{"--deliver-notice", "12", "--data-folder", ""}, std::nullopt, ""},
        {{"--deliver-notice", "12", "--window"}, std::nullopt, ""},
        {{"--play"}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto request = NoticeDelivery::Parse(c.arguments, error);
        const std::string shown = ::testing::PrintToString(c.arguments);
        // Stops the test on a mismatch, because the lines below read the id through both
        // optionals.
        ASSERT_EQ(request.has_value(), c.id.has_value()) << shown << " " << error;
        if (request) {
            EXPECT_EQ(request->Id, *c.id) << shown;
            EXPECT_EQ(request->DataFolder, fs::path(c.folder)) << shown;
        } else {
            EXPECT_FALSE(error.empty()) << shown;
        }
    }
    // Unlike Parse, which gets the arguments alone, Requested takes the count and array of main,
    // program name included.
    const char* delivery[] = {"velkaro", "--deliver-notice", "5"};
    const char* plain[] = {"velkaro"};
    const char* other[] = {"velkaro", "--data-folder", "/tmp"};
    EXPECT_TRUE(NoticeDelivery::Requested(3, delivery));
    EXPECT_FALSE(NoticeDelivery::Requested(1, plain));
    EXPECT_FALSE(NoticeDelivery::Requested(3, other));
}

TEST_F(Delivery, TheRunShowsTheNoticeLogsToTheDataFolderAndEndsWithZero)
{
    Stored(99, 600, "Your FREE gift is ready.");
    clock.Advance(600);
    RecordingPresenter presenter(timerShown);
    // Kept in a variable because the argument arrays hold only a pointer into it.
    const std::string folderText = folder.string();
    const char* argv[] = {"velkaro", "--deliver-notice", "99", "--data-folder", folderText.c_str()};
    EXPECT_EQ(NoticeDelivery::Run(5, argv, clock, presenter), 0);
    EXPECT_EQ(timerShown->Take().size(), 1u);
    const char* again[] = {"velkaro", "--deliver-notice", "99", "--data-folder", folderText.c_str()};
    // A notice that is no longer pending is an ordinary end for a timer's run, so the exit code is
    // 0 again; only the log tells the two runs apart.
    EXPECT_EQ(NoticeDelivery::Run(5, again, clock, presenter), 0);
    EXPECT_THAT(Bytes(folder / "velkaro.log"), ::testing::HasSubstr("[info] Notice 99 is not pending"));

    const char* malformed[] = {"velkaro", "--deliver-notice", "ninety-nine"};
    // A command line that cannot be parsed ends with 2, which sets it apart from a run that had
    // nothing to show.
    EXPECT_EQ(NoticeDelivery::Run(3, malformed, clock, presenter), 2);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "the notice id must be a whole number"));
    EXPECT_TRUE(timerShown->Take().empty());
}

}  // namespace
}  // namespace desktoptest
