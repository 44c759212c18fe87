// The stored settings on disk: defaults, types, durability across a real kill -9, damaged files
// moved aside, and the lock that keeps a second copy of the game off the data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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
            if (e.path().filename().string().starts_with("settings.db.damaged-") && e.path().extension() != ".db-wal")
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
    EXPECT_FALSE(store->HasKey("key10"));
    store->SetInt("coins", 9);
    store->Save();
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
