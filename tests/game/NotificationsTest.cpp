// The level teaser and the gift notice as the notification scheduler receives them: every value
// of each notice, the one pending teaser replaced by the next, and its id kept in the settings.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/Random.h"
#include "services/NotificationsHandler.h"
#include "state/Globals.h"
#include "support/GameHarness.h"

namespace velkaro {
namespace {

using engine::LocalDateTime;
using engine::Notification;
using engine::SmallIcon;

// Fixes the wall clock at 10:00 on the 5th and lets each test schedule notices against the
// recording scheduler. Due times can then be worked out by hand: three hours on is 13:00, eight
// hours on is 18:00. The id of the pending teaser lives in the settings, so one call to ShowLevel
// affects which notice the next one cancels.
class Notices : public ::testing::Test {
protected:
    Notices() { game.SetWallClock(2026, 3, 5, 10, 0, 0); }
    engine::RecordingNotifications& Scheduler() { return game.Platform().RecordedNotifications(); }
    // Builds a time in the same month as the fixture's clock. The result is dereferenced
    // unchecked, so pass only a day, hour and minute that exist.
    LocalDateTime At(int day, int hour, int minute = 0)
    {
        return *LocalDateTime::FromCivil(2026, 3, day, hour, minute, 0);
    }
    // The level must be set first: the handler receives only the answer and takes the number in
    // its message from Globals.
    void ShowLevel(int level, std::string_view answer)
    {
        Globals::SetCurrentLevel(level);
        NotificationsHandler::SetNewLevelNotification(answer);
    }
    testing::GameHarness game;
};

// The message ends in three asterisks whatever the length of the answer, so it does not give the
// length away: the two-letter OX and the eight-letter ZEPPELIN both get three.
TEST(TeaserMessage, NamesTheLevelAndTheFirstTwoLettersOfTheAnswer)
{
    struct Case {
        int level;
        const char* answer;
        const char* message;
    } cases[] = {
        {12, "CAMEL", "Level 12: It starts with CA***"},
        {1, "APPLE", "Level 1: It starts with AP***"},
        {140, "ZEPPELIN", "Level 140: It starts with ZE***"},
        {9, "OX", "Level 9: It starts with OX***"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotificationsHandler::LevelTeaserMessage(c.level, c.answer), c.message) << c.answer;
}

// A short answer still gives a message built from the letters there are, one for A and none for an
// empty answer, and each such call logs one error.
TEST(TeaserMessage, AnAnswerTooShortIsLoggedAndNeverReadPastItsEnd)
{
    auto log = std::make_shared<engine::CapturingLogSink>();
    engine::Log::AddSink(log);
    EXPECT_EQ(NotificationsHandler::LevelTeaserMessage(4, "A"), "Level 4: It starts with A***");
    EXPECT_EQ(NotificationsHandler::LevelTeaserMessage(5, ""), "Level 5: It starts with ***");
    // Log sinks outlive the test unless removed, so this one is taken out before the count. The
    // shared pointer keeps its captured lines readable.
    engine::Log::RemoveSink(log);
    EXPECT_EQ(log->Count(engine::LogLevel::Error, "fewer than two letters"), 2);
}

TEST_F(Notices, TheLevelTeaserCarriesEveryValueOfItsKind)
{
    game.Engine().Rand().Seed(777);
    // A second generator with the same seed repeats the engine's draws. The ids match only if the
    // id is the first value drawn after seeding; a new draw placed ahead of it would break this
    // test.
    engine::Random sameDraws(777);
    ShowLevel(12, "CAMEL");

    const auto pending = Scheduler().Pending();
    ASSERT_EQ(pending.size(), 1u);
    const auto& [n, due] = pending.front();
    EXPECT_EQ(n.Id, sameDraws.Range(0, INT_MAX));  // drawn from the engine's generator
    // Three hours in seconds, 3 * 3600, which takes the fixture's 10:00 to the 13:00 checked next.
    EXPECT_EQ(n.DelaySeconds, 10800.0);
    EXPECT_EQ(due, At(5, 13));
    EXPECT_EQ(n.Title, "Velkaro");
    EXPECT_EQ(n.Message, "Level 12: It starts with CA***");
    EXPECT_EQ(n.Ticker, "Ticker");
    EXPECT_FALSE(n.Sound);
    EXPECT_FALSE(n.Vibrate);
    EXPECT_TRUE(n.Light);
    EXPECT_EQ(n.Icon, SmallIcon::Heart);
    EXPECT_EQ(n.IconColor, (engine::Color{0.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(n.LargeIcon, "app_icon");
}

TEST_F(Notices, TheFirstTeaserEverCancelsMinusOneAndStoresItsId)
{
    ShowLevel(1, "APPLE");
    // The cancel request goes out even when no teaser was stored, and -1 is the id read in that
    // case.
    EXPECT_EQ(Scheduler().CancelRequests(), std::vector<int>{-1});
    ASSERT_EQ(Scheduler().History().size(), 1u);
    const int id = Scheduler().History().front().Notice.Id;
    EXPECT_EQ(Globals::LevelNotificatoinId(), id);
    // Reads the setting by its literal key, so renaming the key fails here; installed games would
    // otherwise lose track of their pending teaser.
    EXPECT_EQ(game.Settings().GetInt("levelNotificationId", -1), id);
    EXPECT_FALSE(game.Settings().HasUnsavedChanges());  // stored at once
}

TEST_F(Notices, ALaterLevelLeavesOnlyItsOwnTeaserDueThreeHoursAfterItWasShown)
{
    ShowLevel(12, "CAMEL");
    // Kept now, because showing the next level overwrites the stored id.
    const int first = Globals::LevelNotificatoinId();
    // Still before the first teaser's 13:00, so that one is pending and has to be cancelled, not
    // merely out of date. The new one is due at 11:20 plus three hours, 14:20.
    game.SetWallClock(2026, 3, 5, 11, 20, 0);
    ShowLevel(13, "GIRAFFE");

    EXPECT_EQ(Scheduler().CancelRequests(), (std::vector<int>{-1, first}));
    const auto pending = Scheduler().Pending();
    ASSERT_EQ(pending.size(), 1u);
    const auto& [n, due] = pending.front();
    EXPECT_EQ(n.Message, "Level 13: It starts with GI***");
    EXPECT_EQ(due, At(5, 14, 20));
    EXPECT_EQ(Globals::LevelNotificatoinId(), n.Id);
}

TEST_F(Notices, ATeaserStoredByAnEarlierRunIsTheOneCancelled)
{
    // Stands in for the id an earlier run left behind; the handler must take it from the settings
    // and not from memory.
    game.Settings().SetInt("levelNotificationId", 424242);
    ShowLevel(30, "HARBOUR");
    EXPECT_EQ(Scheduler().CancelRequests(), std::vector<int>{424242});
}

TEST_F(Notices, TheGiftNoticeComesWhenTheNextGiftIsReadyAndLeavesTheTeaserAlone)
{
    ShowLevel(12, "CAMEL");
    const int teaser = Globals::LevelNotificatoinId();
    // Showing the level has already made one cancel request, so the test compares against this
    // count and not against zero.
    const size_t cancels = Scheduler().CancelRequests().size();
    NotificationsHandler::SetFreeGiftNotification();

    ASSERT_EQ(Scheduler().History().size(), 2u);
    const auto& [n, due] = Scheduler().History().back();
    EXPECT_EQ(due, At(5, 18));  // opened at 10:00, ready at 18:00
    EXPECT_EQ(n.DelaySeconds, 8 * 3600.0);
    EXPECT_EQ(n.Title, "Velkaro");
    EXPECT_EQ(n.Message, "Your FREE gift is ready.");
    EXPECT_EQ(n.Ticker, "Your FREE gift is ready.");
    EXPECT_TRUE(n.Sound);
    EXPECT_TRUE(n.Vibrate);
    EXPECT_TRUE(n.Light);
    EXPECT_EQ(n.Icon, SmallIcon::Bell);
    EXPECT_EQ(n.IconColor, (engine::Color{1.0f, 0.3f, 0.15f, 1.0f}));
    EXPECT_EQ(n.LargeIcon, "");

    EXPECT_EQ(Scheduler().CancelRequests().size(), cancels);  // nothing cancelled
    EXPECT_EQ(Globals::LevelNotificatoinId(), teaser);        // and nothing stored
    EXPECT_EQ(Scheduler().Pending().size(), 2u);
}

TEST_F(Notices, EachOpenedGiftAddsItsOwnNotice)
{
    NotificationsHandler::SetFreeGiftNotification();
    // Later than the first notice's 18:00. Moving the clock does not take that notice off the
    // pending list, so both are counted below.
    game.SetWallClock(2026, 3, 5, 18, 30, 0);
    NotificationsHandler::SetFreeGiftNotification();
    ASSERT_EQ(Scheduler().Pending().size(), 2u);
    EXPECT_NE(Scheduler().History()[0].Notice.Id, Scheduler().History()[1].Notice.Id);
    // 18:30 plus eight hours passes midnight, giving 02:30 on the 6th.
    EXPECT_EQ(Scheduler().History()[1].Due, At(6, 2, 30));
    EXPECT_TRUE(Scheduler().CancelRequests().empty());
}

}  // namespace
}  // namespace velkaro
