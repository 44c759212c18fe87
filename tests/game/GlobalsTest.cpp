// The player's state over the stored settings: every stored property's key and default, the
// boolean encoding, setters that are durable before they return (checked against a real
// kill -9), the "revealedPos" text, and the transient fields and service addresses that each
// launch starts from.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/Engine.h"
#include "platform/desktop/store/SqliteSettingsStore.h"
#include "platform/headless/HeadlessPlatform.h"
#include "state/Globals.h"
#include "state/PrefsName.h"
#include "state/ServiceConfig.h"
#include "support/GameHarness.h"
#include "support/KillNine.h"

namespace velkaro {
namespace {

namespace fs = std::filesystem;
using testing::GameHarness;

// ---- the stored properties, as a table ------------------------------------------------------

using Value = std::variant<int, bool, std::string>;

// One row feeds the three parameterised tests and the selectedLanguage test. Get and Set are plain
// function pointers, so the lambdas in the table can capture nothing.
struct StoredProperty {
    const char* Name;
    // The table spells the key out as a literal, so a key renamed in the game fails the tests
    // instead of being followed by them.
    std::string_view Key;
    // Must hold the same alternative that Get returns: variants holding different alternatives are
    // never equal, so the int 0 does not match false.
    Value Default;  // what a new install reads
    // Must differ from Default, or the kill test would pass with nothing stored at all.
    Value Changed;  // a value other than the default, as play could leave it
    Value (*Get)();
    // Unpacks with std::get, which throws std::bad_variant_access when a row mixes its types.
    void (*Set)(const Value&);
};

// GoogleTest prints a failing parameter through this operator, so a report names the property
// instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const StoredProperty& p)
{
    return out << p.Name;
}

const std::vector<StoredProperty>& Properties()
{
    static const std::vector<StoredProperty> table = {
        {"TotalCoins", "coins", 30, 12, [] { return Value(Globals::TotalCoins()); },
         [](const Value& v) { Globals::SetTotalCoins(std::get<int>(v)); }},
        {"IsSoundOn", "isSoundOn", true, false, [] { return Value(Globals::IsSoundOn()); },
         [](const Value& v) { Globals::SetIsSoundOn(std::get<bool>(v)); }},
        {"CurrentLevel", "currentLevel", 1, 37, [] { return Value(Globals::CurrentLevel()); },
         [](const Value& v) { Globals::SetCurrentLevel(std::get<int>(v)); }},
        {"RevealedPositions", "revealedPos", std::string(""), std::string("3 0 6"),
         [] { return Value(Globals::RevealedPositions()); },
         [](const Value& v) { Globals::SetRevealedPositions(std::get<std::string>(v)); }},
        {"LastGiftTime", "lastGiftTime", std::string(""), std::string("07-03-2026 21:05:09"),
         [] { return Value(Globals::LastGiftTime()); },
         [](const Value& v) { Globals::SetLastGiftTime(std::get<std::string>(v)); }},
        {"ClaimedDailyGiftCount", "claimedDailyGifts", 0, 4, [] { return Value(Globals::ClaimedDailyGiftCount()); },
         [](const Value& v) { Globals::SetClaimedDailyGiftCount(std::get<int>(v)); }},
        {"LevelNotificatoinId", "levelNotificationId", -1, 7, [] { return Value(Globals::LevelNotificatoinId()); },
         [](const Value& v) { Globals::SetLevelNotificatoinId(std::get<int>(v)); }},
        {"HasRated", "hasRated", false, true, [] { return Value(Globals::HasRated()); },
         [](const Value& v) { Globals::SetHasRated(std::get<bool>(v)); }},
        {"IsDarkTheme", "themeMode", false, true, [] { return Value(Globals::IsDarkTheme()); },
         [](const Value& v) { Globals::SetIsDarkTheme(std::get<bool>(v)); }},
        {"HintTakenForLevel", "hintTakenForLevel", 0, 12, [] { return Value(Globals::HintTakenForLevel()); },
         [](const Value& v) { Globals::SetHintTakenForLevel(std::get<int>(v)); }},
        {"BonusGivenOnLevel", "bonusGivenOnLevel", 0, 50, [] { return Value(Globals::BonusGivenOnLevel()); },
         [](const Value& v) { Globals::SetBonusGivenOnLevel(std::get<int>(v)); }},
        {"LevelFinished", "levelFinished", std::string(""), std::string("15 answered"),
         [] { return Value(Globals::LevelFinished()); },
         [](const Value& v) { Globals::SetLevelFinished(std::get<std::string>(v)); }},
    };
    return table;
}

// What the store must hold under the key once `value` was set: booleans as 1 or 0.
Value Encoded(const Value& value)
{
    // get_if gives null unless the value holds a bool, so true becomes the int 1 while 37 and "3 0
    // 6" pass through unchanged. The result is an int because StoredUnder reads booleans back as
    // ints.
    if (const bool* b = std::get_if<bool>(&value)) return Value(*b ? 1 : 0);
    return value;
}

// Only the kind of `like` matters, not its value: a string is read as text, an int or a bool as an
// integer.
Value StoredUnder(const engine::SettingsStore& store, std::string_view key, const Value& like)
{
    // Both fallbacks are values that no row of the table uses, so a missing key fails the
    // comparison. -1 would not do for the integers: it is the default of levelNotificationId, and
    // an absent key would pass for a stored one.
    if (std::holds_alternative<std::string>(like)) return Value(store.GetString(key, "<absent>"));
    return Value(store.GetInt(key, -999999));
}

// A run of the game's state on a data folder of the test's own, without the harness, so that a
// forked child can own an engine and a store of its own.
struct BareRun {
    explicit BareRun(const fs::path& folder)
        : platform(folder, engine::SqliteSettingsStore::Open(folder / "settings.db")), engine(platform)
    {
    }
    // Declared before the engine because members are built in declaration order and the engine is
    // constructed from the platform. Destruction runs the other way, so the engine goes first.
    engine::HeadlessPlatform platform;
    engine::Engine engine;
};

// Owns one folder for the length of a test: emptied and created on construction, removed on
// destruction.
class TempFolder {
public:
    TempFolder()
    {
        // current_test_info() is null outside a running test, so a TempFolder can only be made
        // inside a test body.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised names carry a slash
        // The process id keeps test processes running side by side apart, and the test name keeps
        // the tests of one process apart.
        path = fs::temp_directory_path() / ("velkaro-globals-" + std::to_string(::getpid()) + "-" + name);
        // A folder left by an earlier process with the same id would hold settings already stored,
        // so it is cleared first.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The overload with an error code reports a failure without throwing; an exception leaving
        // a destructor would end the whole test program.
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The child sets the one property and is killed at once: only what the setter itself made
// durable survives.
int SetInChildThenKillNine(const fs::path& folder, const StoredProperty& property)
{
    return testing::RunInChildThenKillNine([&] {
        new BareRun(folder);  // never closed: the child dies with it open, as a crash leaves it
        // Nothing may come after the setter here: a later save or an orderly close could write the
        // value and hide a setter that had not.
        property.Set(property.Changed);
    });
}

// The fixture holds no harness, so the kill test can run without one while the other two tests
// make their own.
class StoredPropertyTest : public ::testing::TestWithParam<StoredProperty> {};

// The names replace GoogleTest's default index suffixes. They must be unique and made of letters,
// digits or underscores, so a new row's Name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Globals, StoredPropertyTest, ::testing::ValuesIn(Properties()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(StoredPropertyTest, ANewInstallReadsTheDefaultWithoutCreatingTheKey)
{
    const StoredProperty& p = GetParam();
    GameHarness game;
    EXPECT_EQ(p.Get(), p.Default);
    EXPECT_EQ(p.Get(), p.Default) << "a second read is the same";
    // Checked after both reads, so a getter that stored its default on first use would be caught.
    EXPECT_FALSE(game.Settings().HasKey(p.Key)) << "a getter never writes";
    EXPECT_FALSE(game.Settings().HasUnsavedChanges());
    EXPECT_EQ(game.Settings().SaveCount(), 0);
}

TEST_P(StoredPropertyTest, TheSetterWritesItsKeyAndSavesBeforeReturning)
{
    const StoredProperty& p = GetParam();
    GameHarness game;
    p.Set(p.Changed);
    // Reads the store directly instead of through the getter; a getter and a setter that shared a
    // wrong key would agree with each other and still fail here.
    EXPECT_EQ(StoredUnder(game.Settings(), p.Key, p.Changed), Encoded(p.Changed)) << "stored under " << p.Key;
    EXPECT_FALSE(game.Settings().HasUnsavedChanges()) << "the setter saved";
    EXPECT_EQ(p.Get(), p.Changed);

    // Another connection to the file sees it while the game is still running.
    auto onDisk = engine::SqliteSettingsStore::Open(game.DataFolder() / "settings.db");
    // A value kept only in the game's own connection would come back here as the fallback and
    // fail.
    EXPECT_EQ(StoredUnder(*onDisk, p.Key, p.Changed), Encoded(p.Changed));

    p.Set(p.Default);  // back again: the default is written too, not left as an absent key
    EXPECT_EQ(StoredUnder(game.Settings(), p.Key, p.Default), Encoded(p.Default));
    EXPECT_EQ(p.Get(), p.Default);
}

TEST_P(StoredPropertyTest, TheNewValueSurvivesAKillNineRightAfterTheSetter)
{
    const StoredProperty& p = GetParam();
    TempFolder folder;
    // An ASSERT, because a child that ended in some other way proves nothing about durability.
    // This test opens no store before the fork, since a SQLite connection must not be carried into
    // a child process.
    ASSERT_EQ(SetInChildThenKillNine(folder.path, p), SIGKILL);

    // Opened only once the child is dead, so the file is all that passes from one run to the next.
    // It stays in scope while the getter reads.
    BareRun next(folder.path);
    EXPECT_EQ(p.Get(), p.Changed);
}

// ---- booleans --------------------------------------------------------------------------------

struct BooleanProperty {
    const char* Name;
    std::string_view Key;
    bool Default;
    bool (*Get)();
    void (*Set)(bool);
};

TEST(GlobalsBooleans, ReadTrueOnlyForAStoredOneAndWriteOneOrZero)
{
    const BooleanProperty booleans[] = {
        {"IsSoundOn", PrefsName::IsSoundOn, true, Globals::IsSoundOn, Globals::SetIsSoundOn},
        {"HasRated", PrefsName::HasRated, false, Globals::HasRated, Globals::SetHasRated},
        {"IsDarkTheme", PrefsName::ThemeMode, false, Globals::IsDarkTheme, Globals::SetIsDarkTheme},
    };
    // Only exactly 1 reads as true. The rows for 2 and -1 catch a getter that merely tests for
    // non-zero.
    const struct {
        int Stored;
        bool Reads;
    } encodings[] = {{0, false}, {1, true}, {2, false}, {-1, false}};

    GameHarness game;
    for (const BooleanProperty& b : booleans) {
        SCOPED_TRACE(b.Name);
        for (const auto& e : encodings) {
            // Written past the setter and not saved, so the getter must read the store's present
            // value; a copy cached from an earlier read would fail.
            game.Settings().SetInt(b.Key, e.Stored);
            EXPECT_EQ(b.Get(), e.Reads) << "stored " << e.Stored;
        }
        // Absent is not the same as 0: isSoundOn reads true when the key is missing but false when
        // 0 is stored.
        game.Settings().DeleteKey(b.Key);
        EXPECT_EQ(b.Get(), b.Default) << "absent";

        b.Set(false);
        // The fallback 99 is neither encoding, so a setter that wrote nothing cannot pass.
        EXPECT_EQ(game.Settings().GetInt(b.Key, 99), 0);
        b.Set(true);
        EXPECT_EQ(game.Settings().GetInt(b.Key, 99), 1);
    }
}

// ---- values the setters take as they are ----------------------------------------------------

TEST(GlobalsSetters, StoreWhatTheyAreGivenWithoutValidating)
{
    GameHarness game;
    Globals::SetTotalCoins(-5);
    EXPECT_EQ(Globals::TotalCoins(), -5);
    Globals::SetCurrentLevel(Globals::NumTotalLevels + 1);
    // The literal also pins NumTotalLevels to 140, as 140 + 1 = 141.
    EXPECT_EQ(Globals::CurrentLevel(), 141);
    game.Restart();
    EXPECT_EQ(Globals::TotalCoins(), -5);
    EXPECT_EQ(Globals::CurrentLevel(), 141) << "past the last level the number stays where it was put";
}

// ---- "revealedPos" ---------------------------------------------------------------------------

TEST(GlobalsRevealedPositions, KeepsTheSpaceSeparatedTextExactlyAcrossRunsAndClearsToEmpty)
{
    GameHarness game;
    // As the reveal assist appends them: the bare number first, then a space and the next.
    for (const char* text : {"5", "5 1", "5 1 8"}) {
        // Each call replaces the whole text; the appending is done by the caller, not by the
        // setter.
        Globals::SetRevealedPositions(text);
        auto onDisk = engine::SqliteSettingsStore::Open(game.DataFolder() / "settings.db");
        EXPECT_EQ(onDisk->GetString(PrefsName::RevealedPos, "<absent>"), text);
    }
    // The text starts with a digit, yet an integer read must return its fallback and not a parsed
    // 5.
    EXPECT_EQ(game.Settings().GetInt(PrefsName::RevealedPos, -1), -1) << "stored as text, not as a number";

    game.Restart();
    EXPECT_EQ(Globals::RevealedPositions(), "5 1 8");

    Globals::SetRevealedPositions("");  // the level advanced
    // The getter's default is also empty, so reading it back cannot tell a stored empty text from
    // a missing key; HasKey can.
    EXPECT_TRUE(game.Settings().HasKey(PrefsName::RevealedPos)) << "an empty text is a stored value";
    game.Restart();
    EXPECT_EQ(Globals::RevealedPositions(), "");
}

// ---- "selectedLanguage" ----------------------------------------------------------------------

template <class T>
concept HasLanguageGetter = requires
{
    T::SelectedLanguage();
};
// The call is only checked for validity and never run. A type without the member makes the concept
// false instead of stopping the build.
template <class T>
concept HasLanguageSetter = requires
{
    T::SetSelectedLanguage(0);
};

TEST(GlobalsSelectedLanguage, HasNoPropertyAndNoSetterTouchesIt)
{
    static_assert(!HasLanguageGetter<Globals> && !HasLanguageSetter<Globals>,
                  "the spelling choice is kept by key only");
    EXPECT_EQ(PrefsName::SelectedLanguage, "selectedLanguage");

    GameHarness game;
    // LangNotSelected is the fallback for the absent key, so this also fixes that constant at 0.
    EXPECT_EQ(game.Settings().GetInt(PrefsName::SelectedLanguage, Globals::LangNotSelected), 0);
    // Runs every setter in the table, so the HasKey check below covers them all, and leaves each
    // property at its Changed value for the last loop.
    for (const StoredProperty& p : Properties()) {
        p.Set(p.Changed);
        EXPECT_NE(p.Key, PrefsName::SelectedLanguage);
    }
    EXPECT_FALSE(game.Settings().HasKey(PrefsName::SelectedLanguage));

    // The other direction: storing a language must leave all the properties as the loop above set
    // them.
    game.Settings().SetInt(PrefsName::SelectedLanguage, Globals::LangBritish);
    for (const StoredProperty& p : Properties()) EXPECT_EQ(p.Get(), p.Changed) << p.Name;
}

// ---- transient fields and service addresses --------------------------------------------------

TEST(GlobalsTransientFields, StartFromTheirLaunchValuesOnEveryRunAndAreNeverStored)
{
    GameHarness game;
    // Shared by the first launch and the restart, so both are held to the same values.
    const auto expectLaunchValues = [] {
        EXPECT_EQ(Globals::PopupType, "none");
        EXPECT_EQ(Globals::NextSceneForHelp, "");
        EXPECT_EQ(Globals::ToastMessage, "Test toast message");
        EXPECT_FALSE(Globals::IsWrongAnswer);
        EXPECT_EQ(Globals::KeyboardKeyWidth, 0);
        EXPECT_EQ(Globals::AnswerKeyWidth, 0);
        EXPECT_FALSE(Globals::IsGiftAvailableNow);
        EXPECT_EQ(Globals::RewardAdType, Globals::REWARD_AD_COINS);
        EXPECT_FALSE(Globals::IsRewardAdPending);
        EXPECT_EQ(Globals::ContinueForVideoCount, 0);
        EXPECT_EQ(Globals::ShopRewardAdCount, 0);
    };
    expectLaunchValues();

    // Each field is moved off its launch value, or the check after the restart would prove nothing
    // about it.
    Globals::PopupType = std::string(PopupTypes::NotEnoughCoins);
    Globals::NextSceneForHelp = "game";
    Globals::ToastMessage = "Wrong answer";
    Globals::IsWrongAnswer = true;
    Globals::KeyboardKeyWidth = 96;
    Globals::AnswerKeyWidth = 90;
    Globals::IsGiftAvailableNow = true;
    Globals::RewardAdType = Globals::REWARD_AD_SKIP;
    Globals::IsRewardAdPending = true;
    Globals::ContinueForVideoCount = 3;
    Globals::ShopRewardAdCount = 2;
    // A save with nothing changed does not count, so the count stays at 0 only if none of the
    // assignments above touched the store.
    game.Settings().Save();
    EXPECT_EQ(game.Settings().SaveCount(), 0) << "nothing of it reached the stored settings";

    // These are static fields that outlive a run within the process, so only a reset during the
    // launch can bring the old values back.
    game.Restart();
    expectLaunchValues();
}

TEST(GlobalsServiceAddresses, ComeFromTheCompiledInSettingsAtEveryLaunch)
{
    EXPECT_EQ(Globals::WebsiteUrl, ServiceConfig::WebsiteUrl) << "right before any launch reset";
    GameHarness game;
    Globals::SelfAdBannerUrl = "http://127.0.0.1:9/promo";  // a test pointing at its own server
    // The launch must undo the override above, as the address is never kept from one run to the
    // next.
    game.Restart();
    EXPECT_EQ(Globals::WebsiteUrl, ServiceConfig::WebsiteUrl);
    EXPECT_EQ(Globals::SelfAdBannerUrl, ServiceConfig::SelfAdBannerUrl);
    EXPECT_EQ(Globals::DeveloperPageUrl, ServiceConfig::DeveloperPageUrl);

    for (std::string_view url :
         {ServiceConfig::WebsiteUrl, ServiceConfig::SelfAdBannerUrl, ServiceConfig::DeveloperPageUrl})
        EXPECT_TRUE(url.starts_with("https://")) << url << " is an absolute secure address";
    // With a trailing slash, an appended "/name" would give a double slash in the address.
    EXPECT_FALSE(ServiceConfig::SelfAdBannerUrl.ends_with("/")) << "file names are appended after a slash";
    for (std::string_view id : {ServiceConfig::AdAppId, ServiceConfig::RewardAdUnitId, ServiceConfig::TestDeviceId})
        EXPECT_FALSE(id.empty());
}

}  // namespace
}  // namespace velkaro
