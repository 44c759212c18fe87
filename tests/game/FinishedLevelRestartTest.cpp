// A finished level stays finished across a restart: answered, answered on a fifth level (its
// bonus paid), answered at a milestone (its reward waiting) or solved (its price paid), then the
// game quits in order or is killed with SIGKILL before the player moves on. The next run shows
// the level finished (the answer in the slots, the next-level button or the reward popup), takes
// no entry, pays nothing twice, and moves on with Enter, with one level-complete report in all.
#include "game/GameplayFixture.h"

namespace velkaro::testing {
namespace {

enum class Ending { Quit, KillNine };
void PrintTo(Ending e, std::ostream* os)
{
    *os << (e == Ending::Quit ? "quit" : "kill -9");
}

struct RestartCase {
    const char* Name;
    int Level;
    bool Solve;               // solved for coins; else the answer is typed
    int CoinsFinished;        // the balance the finish left, from 30
    int CoinsMovedOn;         // after moving on
    bool RewardWaiting;       // the milestone's reward popup, until collected; else the next-level button
    int ReportsAfterRestart;  // level_complete sent by moving on (a solve reported itself before)
};

void PrintTo(const RestartCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FinishedLevelRestart : public GameplayTest,
                             public ::testing::WithParamInterface<std::tuple<RestartCase, Ending>> {
protected:
    void Finish(const RestartCase& c)
    {
        game.Settings().SetInt("coins", 30);
        LaunchAt(c.Level);
        if (c.Solve) {
            game.Tap("SceneGamePlay/AssistBar/BtnSolve");
            game.Tap("SceneGamePlay/Popup/Card/BtnYes");
        } else {
            Type(Answer());
        }
    }
    void OpenTheLevel()
    {
        game.Step();
        game.Tap("SceneMenu/BtnPlay");
        game.StepFrames(3);
    }
    std::vector<engine::AnalyticsEvent> Reports()
    {
        return game.Platform().RecordedAnalytics().EventsNamed("level_complete");
    }
    std::vector<std::string> AnswerLetters()
    {
        std::vector<std::string> out;
        for (char c : Answer()) out.emplace_back(1, c);
        return out;
    }
};

TEST_P(FinishedLevelRestart, ShowsTheLevelFinishedPaysNothingTwiceAndMovesOnWithEnter)
{
    const auto [c, ending] = GetParam();
    if (ending == Ending::Quit) {
        Finish(c);
        ASSERT_TRUE(Controller().IsLevelFinished());
        game.Restart();
    } else {
        ASSERT_EQ(game.PlayInChildThenKillNine([&] { Finish(c); }), SIGKILL);
        game.Launch();
    }
    OpenTheLevel();

    EXPECT_EQ(Globals::CurrentLevel(), c.Level);
    EXPECT_EQ(Globals::TotalCoins(), c.CoinsFinished);
    EXPECT_TRUE(Controller().IsLevelFinished());
    EXPECT_EQ(SlotTexts(), AnswerLetters()) << "the answer in the slots";
    EXPECT_EQ(game.Active("SceneGamePlay/PopupReward"), c.RewardWaiting);
    EXPECT_EQ(game.Active("SceneGamePlay/BtnNextQuestion"), !c.RewardWaiting);
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupRateUs")) << "the rate-us prompt belongs to the answer";
    EXPECT_EQ(ClipPlays(Controller().SndLevelCompleted), 0) << "nothing played again";

    Type(Answer());  // the word typed again, as a player who does not see it finished would
    Controller().Reveal();
    EXPECT_EQ(Globals::TotalCoins(), c.CoinsFinished) << "nothing paid or charged again";
    EXPECT_EQ(Globals::RevealedPositions(), "");
    EXPECT_TRUE(Reports().empty());

    game.TypeKey(engine::Key::Return);  // the next-level button, or Collect on the reward popup
    game.Step();
    EXPECT_EQ(Globals::CurrentLevel(), c.Level + 1);
    EXPECT_EQ(Globals::TotalCoins(), c.CoinsMovedOn);
    EXPECT_FALSE(Controller().IsLevelFinished()) << "the next level is played";
    EXPECT_EQ(game.Settings().GetString("levelFinished", "<absent>"), "");
    const auto reports = Reports();
    ASSERT_EQ(static_cast<int>(reports.size()), c.ReportsAfterRestart);
    if (!reports.empty()) {
        EXPECT_EQ(reports[0].Parameters[1], (engine::AnalyticsParameter{"level", c.Level}));
        EXPECT_EQ(reports[0].Parameters[5], (engine::AnalyticsParameter{"autoSolved", false}));
    }
}

const RestartCase kCases[] = {
    {"Answered", 12, false, 30, 30, false, 1},
    {"FifthLevel", 15, false, 35, 35, false, 1},
    {"Milestone", 25, false, 30, 50, true, 1},
    {"Solved", 12, true, 10, 10, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Gameplay, FinishedLevelRestart,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Ending::Quit, Ending::KillNine)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) == Ending::Quit ? "_Quit" : "_KillNine");
                         });

// What the finish is stored as, and what a stored value finishes: only its own level, and
// nothing for a value the game cannot read.
TEST(FinishedLevelStored, FinishesOnlyItsOwnLevel)
{
    const struct {
        const char* Stored;
        bool Finished;
    } cases[] = {
        {"12 answered", true}, {"12 solved", true}, {"11 answered", false}, {"12 reward x", false},
        {"12", false},         {"answered", false}, {"-12 solved", false},  {"", false},
    };
    for (const auto& s : cases) {
        SCOPED_TRACE(s.Stored);
        GameHarness run;
        run.Settings().SetString("levelFinished", s.Stored);
        run.Settings().SetInt("currentLevel", 12);
        run.Settings().SetInt("selectedLanguage", 1);
        run.Launch();
        run.Step();
        run.Tap("SceneMenu/BtnPlay");
        run.StepFrames(3);
        EXPECT_EQ(GamePlayHandler::Instance->IsLevelFinished(), s.Finished);
        EXPECT_EQ(run.Active("SceneGamePlay/BtnNextQuestion"), s.Finished);
        const bool unreadable = std::string(s.Stored) != "" && std::string(s.Stored) != "11 answered" && !s.Finished;
        EXPECT_EQ(run.Log().Contains(engine::LogLevel::Error, "is not understood"), unreadable);
    }
}

TEST_F(GameplayTest, AFinishIsStoredInTheSaveThatPaysForIt)
{
    game.Settings().SetInt("coins", 30);
    LaunchAt(15);
    const int savesBefore = game.Settings().SaveCount();
    Type(Answer());
    EXPECT_EQ(game.Settings().GetString("levelFinished", ""), "15 answered");
    EXPECT_EQ(game.Settings().GetInt("coins", 0), 35);
    EXPECT_EQ(game.Settings().SaveCount(), savesBefore + 1) << "the bonus and the finish in one save";
}

}  // namespace
}  // namespace velkaro::testing
