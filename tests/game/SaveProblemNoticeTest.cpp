// When the settings cannot be saved (a full disk, a read-only file) the game plays on from
// memory and tells the player so once, over whatever screen is up; the change waits in memory
// and is saved with the next one that succeeds.
#include <gmock/gmock.h>

#include <stdexcept>

#include "screens/SaveProblemNotice.h"
#include "state/Globals.h"
#include "support/GameHarness.h"

namespace velkaro::testing {
namespace {

// A store whose saves fail while `Failing` is set, as a full disk makes them fail.
class FlakyStore : public engine::SettingsStore {
public:
    bool Failing = false;
    std::vector<std::string> Saved;  // the keys of every save that went through, in order

protected:
    void Persist(const std::vector<Change>& changes) override
    {
        if (Failing) throw std::runtime_error("database or disk is full");
        for (const Change& c : changes) Saved.push_back(c.Key);
    }
};

class SaveNoticeTest : public ::testing::Test {
protected:
    SaveNoticeTest()
    {
        auto owned = std::make_unique<FlakyStore>();
        store = owned.get();
        game.Platform().ReplaceSettings(std::move(owned));
        store->SetInt("selectedLanguage", Globals::LangAmerican);
        game.Launch();
        game.Step();
    }
    bool Shown() { return game.Active("SaveNotice/Card"); }

    FlakyStore* store = nullptr;
    GameHarness game;
};

TEST_F(SaveNoticeTest, AFailedSaveIsToldOnceOverTheScreenAndPlayGoesOnFromMemory)
{
    game.StepSeconds(1.0);
    EXPECT_FALSE(Shown()) << "nothing to tell while saves go through";

    store->Failing = true;
    game.Tap("SceneMenu/BtnDarkTheme");
    EXPECT_TRUE(Globals::IsDarkTheme()) << "the change holds in memory";
    game.Step();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(game.Text("SaveNotice/Card/Title"), "Your progress can't be saved right now");
    EXPECT_EQ(game.Text("SaveNotice/Card/Detail"), "Keep playing: the game saves it as soon as it can");
    game.StepSeconds(SaveProblemNotice::ShowSeconds + SaveProblemNotice::HideSeconds + 0.2);
    EXPECT_FALSE(Shown()) << "it goes away by itself";

    game.Tap("SceneMenu/BtnLightTheme");  // fails again: the log has it, the player was told
    game.StepSeconds(1.0);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(game.Log().Count(engine::LogLevel::Error, "The settings could not be saved"), 1);

    store->Failing = false;
    game.Tap("SceneMenu/BtnDarkTheme");
    EXPECT_THAT(store->Saved, ::testing::Contains("themeMode"));
    EXPECT_FALSE(store->SaveFailing());
    game.StepSeconds(1.0);
    EXPECT_FALSE(Shown()) << "once a run, even after saves work again";
}

// A start that finds it cannot save (a full disk, a read-only folder) says so at once, before
// the player has changed anything.
TEST(SaveNoticeAtStart, AStartThatCannotSaveIsToldAtOnce)
{
    GameHarness game;
    auto store = std::make_unique<FlakyStore>();
    store->Failing = true;
    store->SavingUnavailable("No space left on device");
    game.Platform().ReplaceSettings(std::move(store));
    game.Launch();
    game.Step();
    EXPECT_TRUE(game.Active("SaveNotice/Card"));
}

TEST_F(SaveNoticeTest, ItShowsOverTheGameplayScreenToo)
{
    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(3);
    ASSERT_TRUE(game.Active("SceneGamePlay"));
    store->Failing = true;
    Globals::SetTotalCoins(31);  // any change the game saves
    game.Step();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(game.Active("SceneGamePlay")) << "and the screen stays as it is";
}

}  // namespace
}  // namespace velkaro::testing
