// The stored settings on disk: defaults, types, durability across a real kill -9, damaged files
// moved aside and every other fault leaving the file alone (another program's lock, a full disk,
// an I/O error, a read-only or unreadable file), rows another tool left that the game cannot
// use, and the lock that keeps a second copy of the game off the data folder.
//
// The faults are real ones, made without root or a file system image: another process holds
// SQLite's lock; RLIMIT_FSIZE makes the kernel refuse writes past a size exactly as a full disk
// does (a short write, then EFBIG); a child process that is not root (it drops to "nobody" when
// the suite runs as root) meets a read-only file and a folder it may not read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/Log.h"
#include "platform/desktop/store/DataFolder.h"
#include "platform/desktop/store/SqliteSettingsStore.h"
#include "support/KillNine.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
protected:
    SettingsFile()
    {
        folder = fs::temp_directory_path() / ("velkaro-store-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "settings.db";
        Log::AddSink(log);
    }
    ~SettingsFile() override
    {
        Log::RemoveSink(log);
        fs::remove_all(folder);
    }
    std::vector<fs::path> DamagedCopies() const
    {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(folder))
            if (const std::string name = e.path().filename().string();
                name.starts_with("settings.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        return out;
    }
    fs::path folder, file;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
};

TEST_F(SettingsFile, ReadingAnAbsentKeyGivesTheDefaultAndWritesNothing)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        EXPECT_EQ(store->GetInt("coins", 30), 30);
        EXPECT_EQ(store->GetString("revealedPos", ""), "");
        EXPECT_FALSE(store->HasKey("coins"));
        EXPECT_FALSE(store->HasUnsavedChanges());
    }
    auto again = SqliteSettingsStore::Open(file);
    EXPECT_FALSE(again->HasKey("coins"));
}

TEST_F(SettingsFile, AKeyReadAsTheOtherTypeGivesTheDefault)
{
    auto store = SqliteSettingsStore::Open(file);
    store->SetString("ticks", "638400000000");
    store->SetInt("coins", 12);
    EXPECT_EQ(store->GetInt("ticks", -1), -1);
    EXPECT_EQ(store->GetString("coins", "none"), "none");
    store->SetInt("ticks", 3);  // a write of the other type replaces the value
    EXPECT_EQ(store->GetInt("ticks", -1), 3);
    EXPECT_EQ(store->GetString("ticks", "none"), "none");
}

TEST_F(SettingsFile, SavedValuesComeBackWithTheirTypesIncludingEmptyAndOddStrings)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", -7);
        store->SetString("revealedPos", "3 0 6");
        store->SetString("empty", "");
        store->SetString("quote", "it's \"odd\"; DROP TABLE settings; --");
        store->Save();
        store->SetInt("deleted", 1);
        store->Save();
        store->DeleteKey("deleted");
        store->Save();
    }
    auto store = SqliteSettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("coins", 0), -7);
    EXPECT_EQ(store->GetString("revealedPos", "x"), "3 0 6");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "x"), "");
    EXPECT_EQ(store->GetString("quote", ""), "it's \"odd\"; DROP TABLE settings; --");
    EXPECT_FALSE(store->HasKey("deleted"));
}

TEST_F(SettingsFile, AnOrderlyCloseSavesWritesThatWereNotSaved)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("selectedLanguage", 2);
    }
    EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("selectedLanguage", 0), 2);
}

// One save is one transaction: when a write fails after others of the same save went in (here a
// trigger another tool left refuses the last key, as a full disk may refuse any page), none of
// them reaches the file, and the next save writes them all.
TEST_F(SettingsFile, ASaveThatFailsHalfWayLeavesEveryOldValueInTheFile)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 45);
        store->SetInt("currentLevel", 12);
        store->SetInt("themeMode", 0);
        store->Save();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'themeMode' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto store = SqliteSettingsStore::Open(file);
    store->SetInt("coins", 120);        // written first (keys go in order)
    store->SetInt("currentLevel", 37);  // and this
    store->SetInt("themeMode", 1);      // refused: the whole save is undone
    store->Save();
    EXPECT_TRUE(store->SaveFailing());
    {
        auto other = SqliteSettingsStore::Open(file);
        EXPECT_EQ(other->GetInt("coins", 0), 45);
        EXPECT_EQ(other->GetInt("currentLevel", 0), 12);
        EXPECT_EQ(other->GetInt("themeMode", -1), 0);
    }
    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    store->SetInt("isSoundOn", 0);
    store->Save();
    EXPECT_FALSE(store->SaveFailing());
    store.reset();
    auto reopened = SqliteSettingsStore::Open(file);
    EXPECT_EQ(reopened->GetInt("coins", 0), 120);
    EXPECT_EQ(reopened->GetInt("currentLevel", 0), 37);
    EXPECT_EQ(reopened->GetInt("themeMode", -1), 1);
}

// The child writes (and saves, when asked) and is killed with SIGKILL at once.
int WriteThenGetKilled(const fs::path& file, bool save)
{
    return velkaro::testing::RunInChildThenKillNine([&] {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 4321);
        if (save) store->Save();
        store.release();  // the child is killed with the store open, as a crash would leave it
    });
}

TEST_F(SettingsFile, ASavedValueSurvivesAKillNineRightAfterTheSave)
{
    ASSERT_EQ(WriteThenGetKilled(file, /*save=*/true), SIGKILL);
    EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("coins", 30), 4321);
}

TEST_F(SettingsFile, AnUnsavedValueIsLostToAKillNine)
{
    ASSERT_EQ(WriteThenGetKilled(file, /*save=*/false), SIGKILL);
    EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("coins", 30), 30);
}

TEST_F(SettingsFile, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreIsUsed)
{
    std::ofstream(file) << "this is not a database, it is a shopping list: eggs, milk";
    auto store = SqliteSettingsStore::Open(file);
    store->SetInt("coins", 5);
    store->Save();

    auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream in(copies[0]);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("shopping list"), std::string::npos) << "the damaged file is kept, not deleted";
    EXPECT_TRUE(log->Contains(LogLevel::Error, "moved to"));
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("coins", 0), 5);
}

TEST_F(SettingsFile, ADatabaseDamagedInsideIsFoundAtOpenAndMovedAside)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        for (int i = 0; i < 2000; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'x'));
        store->Save();
    }
    ASSERT_GT(fs::file_size(file), 64u * 1024);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(8192 + 17);  // inside the table's pages, past the file header
        const std::string junk(3000, '\xA5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    auto store = SqliteSettingsStore::Open(file);
    EXPECT_EQ(DamagedCopies().size(), 1u);
    EXPECT_TRUE(store->Recovered()) << "what could be read was (SettingsSalvageTest.cpp)";
    store->SetInt("coins", 9);
    store->Save();
    EXPECT_FALSE(store->SaveFailing());
}

// ---- rows another tool left -----------------------------------------------------------------

// Runs SQL on the file through a connection of its own, as another tool would.
void Sql(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

int64_t CountRows(const fs::path& file, const std::string& where)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM settings WHERE " + where).c_str(), -1, &s, nullptr);
    const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(SettingsFile, RowsTheGameCannotUseAreSkippedAndLoggedAndTheRestIsRead)
{
    // A table made by another tool, without the constraints: any key, any value, twice.
    Sql(file,
        "CREATE TABLE settings(key, value);"
        "INSERT INTO settings VALUES(NULL, 5), ('coins', NULL), ('ratio', 1.5), ('blob', X'00FF'),"
        "  ('big', 9999999999), ('small', -9999999999), ('coins', 12), ('revealedPos', '1 2'),"
        "  ('themeMode', 1), (NULL, NULL), ('line\nbreak', NULL);");
    auto store = SqliteSettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("coins", 30), 12) << "the usable row of a key is read";
    EXPECT_EQ(store->GetString("revealedPos", ""), "1 2");
    EXPECT_EQ(store->GetInt("themeMode", 0), 1);
    for (const char* key : {"ratio", "blob", "big", "small"}) EXPECT_FALSE(store->HasKey(key)) << key;
    const struct {
        const char* logged;
        int times;
    } lines[] = {
        {"the row with no key is skipped", 2},
        {"the row \"coins\" is skipped: it has no value", 1},
        {"the row \"ratio\" is skipped: its value is a fraction", 1},
        {"the row \"blob\" is skipped: its value is binary data", 1},
        {"the row \"big\" is skipped: its integer is beyond", 1},
        {"the row \"small\" is skipped: its integer is beyond", 1},
        {"the row \"line\\nbreak\" is skipped", 1},
    };
    for (const auto& l : lines) EXPECT_EQ(log->Count(LogLevel::Error, l.logged), l.times) << l.logged;
    EXPECT_TRUE(DamagedCopies().empty()) << "odd rows are not damage";

    // Written over the odd rows of its key, even without the key's uniqueness.
    store->SetInt("coins", 20);
    store->Save();
    EXPECT_FALSE(store->SaveFailing());
    store.reset();
    EXPECT_EQ(CountRows(file, "key = 'coins'"), 1);
    EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("coins", 30), 20);
    EXPECT_EQ(CountRows(file, "key IS NULL"), 2) << "rows of keys the game never writes stay";
}

TEST_F(SettingsFile, ManyUnusableRowsWriteAFewLinesAndACount)
{
    std::string sql = "CREATE TABLE settings(key, value);";
    for (int i = 0; i < 25; ++i) sql += "INSERT INTO settings VALUES(NULL, " + std::to_string(i) + ");";
    Sql(file, sql);
    SqliteSettingsStore::Open(file);
    EXPECT_EQ(log->Count(LogLevel::Error, "is skipped"), 10);
    EXPECT_EQ(log->Count(LogLevel::Error, "15 more rows are skipped"), 1);
}

TEST_F(SettingsFile, ATableTheGameCannotReadIsKeptAsItIsAndNotWrittenOver)
{
    Sql(file, "CREATE TABLE settings(key TEXT, val INTEGER); INSERT INTO settings VALUES('coins', 4000);");
    const std::string before = Bytes(file);
    {
        auto store = SqliteSettingsStore::Open(file);
        EXPECT_EQ(store->GetInt("coins", 30), 30) << "nothing could be read: the defaults play";
        store->SetInt("coins", 31);
        store->Save();
        EXPECT_TRUE(store->SaveFailing()) << "defaults never overwrite what the file holds";
    }
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_EQ(Bytes(file), before);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "cannot be read"));
}

// ---- another program holds the file ------------------------------------------------------------

// A child process that holds the file until Release(), or for `holdFor` when that is shorter:
// Exclusive, as the sqlite3 shell does after BEGIN EXCLUSIVE in exclusive locking mode (nobody
// may even read); Writing, as after a plain BEGIN IMMEDIATE (others read, nobody else writes).
class LockHolder {
public:
    enum Kind { Exclusive, Writing };
    LockHolder(const fs::path& file, std::chrono::milliseconds holdFor, Kind kind = Exclusive)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        theChild = ::fork();
        if (theChild == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            const char* begin =
                kind == Exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;" : "BEGIN IMMEDIATE;";
            const int rc = sqlite3_exec(
                db,
                (std::string(begin) + "INSERT OR REPLACE INTO settings VALUES('lockedBy', 'another program')").c_str(),
                nullptr, nullptr, nullptr);
            const char byte = rc == SQLITE_OK ? 1 : 0;
            [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
            fd_set set;
            FD_ZERO(&set);
            FD_SET(release[0], &set);
            timeval wait{static_cast<time_t>(holdFor.count() / 1000),
                         static_cast<suseconds_t>(holdFor.count() % 1000 * 1000)};
            ::select(release[0] + 1, &set, nullptr, nullptr, &wait);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char byte = 0;
        locked = ::read(ready[0], &byte, 1) == 1 && byte == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    bool Locked() const { return locked; }
    void Release()
    {
        if (theChild <= 0) return;
        ::close(release[1]);
        ::waitpid(theChild, nullptr, 0);
        theChild = -1;
    }

private:
    pid_t theChild = -1;
    int release[2] = {-1, -1};
    bool locked = false;
};

TEST_F(SettingsFile, AFileLockedByAnotherProgramStopsTheStartAndIsNotTouched)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 777);
        store->Save();
    }
    LockHolder other(file, std::chrono::seconds(30));
    ASSERT_TRUE(other.Locked());
    const std::string before = Bytes(file);
    try {
        SqliteSettingsStore::Open(file, {.BusyTimeoutMs = 300});
        ADD_FAILURE() << "opened a file another program holds";
    } catch (const SettingsFileLocked& e) {
        EXPECT_NE(std::string(e.what()).find("in use by another program"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(DamagedCopies().empty()) << "a locked file is not a damaged one";
    EXPECT_EQ(Bytes(file), before);

    other.Release();
    EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("coins", 30), 777) << "the progress is all there";
}

TEST_F(SettingsFile, ALockHeldForAMomentIsWaitedFor)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 778);
        store->Save();
    }
    LockHolder other(file, std::chrono::milliseconds(400));  // lets go by itself
    ASSERT_TRUE(other.Locked());
    std::unique_ptr<SettingsStore> store;
    ASSERT_NO_THROW(store = SqliteSettingsStore::Open(file));
    EXPECT_EQ(store->GetInt("coins", 30), 778);
    EXPECT_TRUE(DamagedCopies().empty());
}

// Another program in the middle of a write transaction: the file reads as usual, and a save
// waits only a few milliseconds for it (a save on the main thread must never hold up a frame),
// then the changes wait in memory and go in once the other program is done. A save that waited
// out the lock would find it gone after these 3 seconds and succeed: this one does not.
TEST_F(SettingsFile, AnotherProgramsWriteTransactionNeitherStopsTheStartNorHoldsUpASave)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 120);
        store->SetInt("currentLevel", 37);
        store->Save();
    }
    LockHolder other(file, std::chrono::seconds(3), LockHolder::Writing);
    ASSERT_TRUE(other.Locked());
    std::unique_ptr<SettingsStore> store;
    ASSERT_NO_THROW(store = SqliteSettingsStore::Open(file)) << "a file another program writes still reads";
    EXPECT_EQ(store->GetInt("coins", 30), 120);
    EXPECT_EQ(store->GetInt("currentLevel", 1), 37);

    store->SetInt("coins", 115);
    store->Save();
    EXPECT_TRUE(store->HasUnsavedChanges()) << "not waited out";
    EXPECT_TRUE(store->RetryWanted());
    EXPECT_FALSE(store->SaveFailing()) << "a moment's wait is not yet a failure to tell";
    EXPECT_EQ(store->GetInt("coins", 0), 115) << "play goes on from memory";
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 0);

    other.Release();
    store->Save();  // the platform's next try
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_FALSE(store->RetryWanted());
    EXPECT_TRUE(log->Contains(LogLevel::Info, "saved again"));
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("coins", 0), 115);
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(SettingsFile, AFileHeldForLongerIsAFailureToTellAndTheChangesGoInWhenItIsFree)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 50);
        store->Save();
    }
    LockHolder other(file, std::chrono::seconds(30), LockHolder::Writing);
    ASSERT_TRUE(other.Locked());
    auto store = SqliteSettingsStore::Open(file, {.BusyGraceMs = 0});  // held "for a while" at once
    store->SetInt("coins", 45);
    store->Save();
    EXPECT_TRUE(store->SaveFailing());
    EXPECT_TRUE(store->RetryWanted());
    store->SetInt("coins", 40);
    store->Save();
    EXPECT_EQ(log->Count(LogLevel::Error, "could not be saved"), 1);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "another program has been writing the file"));

    other.Release();
    store->Save();
    EXPECT_FALSE(store->SaveFailing());
    store.reset();
    EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("coins", 0), 40);
}

TEST_F(SettingsFile, ClosingWhileAnotherProgramWritesLosesOnlyTheLastChangesAndSaysSo)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 50);
        store->Save();
    }
    LockHolder other(file, std::chrono::seconds(30), LockHolder::Writing);
    ASSERT_TRUE(other.Locked());
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 49);
    }  // the orderly quit's save waits a little, then gives up
    EXPECT_TRUE(log->Contains(LogLevel::Error, "could not take the last changes before the game closed"));
    other.Release();
    EXPECT_EQ(SqliteSettingsStore::Open(file)->GetInt("coins", 0), 50) << "the file is as it was, not damaged";
    EXPECT_TRUE(DamagedCopies().empty());
}

// ---- the disk refuses to write -----------------------------------------------------------------

// Runs `work` in a child process and returns its exit status (0: every check in it held; else
// the number of the first that failed).
int InChild(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void LimitFileSize(rlim_t bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

struct DiskFault {
    const char* what;
    rlim_t limit;  // bytes any file may reach
    friend void PrintTo(const DiskFault& d, std::ostream* os) { *os << d.what; }
};

class FullDisk : public SettingsFile, public ::testing::WithParamInterface<DiskFault> {};

// While writes fail the game plays from memory, the failure is logged once, and every change
// tries again; once the disk has room the pending values are all saved, and the file was never
// moved aside.
TEST_P(FullDisk, KeepsTheFilePlaysFromMemoryAndSavesOnceThereIsRoomAgain)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 50);
        store->SetInt("currentLevel", 9);
        store->Save();
    }
    const int failed = InChild([&]() -> int {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails (EFBIG) instead of ending us
        auto store = SqliteSettingsStore::Open(file);
        if (store->GetInt("coins", 0) != 50) return 1;
        LimitFileSize(GetParam().limit);
        store->SetInt("coins", 45);
        store->Save();
        if (!store->SaveFailing() || !store->HasUnsavedChanges()) return 2;
        if (store->GetInt("coins", 0) != 45) return 3;  // play goes on from memory
        store->SetInt("currentLevel", 10);
        store->Save();
        if (!store->SaveFailing()) return 4;
        if (log->Count(LogLevel::Error, "could not be saved") != 1) return 5;  // once, not per change
        LimitFileSize(RLIM_INFINITY);                                          // room again
        store->SetString("revealedPos", "3");
        store->Save();
        if (store->SaveFailing() || store->HasUnsavedChanges()) return 6;
        if (!log->Contains(LogLevel::Info, "saved again")) return 7;
        return 0;
    });
    EXPECT_EQ(failed, 0) << "check " << failed << " in the child failed";
    EXPECT_TRUE(DamagedCopies().empty());
    auto store = SqliteSettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("coins", 0), 45);
    EXPECT_EQ(store->GetInt("currentLevel", 0), 10);
    EXPECT_EQ(store->GetString("revealedPos", ""), "3");
}

INSTANTIATE_TEST_SUITE_P(SettingsFile, FullDisk,
                         ::testing::Values(DiskFault{"a disk that fills in the middle of a write", 100},
                                           DiskFault{"a disk with no room at all (an I/O error)", 0}),
                         [](const auto& info) {
                             return info.index == 0 ? std::string("Full") : std::string("IoError");
                         });

TEST_F(SettingsFile, AStoreStartedOnAFullDiskPlaysFromMemoryWithoutMovingAnythingAside)
{
    const int failed = InChild([&]() -> int {
        ::signal(SIGXFSZ, SIG_IGN);
        LimitFileSize(0);  // not even a new file can be written
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 29);
        store->Save();
        if (!store->SaveFailing()) return 1;
        if (store->GetInt("coins", 0) != 29) return 2;
        return 0;
    });
    EXPECT_EQ(failed, 0) << "check " << failed << " in the child failed";
    EXPECT_TRUE(DamagedCopies().empty());
}

// ---- read-only and unreadable files ------------------------------------------------------------

// In a child that is not root (root may write anything): the folder belongs to "nobody".
int AsNobody(const fs::path& folder, const std::function<int()>& work)
{
    return InChild([&]() -> int {
        if (::geteuid() == 0) {
            constexpr uid_t Nobody = 65534;
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (::lchown(entry.path().c_str(), Nobody, Nobody) != 0) return 90;
            if (::chown(folder.c_str(), Nobody, Nobody) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                return 91;
        }
        return work();
    });
}

TEST_F(SettingsFile, AReadOnlyFileIsReadAndPlayedFromAndKeptAsItIs)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 60);
        store->Save();
    }
    const std::string before = Bytes(file);
    const int failed = AsNobody(folder, [&]() -> int {
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        auto store = SqliteSettingsStore::Open(file);
        if (store->GetInt("coins", 0) != 60) return 1;  // read, and played from
        if (!store->SaveFailing()) return 4;            // known from the start: the player is told at once
        store->SetInt("coins", 58);
        store->Save();
        if (!store->SaveFailing() || store->GetInt("coins", 0) != 58) return 2;
        store->SetInt("coins", 56);
        store->Save();
        // Logged once in all.
        if (log->Count(LogLevel::Error, "cannot be saved now") + log->Count(LogLevel::Error, "could not be saved") != 1)
            return 3;
        return 0;
    });
    EXPECT_EQ(failed, 0) << "check " << failed << " in the child failed";
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_EQ(Bytes(file), before);

    // Writable again (SQLite made its shared-memory file read-only beside it, like the file).
    for (const char* part : {"", "-shm", "-wal"}) {
        fs::path f = file;
        f += part;
        if (fs::exists(f)) fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
    }
    auto store = SqliteSettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("coins", 0), 60);
    store->SetInt("coins", 57);
    store->Save();
    EXPECT_FALSE(store->SaveFailing());
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsNeverWrittenWithDefaults)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 900);
        store->SetInt("currentLevel", 88);
        store->Save();
    }
    const int failed = AsNobody(folder, [&]() -> int {
        fs::permissions(file, fs::perms::none);
        auto store = SqliteSettingsStore::Open(file);
        if (store->GetInt("coins", 30) != 30) return 1;  // nothing could be read
        store->SetInt("coins", 31);
        store->Save();
        if (!store->SaveFailing()) return 2;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);  // readable again, later
        store->SetInt("coins", 32);
        store->Save();
        if (!store->SaveFailing()) return 3;  // still not: the run never learnt what the file holds
        return 0;
    });
    EXPECT_EQ(failed, 0) << "check " << failed << " in the child failed";
    EXPECT_TRUE(DamagedCopies().empty());
    auto store = SqliteSettingsStore::Open(file);
    EXPECT_EQ(store->GetInt("coins", 0), 900);
    EXPECT_EQ(store->GetInt("currentLevel", 0), 88);
}

// A folder the game cannot write in is said to be just that, and it still keeps a second copy
// out: the lock file is locked as it is, or the folder itself where there is none.
TEST_F(SettingsFile, AFolderThatCannotBeWrittenIsSaidToBeSoAndStillTakesTheLock)
{
    EXPECT_EQ(WriteProblem(folder), std::nullopt);
    for (const bool lockFile : {true, false}) {
        SCOPED_TRACE(lockFile ? "with its lock file" : "with none");
        if (lockFile)
            std::ofstream(folder / "velkaro.lock") << "1\n";
        else
            fs::remove(folder / "velkaro.lock");
        const int failed = AsNobody(folder, [&]() -> int {
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            const std::optional<std::string> problem = WriteProblem(folder);
            if (!problem || problem->find("Permission denied") == std::string::npos) return 1;
            std::string detail;
            DataFolderLock::Refusal refusal{};
            auto lock = DataFolderLock::Acquire(folder, detail, &refusal);
            if (!lock) return 2;
            if (DataFolderLock::Acquire(folder, detail, &refusal)) return 3;  // a second copy
            if (refusal != DataFolderLock::Refusal::HeldByAnother) return 4;
            return 0;
        });
        EXPECT_EQ(failed, 0) << "check " << failed << " in the child failed";
        fs::permissions(folder, fs::perms::owner_all);
    }
}

TEST_F(SettingsFile, ALockFolderThatIsAFileCannotBeUsed)
{
    const fs::path notAFolder = folder / "file";
    std::ofstream(notAFolder) << "x";
    std::string detail;
    DataFolderLock::Refusal refusal{};
    EXPECT_FALSE(DataFolderLock::Acquire(notAFolder, detail, &refusal));
    EXPECT_EQ(refusal, DataFolderLock::Refusal::CannotOpen) << "not \"another copy holds it\"";
}

TEST_F(SettingsFile, TheDataFolderLockRefusesASecondProcess)
{
    std::string holder;
    auto lock = DataFolderLock::Acquire(folder, holder);
    ASSERT_TRUE(lock);

    const pid_t child = ::fork();
    if (child == 0) {
        std::string who;
        auto second = DataFolderLock::Acquire(folder, who);
        ::_exit(second ? 1 : (who.find(std::to_string(::getppid())) != std::string::npos ? 0 : 2));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "refused, naming the process that holds the folder";

    lock.reset();
    EXPECT_TRUE(DataFolderLock::Acquire(folder, holder)) << "free again once the first copy has gone";
}

}  // namespace
