// A complete answer that is another real word of the level's letters (RECENT for CENTER): it is
// judged as any wrong answer (the flash and its sound, no coins, nothing stored, no event) and
// the top toast also says it is a word, but not twice in a row for the same word.
#include <ostream>

#include "game/GameplayFixture.h"
#include "state/ToastTexts.h"

namespace velkaro::testing {
namespace {

constexpr std::string_view ToastPath = "SceneGamePlay/TopToast";

class OtherWordTest : public GameplayTest {
protected:
    // Everything a wrong answer must leave as it was.
    struct Snapshot {
        int Coins, Level, Saves, Events, Notices;
        std::string Revealed;
        bool Unsaved, Finished, NextButton, Reward, SelfAd;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot Take()
    {
        return {Globals::TotalCoins(),
                Globals::CurrentLevel(),
                game.Settings().SaveCount(),
                static_cast<int>(game.Platform().RecordedAnalytics().Events().size()),
                static_cast<int>(game.Platform().RecordedNotifications().History().size()),
                Globals::RevealedPositions(),
                game.Settings().HasUnsavedChanges(),
                Controller().IsLevelFinished(),
                game.Active("SceneGamePlay/BtnNextQuestion"),
                game.Active("SceneGamePlay/RewardImage"),
                game.Active("SceneGamePlay/SelfAd")};
    }
    // Empties the slots and lets a flash and any toast run out.
    void StartAgain()
    {
        Controller().ResetAnswer();
        game.StepSeconds(7.0);
    }
    bool ToastShows(std::string_view word)
    {
        return game.Active(ToastPath) && game.Text(ToastPath) == OtherWordToast(word);
    }
};

struct OtherWordCase {
    int Level;
    int Language;
    const char* Answer;
    const char* Typed;
};

void PrintTo(const OtherWordCase& c, std::ostream* os)
{
    *os << c.Typed << " for " << c.Answer;
}

class OtherWordJudged : public OtherWordTest, public ::testing::WithParamInterface<OtherWordCase> {};

TEST_P(OtherWordJudged, FlashesAsAWrongAnswerChangesNothingAndSaysItIsAWord)
{
    const OtherWordCase c = GetParam();
    LaunchAt(c.Level, c.Language);
    ASSERT_EQ(Answer(), c.Answer);
    game.StepFrames(3);
    const Snapshot before = Take();
    const int wrongSounds = ClipPlays(Controller().SndWrongAnswer);

    Type(c.Typed);
    EXPECT_TRUE(Globals::IsWrongAnswer) << "the slots flash";
    EXPECT_EQ(ClipPlays(Controller().SndWrongAnswer), wrongSounds + 1);
    EXPECT_FALSE(game.Active("SceneGamePlay/AnswerKeyArea/ApproxAnswer"));
    EXPECT_TRUE(ToastShows(c.Typed)) << game.Text(ToastPath);
    EXPECT_EQ(game.Text(ToastPath), std::string(c.Typed) + " is a word, but not this one");
    game.StepFrames(3);
    EXPECT_EQ(Take(), before) << "no coins, nothing stored, no event, the level goes on";
}

INSTANTIATE_TEST_SUITE_P(Gameplay, OtherWordJudged,
                         ::testing::Values(OtherWordCase{14, Globals::LangAmerican, "CENTER", "RECENT"},
                                           OtherWordCase{14, Globals::LangBritish, "CENTRE", "RECENT"},
                                           OtherWordCase{3, Globals::LangAmerican, "DRIVE", "DIVER"},
                                           OtherWordCase{27, Globals::LangBritish, "KITCHEN", "THICKEN"},
                                           OtherWordCase{18, Globals::LangAmerican, "CASTLE", "CLEATS"}),
                         [](const ::testing::TestParamInfo<OtherWordCase>& info) {
                             return std::string(info.param.Answer) + "_" + info.param.Typed;
                         });

TEST_F(OtherWordTest, TheToastIsNotShownTwiceInARowForTheSameWord)
{
    LaunchAt(14);  // CENTER
    Type("RECENT");
    ASSERT_TRUE(ToastShows("RECENT"));
    StartAgain();
    ASSERT_FALSE(game.Active(ToastPath));

    Type("RECENT");
    EXPECT_TRUE(Globals::IsWrongAnswer) << "judged as before";
    EXPECT_FALSE(game.Active(ToastPath)) << "the same word again, straight after its toast";
    StartAgain();
    Type("TNCERE");  // gibberish of the same letters, all wrong: no toast
    EXPECT_FALSE(game.Active(ToastPath));
    StartAgain();
    Type("RECENT");
    EXPECT_FALSE(game.Active(ToastPath)) << "gibberish showed no toast in between";

    StartAgain();
    Type("CENTEZ");  // nearly right: its own toast
    ASSERT_EQ(game.Text(ToastPath), "Almost there...");
    StartAgain();
    Type("RECENT");
    EXPECT_TRUE(ToastShows("RECENT")) << "another toast came in between";
}

TEST_F(OtherWordTest, AnotherLevelsWordAndTheRightAnswerShowNoSuchToast)
{
    LaunchAt(1);    // CAMEL
    Type("DIVER");  // the other word of DRIVE, five letters too
    EXPECT_TRUE(Globals::IsWrongAnswer);
    EXPECT_FALSE(game.Active(ToastPath));
    StartAgain();
    Type("CAMEL");
    EXPECT_TRUE(Controller().IsLevelFinished());
    EXPECT_FALSE(game.Active(ToastPath));
}

TEST_F(OtherWordTest, AToastThatIsUpGivesWayToTheOtherWordsToast)
{
    LaunchAt(14);
    Type("CENTEZ");
    ASSERT_EQ(game.Text(ToastPath), "Almost there...");
    Controller().ResetAnswer();
    game.StepSeconds(1.0);
    Type("RECENT");
    EXPECT_TRUE(ToastShows("RECENT"));
    game.StepSeconds(5.0);
    EXPECT_TRUE(game.Active(ToastPath)) << "its full time from its own start";
    game.StepSeconds(1.5);
    EXPECT_FALSE(game.Active(ToastPath));
}

}  // namespace
}  // namespace velkaro::testing
