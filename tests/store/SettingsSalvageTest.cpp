// A settings file SQLite finds damaged: what can still be read of it is recovered before it is
// moved aside, played, and written to the fresh file at once; the store says what it recovered
// and where the damaged file is kept. Each case starts from a real player's file, made by the
// store itself, and damages it as a disk or a crash would: garbage, a header alone, a file cut
// in half, a destroyed first page, one broken cell, a first page destroyed while the newest
// values were still in the write-ahead log.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/Log.h"
#include "platform/desktop/store/SettingsSalvage.h"
#include "platform/desktop/store/SqliteSettingsStore.h"
#include "support/KillNine.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
using Expected = std::map<std::string, SettingsStore::Value>;

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class Salvage : public ::testing::Test {
protected:
    Salvage()
    {
        folder = fs::temp_directory_path() / ("velkaro-salvage-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "settings.db";
        Log::AddSink(log);
    }
    ~Salvage() override
    {
        Log::RemoveSink(log);
        fs::remove_all(folder);
    }

public:  // the damage of a case takes the fixture
    // A player on level 37 with 120 coins, as the game leaves the file (and a pending notice in
    // the table beside it, as the scheduler keeps them).
    static Expected PlayerValues()
    {
        return {{"coins", 120},
                {"currentLevel", 37},
                {"selectedLanguage", 2},
                {"themeMode", 1},
                {"revealedPos", std::string("3 0")},
                {"lastGiftTime", std::string("05-03-2026 14:07:09")}};
    }
    void MakePlayersFile()
    {
        {
            auto store = SqliteSettingsStore::Open(file);
            for (const auto& [key, value] : PlayerValues()) {
                if (const int* i = std::get_if<int>(&value))
                    store->SetInt(key, *i);
                else
                    store->SetString(key, std::get<std::string>(value));
                store->Save();  // one save a change, as the game's setters do
            }
        }
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY NOT NULL, due INTEGER NOT NULL, "
                     "title TEXT NOT NULL, message TEXT NOT NULL);"
                     "INSERT INTO notifications VALUES(5, 1772719629000000, 'Velkaro', 'Level 37: It starts with "
                     "CA***')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::vector<fs::path> KeptCopies() const
    {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("settings.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }

    fs::path folder, file;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
};

constexpr size_t Page = 4096;

struct Damage {
    const char* what;
    std::function<void(Salvage&)> make;
    std::vector<std::string> lost;  // of the player's keys; empty: every one is recovered
    bool nothing = false;           // nothing at all can be recovered
};

class EachDamage : public Salvage, public ::testing::WithParamInterface<Damage> {};

std::string DamageName(const ::testing::TestParamInfo<Damage>& info)
{
    static const char* names[] = {"Garbage",     "HeaderAlone",  "CutInHalf", "SchemaPageDestroyed",
                                  "OnePageLeft", "OneBrokenCell"};
    return names[info.index];
}

TEST_P(EachDamage, WhatStillReadsIsRecoveredPlayedAndWrittenAndTheDamagedFileKept)
{
    MakePlayersFile();
    GetParam().make(*this);
    const std::string damaged = Bytes(file);

    std::unique_ptr<SettingsStore> store = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(store->Recovered()) << "found damaged";
    const SettingsStore::Recovery& recovery = *store->Recovered();

    Expected expected = GetParam().nothing ? Expected{} : PlayerValues();
    for (const std::string& key : GetParam().lost) expected.erase(key);
    std::vector<std::string> keys;
    for (const auto& [key, value] : expected) keys.push_back(key);
    EXPECT_EQ(recovery.Keys, keys);
    for (const auto& [key, value] : expected) {
        if (const int* i = std::get_if<int>(&value))
            EXPECT_EQ(store->GetInt(key, -1), *i) << key;
        else
            EXPECT_EQ(store->GetString(key, "?"), std::get<std::string>(value)) << key;
    }
    EXPECT_FALSE(store->HasKey("title")) << "nothing of the notices' table";

    const auto kept = KeptCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(recovery.KeptAs, kept[0].filename().string());
    EXPECT_EQ(Bytes(kept[0]), damaged) << "kept exactly as it was";
    EXPECT_FALSE(store->HasUnsavedChanges()) << "written to the fresh file at once";

    store.reset();
    auto again = SqliteSettingsStore::Open(file);
    EXPECT_FALSE(again->Recovered()) << "the fresh file is sound";
    for (const auto& [key, value] : expected) EXPECT_TRUE(again->HasKey(key)) << key;
    EXPECT_EQ(KeptCopies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFile, EachDamage,
    ::testing::Values(Damage{"garbage", [](Salvage& s) { Write(s.file, std::string(20000, 'G')); }, {}, true},
                      Damage{
                          "a header alone", [](Salvage& s) { Write(s.file, Bytes(s.file).substr(0, 100)); }, {}, true},
                      Damage{"a file cut in half",
                             [](Salvage& s) {
                                 const std::string bytes = Bytes(s.file);
                                 Write(s.file, bytes.substr(0, bytes.size() / 2));
                             },
                             {}},
                      Damage{"the first page destroyed (the schema): read page by page",
                             [](Salvage& s) {
                                 std::string bytes = Bytes(s.file);
                                 std::fill(bytes.begin() + 100, bytes.begin() + Page, '\x5A');
                                 Write(s.file, bytes);
                             },
                             {}},
                      Damage{"the whole file but one page destroyed, header and all",
                             [](Salvage& s) {
                                 std::string bytes = Bytes(s.file);
                                 std::fill(bytes.begin(), bytes.begin() + Page, '\x00');
                                 std::fill(bytes.begin() + 2 * Page, bytes.end(), '\xA5');
                                 Write(s.file, bytes);
                             },
                             {}},
                      Damage{"one cell of the settings page broken: only its row is lost",
                             [](Salvage& s) {
                                 std::string bytes = Bytes(s.file);
                                 // The settings table's leaf is page 2; its third cell pointer now points past the
                                 // page.
                                 bytes[Page + 8 + 2 * 2] = '\xFF';
                                 bytes[Page + 8 + 2 * 2 + 1] = '\xF0';
                                 Write(s.file, bytes);
                             },
                             {"lastGiftTime"}}),
    DamageName);

// The newest values are still in the write-ahead log (the game was killed right after its
// saves) when the first page of the file itself is destroyed: the salvage reads each page as
// its latest committed copy, so the older values in the file do not win.
TEST_F(Salvage, TheNewestValuesInTheWriteAheadLogWinOverOlderOnesInTheFile)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        store->SetInt("coins", 50);
        store->SetInt("currentLevel", 12);
        store->Save();
    }  // closed in order: the values are in the file itself
    ASSERT_EQ(velkaro::testing::RunInChildThenKillNine([&] {
                  auto store = SqliteSettingsStore::Open(file);
                  store->SetInt("coins", 120);
                  store->Save();
                  store->SetInt("currentLevel", 37);
                  store->Save();
                  store.release();
              }),
              SIGKILL);
    fs::path wal = file;
    wal += "-wal";
    ASSERT_GT(fs::file_size(wal), 0u) << "the newest values are in the log only";
    std::string bytes = Bytes(file);
    std::fill(bytes.begin() + 100, bytes.begin() + Page, '\x5A');
    Write(file, bytes);

    auto store = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(store->Recovered());
    EXPECT_EQ(store->GetInt("coins", 0), 120);
    EXPECT_EQ(store->GetInt("currentLevel", 0), 37);
}

TEST_F(Salvage, ABigTableDamagedInsideLosesOnlyTheRowsOfItsDamagedPages)
{
    {
        auto store = SqliteSettingsStore::Open(file);
        for (int i = 0; i < 2000; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'x'));
        store->Save();
    }
    // Most of the cells of one of the table's leaf pages overwritten.
    std::string bytes = Bytes(file);
    size_t leaf = 0;
    for (size_t page = 1; page < bytes.size() / Page && !leaf; ++page)
        if (bytes[page * Page] == '\x0D' && bytes.find("key1", page * Page) < (page + 1) * Page) leaf = page;
    ASSERT_NE(leaf, 0u);
    std::fill(bytes.begin() + static_cast<long>(leaf * Page + 600),
              bytes.begin() + static_cast<long>(leaf * Page + 3600), '\xA5');
    Write(file, bytes);

    auto store = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(store->Recovered());
    const auto& keys = store->Recovered()->Keys;
    EXPECT_GT(keys.size(), 1900u);
    EXPECT_LT(keys.size(), 2000u) << "the rows of the damaged page are gone";
    for (const std::string& key : keys) EXPECT_EQ(store->GetString(key, ""), std::string(200, 'x')) << key;
    EXPECT_TRUE(log->Contains(LogLevel::Error, "and " + std::to_string(keys.size() - 10) + " more"));
}

// A damaged file in a folder the game may not write (as "nobody": root may write anything):
// what can be read is played, and the file is left exactly where and as it is.
TEST_F(Salvage, ADamagedFileThatCannotBeMovedAsideIsPlayedFromAndLeftAsItIs)
{
    MakePlayersFile();
    std::string bytes = Bytes(file);
    std::fill(bytes.begin() + 100, bytes.begin() + Page, '\x5A');
    Write(file, bytes);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            constexpr uid_t Nobody = 65534;
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (::lchown(entry.path().c_str(), Nobody, Nobody) != 0) ::_exit(90);
            if (::chown(folder.c_str(), Nobody, Nobody) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(91);
        }
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        auto store = SqliteSettingsStore::Open(file);
        if (!store->Recovered() || !store->Recovered()->KeptAs.empty()) ::_exit(1);
        if (store->GetInt("coins", 0) != 120 || store->GetInt("currentLevel", 0) != 37) ::_exit(2);
        store->SetInt("coins", 119);
        store->Save();
        if (!store->SaveFailing()) ::_exit(3);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " in the child failed";
    EXPECT_EQ(Bytes(file), bytes) << "left exactly as it was";
    EXPECT_TRUE(KeptCopies().empty());
}

// Bytes that only look like a settings page are not taken for settings: the salvage of random
// pages finds nothing, and never a value it did not find whole.
TEST_F(Salvage, RandomBytesYieldNothing)
{
    std::string bytes(64 * Page, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    for (size_t page = 0; page < 64; ++page) bytes[page * Page] = '\x0D';  // every page claims to be a table leaf
    Write(file, bytes);
    EXPECT_TRUE(SalvageSettings(file).empty());
    auto store = SqliteSettingsStore::Open(file);
    ASSERT_TRUE(store->Recovered());
    EXPECT_TRUE(store->Recovered()->Keys.empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Nothing could be recovered"));
}

}  // namespace
