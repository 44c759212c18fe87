// A start on a damaged settings file: the game goes on from what the store recovered, and tells
// the player so at once, over the first screen, in a player's words: the level and the coins
// that came back (or that they could not), and where the damaged file is kept. Through the real
// scene with the real SQLite store and a file damaged on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/desktop/store/SqliteSettingsStore.h"
#include "screens/RecoveredProgressNotice.h"
#include "state/Globals.h"
#include "support/GameHarness.h"

namespace velkaro::testing {
namespace {

namespace fs = std::filesystem;
using Recovery = engine::SettingsStore::Recovery;

TEST(RecoveredProgressWording, SaysWhatCameBackOfTheLevelAndTheCoins)
{
    const std::string kept = "settings.db.damaged-20260305-101500";
    const struct {
        std::vector<std::string> keys;
        int level, coins;
        const char* says;
    } cases[] = {
        {{"coins", "currentLevel", "themeMode"}, 37, 120, "Level 37 and 120 coins were recovered."},
        {{"coins", "currentLevel"}, 141, 1, "All 140 levels and 1 coin were recovered."},
        {{"currentLevel"}, 12, 30, "Level 12 was recovered; your coins could not be."},
        {{"currentLevel"}, 141, 30, "All 140 levels were recovered; your coins could not be."},
        {{"coins", "selectedLanguage"}, 1, 75, "75 coins were recovered; your level could not be."},
        {{"themeMode", "isSoundOn"}, 1, 30, "Your level and coins could not be recovered."},
        {{}, 1, 30, "It could not be recovered."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecoveredProgressNotice::Wording(Recovery{c.keys, kept}, c.level, c.coins), c.says) << c.says;
    EXPECT_EQ(RecoveredProgressNotice::KeptAsWording(Recovery{{}, kept}),
              "The damaged file is kept as settings.db.damaged-20260305-101500.");
    EXPECT_EQ(RecoveredProgressNotice::KeptAsWording(Recovery{{}, ""}),
              "The damaged file could not be moved aside; it is left as it is.");
}

class DamagedStart : public ::testing::Test {
protected:
    fs::path File() const { return game.DataFolder() / "settings.db"; }
    // The player's progress as the game saved it, then the file damaged on disk, then a start.
    void StartAfter(const std::function<void(std::string&)>& damage)
    {
        game.Settings().SetInt("coins", 120);
        game.Settings().SetInt("currentLevel", 37);
        game.Settings().SetInt("selectedLanguage", Globals::LangAmerican);
        game.Settings().SetInt("themeMode", 1);
        game.Settings().Save();
        game.Platform().ReplaceSettings(std::make_unique<engine::MemorySettingsStore>());  // the file is closed
        std::string bytes;
        {
            std::ifstream in(File(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        damage(bytes);
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
        game.Platform().ReplaceSettings(engine::SqliteSettingsStore::Open(File()));
        game.Launch();
        game.Step();
    }
    bool Shown() { return game.Active("RecoveredNotice/Popup"); }
    std::string Message() { return game.Text("RecoveredNotice/Popup/Card/Message"); }
    std::string KeptAs() { return game.Text("RecoveredNotice/Popup/Card/KeptAs"); }

    GameHarness game;
};

TEST_F(DamagedStart, TheRecoveredLevelAndCoinsAreToldOverTheMenuAndPlayed)
{
    StartAfter([](std::string& bytes) {  // the first page (the schema) destroyed
        std::fill(bytes.begin() + 100, bytes.begin() + 4096, '\x5A');
    });
    ASSERT_TRUE(Shown());
    EXPECT_EQ(game.Text("RecoveredNotice/Popup/Card/Title"), "Your saved progress was damaged");
    EXPECT_EQ(Message(), "Level 37 and 120 coins were recovered.");
    EXPECT_TRUE(KeptAs().starts_with("The damaged file is kept as settings.db.damaged-")) << KeptAs();
    EXPECT_TRUE(game.Active("SceneMenu"));
    EXPECT_TRUE(Globals::IsDarkTheme()) << "the recovered theme is played";

    game.Tap("SceneMenu/BtnPlay");  // beneath the popup: taps stop at its backdrop
    EXPECT_TRUE(game.Active("SceneMenu"));
    game.TypeKey(engine::Key::Return);  // the popup owns the keys: Enter is its Continue
    game.Step();
    EXPECT_FALSE(Shown());

    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(3);
    EXPECT_TRUE(game.Active("SceneGamePlay")) << "the spelling was recovered too: no choice asked";
    EXPECT_EQ(Globals::CurrentLevel(), 37);
    EXPECT_EQ(Globals::TotalCoins(), 120);
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "The player is told: Your saved progress was damaged."));
}

TEST_F(DamagedStart, NothingRecoveredIsSaidTooAndANewGameBegins)
{
    StartAfter([](std::string& bytes) { bytes.assign(bytes.size(), 'G'); });
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Message(), "It could not be recovered.");
    EXPECT_TRUE(KeptAs().starts_with("The damaged file is kept as settings.db.damaged-"));
    game.Tap("RecoveredNotice/Popup/Card/BtnContinue");
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Globals::CurrentLevel(), 1);
    EXPECT_EQ(Globals::TotalCoins(), Globals::DefaultCoins);
}

TEST_F(DamagedStart, ASoundFileShowsNothingAndTheNoticeComesOnlyOnce)
{
    StartAfter([](std::string&) {});
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(game.Settings().Recovered());
}

TEST_F(DamagedStart, ARestartAfterARecoveryShowsNothingMore)
{
    StartAfter([](std::string& bytes) { std::fill(bytes.begin() + 100, bytes.begin() + 4096, '\0'); });
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Message(), "Level 37 and 120 coins were recovered.");
    game.Restart();
    game.Step();
    EXPECT_FALSE(Shown()) << "the fresh file holds what was recovered";
    EXPECT_EQ(Globals::CurrentLevel(), 37);
}

}  // namespace
}  // namespace velkaro::testing
