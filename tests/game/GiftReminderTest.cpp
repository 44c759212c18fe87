// The reminder of the next gift, through the real scene: where notices need the player's leave
// (a browser), the game asks in its own words a moment after a gift is opened, and only a Yes
// puts the platform's own question; "Not now" is remembered for good. Where notices need no leave,
// or the platform was answered already, nothing is asked. Scheduling notices never asks.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "rewards/GiftReminderPopup.h"
#include "state/Globals.h"
#include "support/GameHarness.h"

namespace velkaro::testing {
namespace {

using engine::NoticePermission;
namespace Key = engine::Key;

constexpr const char* Popup = "SceneDailyGift/PopupGiftReminder";
constexpr const char* Box = "SceneDailyGift/Stage/GiftBox";

// One player's install; each case of a table makes its own.
class Player {
public:
    // A player whose gift has been ready for a day, on a platform that answers `permission`.
    void Launch(NoticePermission permission)
    {
        game.Settings().SetString("lastGiftTime", "01-03-2026 09:00:00");
        game.Settings().SetInt("selectedLanguage", 1);
        game.Settings().Save();
        game.SetWallClock(2026, 3, 2, 10, 0, 0);
        game.Launch();
        Notices().SetPermission(permission);
        game.Step();
    }
    engine::RecordingNotifications& Notices() { return game.Platform().RecordedNotifications(); }
    // Opens the gift screen and the ready box there, and lets the coins be seen.
    void OpenGift(double thenSeconds = GiftReminderPopup::OfferDelaySeconds + 0.2)
    {
        game.Tap("SceneMenu/BtnDailyGift");
        game.Tap(Box);
        game.StepSeconds(thenSeconds);
    }
    // The next period's gift, from the menu: the clock moved past its end.
    void NextGift()
    {
        if (game.Active(Popup)) ADD_FAILURE() << "the popup is still up";
        game.Tap("SceneDailyGift/BtnBack");
        game.SetWallClock(2026, 3, 3, 10, 0, 0);
        game.StepSeconds(6.0);
        OpenGift();
    }
    bool Declined() { return game.Settings().GetInt("giftReminderDeclined", 0) == 1; }

    GameHarness game;
};

class GiftReminderTest : public ::testing::Test, public Player {};  // a session of one player

TEST(GiftReminder, OnlyAPlatformThatNeedsLeaveAndWasNotAnsweredIsAskedAfterTheGift)
{
    struct Case {
        NoticePermission Permission;
        bool Asked;
    };
    for (const Case c : {Case{NoticePermission::NotNeeded, false}, Case{NoticePermission::Granted, false},
                         Case{NoticePermission::Refused, false}, Case{NoticePermission::NotAsked, true}}) {
        SCOPED_TRACE(static_cast<int>(c.Permission));
        Player p;  // each case a new install
        auto& game = p.game;
        p.Launch(c.Permission);
        p.OpenGift(GiftReminderPopup::OfferDelaySeconds - 0.3);
        EXPECT_FALSE(game.Active(Popup)) << "not before the coins are seen";
        game.StepSeconds(0.5);
        EXPECT_EQ(game.Active(Popup), c.Asked);
        if (c.Asked) {
            EXPECT_EQ(game.Text(Popup + std::string("/Card/Title")), GiftReminderPopup::Question);
        }
        EXPECT_EQ(p.Notices().PermissionAsks(), 0) << "the platform's own question only after Yes";
        EXPECT_FALSE(p.Declined());
    }
}

TEST(GiftReminder, YesPutsThePlatformsQuestionOnceAndALaterGiftAsksOnlyIfItWasDismissed)
{
    struct Case {
        const char* What;
        NoticePermission Answer;  // what the platform's question comes back with
        bool AskedAgain;
    };
    for (const Case c :
         {Case{"allowed", NoticePermission::Granted, false}, Case{"refused", NoticePermission::Refused, false},
          Case{"dismissed", NoticePermission::NotAsked, true}}) {
        SCOPED_TRACE(c.What);
        Player p;
        auto& game = p.game;
        p.Launch(NoticePermission::NotAsked);
        p.Notices().SetPermissionAnswer(c.Answer);
        p.OpenGift();
        game.Tap(Popup + std::string("/Card/BtnYes"));
        EXPECT_FALSE(game.Active(Popup));
        EXPECT_EQ(p.Notices().PermissionAsks(), 1);
        EXPECT_FALSE(p.Declined()) << "a Yes is not remembered as a no";
        p.NextGift();
        EXPECT_EQ(game.Active(Popup), c.AskedAgain);
    }
}

TEST(GiftReminder, NotNowIsRememberedForGoodAndEscapeSaysItToo)
{
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Not now");
        Player p;
        auto& game = p.game;
        p.Launch(NoticePermission::NotAsked);
        p.OpenGift();
        ASSERT_TRUE(game.Active(Popup));
        if (byEscape) {
            game.PressKey(Key::Escape);
            game.Step();
            game.ReleaseKey(Key::Escape);
            game.Step();
        } else {
            game.Tap(Popup + std::string("/Card/BtnNotNow"));
        }
        EXPECT_FALSE(game.Active(Popup));
        EXPECT_TRUE(p.Declined());
        EXPECT_EQ(p.Notices().PermissionAsks(), 0);
        EXPECT_TRUE(game.Active("SceneDailyGift")) << "the gift screen stays";
        p.NextGift();
        EXPECT_FALSE(game.Active(Popup));

        game.Restart();
        p.Notices().SetPermission(NoticePermission::NotAsked);
        game.Step();
        game.SetWallClock(2026, 3, 4, 10, 0, 0);
        game.StepSeconds(6.0);
        p.OpenGift();
        EXPECT_FALSE(game.Active(Popup)) << "not after a restart either";
        EXPECT_EQ(p.Notices().PermissionAsks(), 0);
    }
}

TEST_F(GiftReminderTest, LeavingTheGiftScreenFirstLeavesTheQuestionForTheNextGift)
{
    Launch(NoticePermission::NotAsked);
    OpenGift(0.3);
    game.Tap("SceneDailyGift/BtnBack");
    game.StepSeconds(GiftReminderPopup::OfferDelaySeconds + 1.0);
    EXPECT_FALSE(game.Active(Popup));
    EXPECT_FALSE(Declined());
    game.SetWallClock(2026, 3, 3, 10, 0, 0);
    game.StepSeconds(6.0);
    OpenGift();
    EXPECT_TRUE(game.Active(Popup));
}

TEST_F(GiftReminderTest, SchedulingTheGamesNoticesNeverAsks)
{
    Launch(NoticePermission::NotAsked);
    game.Tap("SceneMenu/BtnPlay");
    game.StepSeconds(1.0);
    ASSERT_FALSE(Notices().Pending().empty()) << "the level's teaser is scheduled";
    EXPECT_EQ(Notices().PermissionAsks(), 0);
}

}  // namespace
}  // namespace velkaro::testing
