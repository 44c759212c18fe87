// What a finished level reports (the level-complete event) and the teaser notice that each
// level shown schedules in place of the one before.
#include "game/GameplayFixture.h"
#include "services/NotificationsHandler.h"

namespace velkaro::testing {
namespace {

using engine::AnalyticsParameter;
using engine::AnalyticsValue;

// The tests read what the game hands to the recorded analytics and notification services. Leaving
// a level through the next button or the reward popup sends one event, before the level number
// advances and the popup's coins are paid. Laying out the next level then cancels the teaser whose
// id is kept in Globals and schedules a new one. Keys and Value take an event apart so that names,
// order and contents can be checked separately.
std::vector<std::string> Keys(const engine::AnalyticsEvent& e)
{
    std::vector<std::string> keys;
    for (const auto& p : e.Parameters) keys.push_back(p.Key);
    return keys;
}

// A missing key gives a marker text instead of an error, so the comparison in the test fails and
// shows what was absent.
AnalyticsValue Value(const engine::AnalyticsEvent& e, const std::string& key)
{
    for (const auto& p : e.Parameters)
        if (p.Key == key) return p.Value;
    return std::string("<missing>");
}

TEST_F(GameplayTest, ATypedLevelWithTheClueAndTwoRevealsReportsThemAll)
{
    game.Settings().SetInt("hintTakenForLevel", 12);
    game.Settings().SetString("revealedPos", "0 3");
    LaunchAt(12);
    std::string rest = Answer();
    // The later position goes first. Erasing position 0 first would shift the letters, and
    // position 3 would then name the wrong one.
    rest.erase(3, 1);
    rest.erase(0, 1);
    Type(rest);
    ASSERT_TRUE(game.Active("SceneGamePlay/BtnNextQuestion"));
    game.Tap("SceneGamePlay/BtnNextQuestion");

    auto events = game.Platform().RecordedAnalytics().EventsNamed("level_complete");
    ASSERT_EQ(events.size(), 1u);
    // ElementsAre also fixes the order of the parameters, so moving one in the event breaks this
    // check.
    EXPECT_THAT(Keys(events[0]), ::testing::ElementsAre("level_index", "level", "timeTaken", "hintsUsed", "revealsUsed",
                                                        "autoSolved", "skipped", "totalCoins"));
    EXPECT_EQ(Value(events[0], "level_index"), AnalyticsValue(12));
    EXPECT_EQ(Value(events[0], "level"), AnalyticsValue(12));
    EXPECT_EQ(Value(events[0], "hintsUsed"), AnalyticsValue(1));
    EXPECT_EQ(Value(events[0], "revealsUsed"), AnalyticsValue(2));
    EXPECT_EQ(Value(events[0], "autoSolved"), AnalyticsValue(false));
    EXPECT_EQ(Value(events[0], "skipped"), AnalyticsValue(false));
    // These are the 30 coins of a new game, as level 12 pays nothing.
    EXPECT_EQ(Value(events[0], "totalCoins"), AnalyticsValue(30));
}

TEST_F(GameplayTest, TheTimeTakenIsTheLevelsTimeRoundedHalfToEven)
{
    LaunchAt(3);
    struct Case {
        double Seconds;
        int Reported;
    };
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 0.5 gives 0. The
    // values 2.49 and 2.51 show that anything off the half goes to the nearer second.
    for (Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{0.5, 0}, Case{2.49, 2}, Case{2.51, 3}, Case{61.0, 61}}) {
        game.Platform().RecordedAnalytics().Clear();
        // The previous round's button call advanced the level, so it is set back before the
        // layout.
        Globals::SetCurrentLevel(3);
        Controller().ShowNextQuestion();  // the level's stopwatch starts here
        // The clock is moved directly and no frame runs, so no frame time is added that could push
        // a value off the half.
        game.Platform().Clock().Advance(c.Seconds);
        Controller().HandleNextButtonClick();
        auto events = game.Platform().RecordedAnalytics().EventsNamed("level_complete");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(Value(events[0], "timeTaken"), AnalyticsValue(c.Reported)) << c.Seconds << " s";
    }
}

TEST_F(GameplayTest, TheRewardPopupReportsTheLevelBeforeItAdvances)
{
    LaunchAt(25);
    Type(Answer());
    game.Tap("SceneGamePlay/PopupRateUs/Card/BtnLater");
    game.Tap("SceneGamePlay/PopupReward/Card/BtnCollect");
    auto events = game.Platform().RecordedAnalytics().EventsNamed("level_complete");
    // One event in total means that the right answer and the collected reward do not each report
    // the level.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Value(events[0], "level"), AnalyticsValue(25));
    EXPECT_EQ(Value(events[0], "totalCoins"), AnalyticsValue(30)) << "sent before the 20 coins are paid";
}

TEST_F(GameplayTest, AFailingAnalyticsServiceIsLoggedAndTheNextLevelIsStillSetUp)
{
    LaunchAt(3);
    // The failure is set up before the level is finished, so it strikes inside the button's
    // handler, between the end of one level and the layout of the next.
    game.Platform().RecordedAnalytics().FailEvent("level_complete", "service unavailable");
    Type(Answer());
    game.Tap("SceneGamePlay/BtnNextQuestion");
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "Error in sending event: service unavailable"));
    EXPECT_EQ(Globals::CurrentLevel(), 4);
    EXPECT_EQ(Answer(), "SHIRT");
    EXPECT_EQ(Controller().AnswerKeys().size(), 5u);
}

// ---- the level teaser ------------------------------------------------------------------------

TEST_F(GameplayTest, EachLevelShownReplacesTheTeaserDueThreeHoursLater)
{
    game.SetWallClock(2026, 12, 23, 10, 0, 0);
    LaunchAt(12);
    auto& notices = game.Platform().RecordedNotifications();
    ASSERT_EQ(notices.CancelRequests().size(), 1u);
    EXPECT_EQ(notices.CancelRequests()[0], -1) << "the first teaser ever cancels -1";
    // The id is kept, because the next level's teaser has to cancel exactly this one.
    const int first = Globals::LevelNotificatoinId();
    ASSERT_EQ(notices.Pending().size(), 1u);
    EXPECT_EQ(notices.Pending()[0].Notice.Id, first);

    // A minute passes, so the second teaser falls due at a different time from the first.
    game.StepSeconds(60.0, 0.5);
    Type(Answer());
    game.Tap("SceneGamePlay/BtnNextQuestion");
    const engine::LocalDateTime shown = game.Platform().Clock().Now();
    auto pending = notices.Pending();
    ASSERT_EQ(pending.size(), 1u);
    const std::string answer = Answer();
    // Two letters are given away, and the three stars are fixed: the six-letter SQUINT gets three
    // as well.
    EXPECT_EQ(pending[0].Notice.Message, "Level 13: It starts with " + answer.substr(0, 2) + "***");
    EXPECT_EQ(pending[0].Notice.Title, "Velkaro");
    // 10800 seconds are three hours, counted from the moment the new level is shown.
    EXPECT_EQ(pending[0].Due, shown.AddSeconds(10800));
    EXPECT_EQ(notices.CancelRequests().back(), first);
    // The new id replaces the old one in Globals, ready for the next level to cancel.
    EXPECT_EQ(Globals::LevelNotificatoinId(), pending[0].Notice.Id);
}

TEST_F(GameplayTest, AfterTheLastLevelNoTeaserReplacesLevel140s)
{
    // With the milestone at 125 already paid, the right answer brings the next button and not the
    // reward popup.
    game.Settings().SetInt("bonusGivenOnLevel", 125);
    LaunchAt(140);
    auto& notices = game.Platform().RecordedNotifications();
    // The history size is compared as well as the pending list, which on its own would miss a
    // notice that was scheduled and cancelled again.
    const size_t scheduled = notices.History().size();
    ASSERT_EQ(notices.Pending().size(), 1u);
    EXPECT_EQ(notices.Pending()[0].Notice.Message, "Level 140: It starts with SQ***");
    Type(Answer());
    game.Tap("SceneGamePlay/BtnNextQuestion");
    ASSERT_TRUE(game.Active("SceneAllLevelsCompleted"));
    EXPECT_EQ(notices.History().size(), scheduled);
    ASSERT_EQ(notices.Pending().size(), 1u);
    // The old teaser is still waiting, so reaching the ending did not cancel it either.
    EXPECT_EQ(notices.Pending()[0].Notice.Message, "Level 140: It starts with SQ***");
}

}  // namespace
}  // namespace velkaro::testing
