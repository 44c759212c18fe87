// The daily gift through the real scene: the gift clock that stamps a new player's first start
// and raises the ready flag, the gift screen's countdown and the opening of the box, the menu's
// ready indicator, and the menu's back key. The wall clock is moved as a player's device would.
#include <gmock/gmock.h>

#include <set>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "rewards/DailyGiftHandler.h"
#include "state/Globals.h"
#include "support/GameHarness.h"

namespace velkaro::testing {
namespace {

namespace Key = engine::Key;
using engine::LocalDateTime;

// Scene nodes the tests tap or read, by path. The star and the coin container trade places when
// the box is opened: a closed box shows the star, an opened one the container with the amount won.
constexpr const char* Box = "SceneDailyGift/Stage/GiftBox";
constexpr const char* TimeLeft = "SceneDailyGift/TimeLeft";
constexpr const char* Caption = "SceneDailyGift/TextNextGiftIn";
constexpr const char* CoinContainer = "SceneDailyGift/Stage/GiftCoinContainer";
constexpr const char* Star = "SceneDailyGift/Stage/RotatingStarAnimation";

// Builds a whole-second time for SetWall. The result is dereferenced without a check, so the
// arguments must name a date and time that exist; a fraction is added afterwards, as in 17:59:58
// plus 0.5 s.
LocalDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return *LocalDateTime::FromCivil(year, month, day, hour, minute, second);
}

// Holds a game that is not launched yet, so that a test can first store a gift time or set the
// clock. A player starts with 30 coins and a gift adds 5 to 10, which is where the bounds 35 and
// 40 in the checks come from.
class GiftTest : public ::testing::Test {
protected:
    // Stores the start of the current period (as the game writes it) before the launch.
    void StoreGiftTime(const std::string& text)
    {
        // The key and the dd-MM-yyyy HH:mm:ss pattern must be those the game reads at start-up;
        // text in another form takes the path of an unreadable time instead.
        game.Settings().SetString("lastGiftTime", text);
        game.Settings().Save();
    }
    // Launches and runs the first frame, in which the start hooks (the gift clock) run.
    void Launch()
    {
        game.Launch();
        game.Step();
    }
    // Runs no frame, so the game's routines notice the new time only at a later step or tap.
    void SetWall(const LocalDateTime& t) { game.Platform().Clock().SetWall(t); }
    LocalDateTime Wall() { return game.Platform().Clock().Now(); }
    // Taps a button of the menu, so the menu must be showing. A test already on the gift screen
    // has to call BackToMenu first.
    void OpenGiftScreen() { game.Tap("SceneMenu/BtnDailyGift"); }
    void BackToMenu() { game.Tap("SceneDailyGift/BtnBack"); }
    std::string Countdown() { return game.Text(TimeLeft); }
    int Coins() { return Globals::TotalCoins(); }
    std::vector<engine::AnalyticsEvent> GiftEvents()
    {
        return game.Platform().RecordedAnalytics().EventsNamed("giftOpened");
    }
    // Picks the gift's notices out of the whole history by their exact message, so other
    // notifications do not disturb the counts. A change to the wording in the game has to be made
    // here too.
    std::vector<engine::RecordingNotifications::Scheduled> GiftNotices()
    {
        std::vector<engine::RecordingNotifications::Scheduled> out;
        for (const auto& s : game.Platform().RecordedNotifications().History())
            if (s.Notice.Message == "Your FREE gift is ready.") out.push_back(s);
        return out;
    }
    int CoinSoundPlays()
    {
        return static_cast<int>(game.Platform().RecordedAudio().PlaysOf("SndCoinsReceived").size());
    }
    engine::Dissolve& BoxDissolve() { return *game.N(Box).Get<engine::Dissolve>(); }
    // Needs all three nodes to agree: the ready mark and the star on with the unopened box off, or
    // the reverse. Indicates(false) is therefore not the same as !Indicates(true), because a
    // half-switched menu fails both.
    bool Indicates(bool ready)
    {
        return game.Active("SceneMenu/BtnDailyGift/GiftReady") == ready &&
               game.Active("SceneMenu/BtnDailyGift/RotatingStar") == ready &&
               game.Active("SceneMenu/BtnDailyGift/GiftBoxUnopened") == !ready;
    }

    GameHarness game;
};

// ---- the countdown's text --------------------------------------------------------------------

struct CountdownCase {
    double Seconds;
    const char* Text;
};

// CountdownText is checked as a pure function, without a scene. Fractions are cut off, never
// rounded up, and whole days are dropped from the hours.
TEST(GiftCountdownText, ShowsTheHoursOfADayAndWholeMinutesAndSeconds)
{
    // For 100 h and 61 s, 100 modulo 24 leaves 4 hours and 61 s make 1 minute and 1 second, hence
    // "04 : 01 : 01". A full 24 h shows as zero, while half a second less shows 23 : 59 : 59.
    const CountdownCase cases[] = {
        {8 * 3600.0, "08 : 00 : 00"},
        {8 * 3600.0 - 0.001, "07 : 59 : 59"},
        {7 * 3600.0 + 5 * 60 + 9, "07 : 05 : 09"},
        {30 * 3600.0 + 10 * 60, "06 : 10 : 00"},
        {24 * 3600.0, "00 : 00 : 00"},
        {24 * 3600.0 - 0.5, "23 : 59 : 59"},
        {100 * 3600.0 + 61, "04 : 01 : 01"},
        {1.999, "00 : 00 : 01"},
        {59.9, "00 : 00 : 59"},
    };
    for (const CountdownCase& c : cases)
        EXPECT_EQ(DailyGiftHandler::CountdownText(c.Seconds), c.Text) << c.Seconds << " s";
}

// ---- a new player and the first period -------------------------------------------------------

TEST_F(GiftTest, ANewPlayersFirstGiftIsReadyEightHoursAfterTheFirstStart)
{
    game.SetWallClock(2026, 3, 5, 10, 0, 0);
    Launch();
    EXPECT_EQ(Globals::LastGiftTime(), "05-03-2026 10:00:00") << "the first start is stamped";
    EXPECT_FALSE(Globals::IsGiftAvailableNow);

    OpenGiftScreen();
    // The period ends at 18:00:00 and a few frames have passed since 10:00:00, so slightly less
    // than 8 hours remain and the cut-off seconds read 59.
    EXPECT_EQ(Countdown(), "07 : 59 : 59");
    EXPECT_TRUE(game.Active(Caption));
    game.Tap(Box);
    EXPECT_EQ(Coins(), 30) << "closed while the countdown runs";
    EXPECT_TRUE(GiftEvents().empty());

    BackToMenu();
    // Leaves 1.5 s to the end, less the frames of the tap. That shows as 1 second; the 1.05 s
    // stepped below then bring it under one second, where the screen lets the box be opened.
    SetWall(At(2026, 3, 5, 17, 59, 58).AddSeconds(0.5));
    OpenGiftScreen();
    EXPECT_EQ(Countdown(), "00 : 00 : 01");
    EXPECT_TRUE(game.Active(Caption));
    game.StepSeconds(1.05);
    EXPECT_EQ(Countdown(), "Tap to open");
    EXPECT_FALSE(game.Active(Caption)) << "the caption goes with the countdown";
    game.Tap(Box);
    // Only a range can be checked, as the amount is random: 30 coins plus 5 to 10.
    EXPECT_GE(Coins(), 35);
    EXPECT_LE(Coins(), 40);
}

// The stored period ended four days before the launch, at 17:00 on 1 March. Start-up must leave
// that text alone, since stamping it anew would take a waiting gift away.
TEST_F(GiftTest, AStartWithAStoredTimeKeepsItAndAGiftDueAtStartUpIsFlaggedAtOnce)
{
    StoreGiftTime("01-03-2026 09:00:00");
    game.SetWallClock(2026, 3, 5, 10, 0, 0);
    Launch();
    EXPECT_EQ(Globals::LastGiftTime(), "01-03-2026 09:00:00");
    EXPECT_TRUE(Globals::IsGiftAvailableNow) << "the clock's first pass runs at start-up";
}

// ---- opening the gift ------------------------------------------------------------------------

TEST_F(GiftTest, AGiftReadyForDaysGivesOneGiftAndTheNextPeriodStartsWhenItIsOpened)
{
    StoreGiftTime("01-03-2026 09:00:00");
    game.SetWallClock(2026, 3, 5, 14, 7, 9);
    Launch();
    OpenGiftScreen();
    EXPECT_EQ(Countdown(), "Tap to open");
    EXPECT_FALSE(game.Active(CoinContainer));
    EXPECT_TRUE(game.Active(Star));

    game.Tap(Box);
    // The amount is random, so it is taken from the balance here and reused in the later checks on
    // the label and the final total.
    const int gained = Coins() - 30;
    EXPECT_GE(gained, 5);
    EXPECT_LE(gained, 10);
    EXPECT_EQ(game.Text(CoinContainer), std::to_string(gained)) << "the container shows what was added";
    EXPECT_TRUE(game.Active(CoinContainer));
    EXPECT_FALSE(game.Active(Star));
    EXPECT_TRUE(BoxDissolve().IsPlaying());
    EXPECT_EQ(CoinSoundPlays(), 1);
    EXPECT_EQ(Globals::ClaimedDailyGiftCount(), 1);
    EXPECT_FALSE(Globals::IsGiftAvailableNow);
    EXPECT_EQ(Globals::LastGiftTime(), "05-03-2026 14:07:09") << "from the opening, not the old period's end";

    // Long enough for the countdown's next pass to replace the opening text. The last digit is
    // left open because it depends on how many frames the taps took.
    game.StepSeconds(1.1);
    EXPECT_THAT(Countdown(), ::testing::StartsWith("07 : 59 : 5"));
    EXPECT_TRUE(game.Active(Caption));
    // This tap and the one after the return both fall in the new period, so neither may add coins
    // or report another gift.
    game.Tap(Box);
    BackToMenu();
    OpenGiftScreen();
    EXPECT_FALSE(game.Active(CoinContainer)) << "a fresh visit shows the closed box again";
    EXPECT_TRUE(game.Active(Star));
    // The dissolve has to be wound back on a new visit, or the closed box would appear already
    // dissolved.
    EXPECT_EQ(BoxDissolve().Factor, 0.0f);
    game.Tap(Box);
    EXPECT_EQ(Coins(), 30 + gained) << "days away are still one gift";
    EXPECT_EQ(GiftEvents().size(), 1u);

    // After a restart the clock works from the saved settings, so this shows that the opening
    // stored the new start time and the coins, not just changed them in memory.
    game.Restart();
    game.Step();
    EXPECT_FALSE(Globals::IsGiftAvailableNow) << "the new period survives a restart";
    EXPECT_EQ(Globals::TotalCoins(), 30 + gained);
}

// Both taps land before the countdown's next pass, so the opening itself has to shut the gate at
// once. Otherwise coins, event, notice and sound would all come twice.
TEST_F(GiftTest, TwoQuickTapsOnAReadyBoxGiveOneGift)
{
    StoreGiftTime("05-03-2026 01:00:00");
    Launch();
    OpenGiftScreen();
    game.Tap(Box);
    game.Tap(Box);
    EXPECT_EQ(Globals::ClaimedDailyGiftCount(), 1);
    EXPECT_EQ(GiftEvents().size(), 1u);
    EXPECT_EQ(GiftNotices().size(), 1u);
    EXPECT_EQ(CoinSoundPlays(), 1);
    EXPECT_LE(Coins(), 40);
}

// Opens 120 gifts in a row in one run. Each opening starts a new period, so moving the clock on by
// one full period makes the next gift ready again.
TEST_F(GiftTest, EveryGiftGivesFiveToTenCoinsAndReportsItsOrdinalAndTheBalanceBeforeIt)
{
    game.SetWallClock(2026, 3, 5, 10, 0, 0);
    Launch();
    // With six equally likely amounts, the chance that 120 gifts miss one of them is about 6 x
    // (5/6)^120, or two in a billion, so asking for every value from 5 to 10 is not a matter of
    // luck.
    std::set<int> amounts;
    for (int gift = 1; gift <= 120; ++gift) {
        SetWall(Wall().AddHours(Globals::FreeGiftTimeInHours));
        OpenGiftScreen();
        // Read before the tap because the event reports the balance without the new gift: a first
        // gift reports 30, whatever it adds.
        const int before = Coins();
        // The tap's frame moves the clock on before the box opens.
        const std::string openedAt =
            Wall().AddSeconds(engine::HeadlessRunner::DefaultFrame).Format("dd-MMMM-yyyy HH:mm:ss");
        game.Tap(Box);
        const int gained = Coins() - before;
        amounts.insert(gained);
        ASSERT_EQ(game.Text(CoinContainer), std::to_string(gained));

        const auto events = GiftEvents();
        ASSERT_EQ(events.size(), static_cast<size_t>(gift));
        // ElementsAre fixes the number and order of the parameters as well as their values. The
        // time uses the month's full name, unlike the stored gift time with its two-digit month.
        EXPECT_THAT(events.back().Parameters,
                    ::testing::ElementsAre(engine::AnalyticsParameter{"numOpened", gift},
                                           engine::AnalyticsParameter{"userMachineTime", openedAt},
                                           engine::AnalyticsParameter{"totalCoins", before}));
        BackToMenu();
    }
    EXPECT_THAT(amounts, ::testing::ElementsAre(5, 6, 7, 8, 9, 10));
    EXPECT_EQ(Globals::ClaimedDailyGiftCount(), 120);
}

TEST_F(GiftTest, OpeningAtTenSchedulesTheNoticeForSixWhenTheCountdownEnds)
{
    // This period ended at 04:00, so the box is ready well before the tap.
    StoreGiftTime("04-03-2026 20:00:00");
    game.SetWallClock(2026, 3, 5, 9, 59, 59);
    Launch();
    OpenGiftScreen();
    // Set just before the tap so that the frames of launching and of opening the screen do not
    // count. The tap's own frame stays within 10:00:00, which makes the due time exactly eight
    // hours later to the second.
    SetWall(At(2026, 3, 5, 10, 0, 0));
    game.Tap(Box);
    const auto notices = GiftNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Due.Format("dd-MM-yyyy HH:mm:ss"), "05-03-2026 18:00:00");
    EXPECT_EQ(notices[0].Notice.DelaySeconds, 8 * 3600.0);
    EXPECT_EQ(notices[0].Notice.Title, "Velkaro");
    EXPECT_EQ(notices[0].Notice.Icon, engine::SmallIcon::Bell);

    BackToMenu();
    // The second half follows the countdown to the moment the notice is due: 1.5 s before it the
    // box is still shut, and at 18:00:00 it can be opened.
    SetWall(At(2026, 3, 5, 17, 59, 58).AddSeconds(0.5));
    OpenGiftScreen();
    EXPECT_EQ(Countdown(), "00 : 00 : 01");
    BackToMenu();
    SetWall(At(2026, 3, 5, 18, 0, 0));
    OpenGiftScreen();
    EXPECT_EQ(Countdown(), "Tap to open") << "the screen opens when the notice comes";
}

TEST_F(GiftTest, AFailingAnalyticsServiceDoesNotCostThePlayerTheGift)
{
    StoreGiftTime("05-03-2026 01:00:00");
    Launch();
    // Set up after the launch and before the tap, so only the gift's own event fails. The checks
    // below cover what an opening does besides reporting: coins, count, notice and flag must all
    // come through.
    game.Platform().RecordedAnalytics().FailEvent("giftOpened", "analytics offline");
    OpenGiftScreen();
    game.Tap(Box);
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "Error in sending event: analytics offline"));
    EXPECT_GE(Coins(), 35);
    EXPECT_EQ(Globals::ClaimedDailyGiftCount(), 1);
    EXPECT_EQ(GiftNotices().size(), 1u);
    EXPECT_FALSE(Globals::IsGiftAvailableNow);
}

// ---- the device clock moved ------------------------------------------------------------------

TEST_F(GiftTest, AClockPutForwardPastThePeriodsEndReadiesTheGiftAtTheNextPassOfEachRoutine)
{
    game.SetWallClock(2026, 3, 5, 10, 0, 0);
    Launch();
    OpenGiftScreen();
    SetWall(At(2026, 3, 6, 9, 0, 0));
    // No frame has run since the clock was moved, so the flag still holds the answer of its last
    // pass.
    EXPECT_FALSE(Globals::IsGiftAvailableNow);
    game.StepSeconds(1.05);
    EXPECT_EQ(Countdown(), "Tap to open") << "the screen's next pass";
    // 1.05 s and 4.1 s make 5.15 s, just past the clock's 5 s interval.
    game.StepSeconds(4.1);
    EXPECT_TRUE(Globals::IsGiftAvailableNow) << "the clock's next pass, 5 s after the last";
}

// A period that begins later than now would keep the gift shut until then (for ever, for the
// year 9999) and the countdown, which shows no days, would not even say so: such a time is
// treated as unreadable, and a new period starts now.
class FutureGiftTime : public GiftTest, public ::testing::WithParamInterface<const char*> {};

// The start time is replaced by the launch time, so the gift is due at 18:00:00 whatever the
// stored text said. The tap at 10:00 shows that the replacement does not hand out a gift at once.
TEST_P(FutureGiftTime, StartsANewPeriodNowAsAnUnreadableOneDoes)
{
    StoreGiftTime(GetParam());
    game.SetWallClock(2026, 3, 5, 10, 0, 0);
    Launch();
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "is later than now; a new gift period starts now"));
    EXPECT_EQ(Globals::LastGiftTime(), "05-03-2026 10:00:00");
    OpenGiftScreen();
    EXPECT_EQ(Countdown(), "07 : 59 : 59");
    game.Tap(Box);
    EXPECT_EQ(Coins(), 30);

    SetWall(At(2026, 3, 5, 18, 0, 1));
    // The clock now stands 1 s past the new period's end, and 5.1 s are enough for one more pass
    // of the routine that sets the flag.
    game.StepSeconds(5.1);
    EXPECT_TRUE(Globals::IsGiftAvailableNow);
    game.Tap(Box);
    EXPECT_GE(Coins(), 35);
}

// The second value lies 30 h 10 min ahead, so its period would have 38 h 10 min to run and the
// countdown would read 14 : 10 : 00, hiding a day. The third would end in the year 10000.
INSTANTIATE_TEST_SUITE_P(Gift, FutureGiftTime,
                         ::testing::Values("05-03-2026 10:00:01",   // a second ahead
                                           "06-03-2026 16:10:00",   // a clock since put back by 30 hours
                                           "31-12-9999 23:59:59"),  // as far as the pattern goes
                         [](const auto& info) { return std::string("case") + std::to_string(info.index); });

// The flag rises when less than 2 s remain, the screen's gate only when less than 1 s does. With
// 1.9 s left the two disagree, and the screen's gate decides whether a tap pays.
TEST_F(GiftTest, AtTheLastSecondTheMenuMayShowReadyWhileTheScreenStillCountsDown)
{
    StoreGiftTime("05-03-2026 02:00:00");
    SetWall(At(2026, 3, 5, 9, 59, 58).AddSeconds(0.1));  // 1.9 s before the period's end
    Launch();
    EXPECT_TRUE(Globals::IsGiftAvailableNow) << "within 2 s of the end";
    OpenGiftScreen();
    EXPECT_EQ(Countdown(), "00 : 00 : 01");
    EXPECT_TRUE(game.Active(Caption));
    game.Tap(Box);
    EXPECT_EQ(Coins(), 30) << "the screen's own gate opens only in the last second";
    // Brings the rest from under 1.9 s to under 0.9 s, inside the screen's last second.
    game.StepSeconds(1.0);
    EXPECT_EQ(Countdown(), "Tap to open");
    game.Tap(Box);
    EXPECT_GT(Coins(), 30);
}

// The caption is hidden while the gift is ready. A new visit has to switch it on again itself,
// because here the player leaves before a countdown pass could do so.
TEST_F(GiftTest, TheCaptionComesBackOnALaterVisitThatCountsDownAgain)
{
    StoreGiftTime("05-03-2026 01:00:00");
    Launch();
    OpenGiftScreen();
    ASSERT_FALSE(game.Active(Caption));
    game.Tap(Box);
    BackToMenu();  // before the countdown's next pass
    OpenGiftScreen();
    EXPECT_THAT(Countdown(), ::testing::StartsWith("07 : 59 : 5"));
    EXPECT_TRUE(game.Active(Caption));
}

// ---- an unreadable stored time ---------------------------------------------------------------

class UnreadableGiftTime : public GiftTest, public ::testing::WithParamInterface<const char*> {};

// An unreadable start must not lock the gift for good or stop the clock routine. It is logged and
// replaced by the present time, after which an ordinary period runs from 10:00 to 18:00.
TEST_P(UnreadableGiftTime, StartsANewPeriodSoTheGiftCanBeOpenedAgain)
{
    StoreGiftTime(GetParam());
    game.SetWallClock(2026, 3, 5, 10, 0, 0);
    Launch();
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "Unreadable gift time"));
    EXPECT_EQ(Globals::LastGiftTime(), "05-03-2026 10:00:00");
    OpenGiftScreen();
    EXPECT_EQ(Countdown(), "07 : 59 : 59");

    SetWall(At(2026, 3, 5, 18, 0, 1));
    game.StepSeconds(5.1);
    EXPECT_TRUE(Globals::IsGiftAvailableNow) << "the clock kept running";
    EXPECT_EQ(Countdown(), "Tap to open");
    game.Tap(Box);
    EXPECT_GE(Coins(), 35);
}

// Each text breaks the pattern in its own way: no date at all, a day February lacks, year first,
// no seconds, hour 24, and a leading space. The last shows that the text is not trimmed before it
// is read.
INSTANTIATE_TEST_SUITE_P(Gift, UnreadableGiftTime,
                         ::testing::Values("not a time", "31-02-2026 10:00:00", "2026-03-05 10:00:00",
                                           "05-03-2026 10:00", "05-03-2026 24:00:00", " 05-03-2026 10:00:00"));

// Here the text goes bad after start-up (there is no month 13). Opening the screen takes a few
// frames, far short of the clock's next pass, so the screen makes the repair itself.
TEST_F(GiftTest, ATimeDamagedDuringTheRunIsRepairedWhenTheGiftScreenOpens)
{
    game.SetWallClock(2026, 3, 5, 10, 0, 0);
    Launch();
    game.Settings().SetString("lastGiftTime", "05-13-2026 10:00:00");
    SetWall(At(2026, 3, 5, 11, 0, 0));
    OpenGiftScreen();
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "Unreadable gift time"));
    EXPECT_EQ(Globals::LastGiftTime(), "05-03-2026 11:00:00");
    EXPECT_EQ(Countdown(), "07 : 59 : 59");
}

// ---- the menu's ready indicator --------------------------------------------------------------

TEST_F(GiftTest, TheMenuShowsAWaitingGiftWithinItsChecksAndNoLongerOnceItIsOpened)
{
    StoreGiftTime("05-03-2026 01:00:00");
    Launch();
    EXPECT_TRUE(Indicates(false)) << "the indicator's first pass came before the clock's";
    game.StepSeconds(2.0);
    EXPECT_TRUE(Indicates(true));

    OpenGiftScreen();
    game.Tap(Box);
    BackToMenu();
    EXPECT_TRUE(Indicates(false)) << "each visit to the menu checks at once";
    // Long enough for the clock and the indicator to check again; neither may bring the mark back
    // while the new period runs.
    game.StepSeconds(12.0);
    EXPECT_TRUE(Indicates(false));
}

TEST_F(GiftTest, TheMenuTurnsReadyAroundThePeriodsEndWithinItsChecks)
{
    game.SetWallClock(2026, 3, 5, 10, 0, 0);
    StoreGiftTime("05-03-2026 02:00:12");  // ends 12 s after the launch
    Launch();
    game.StepSeconds(9.9);  // to 10:00:09.9: more than 2 s left at every check so far
    EXPECT_FALSE(Globals::IsGiftAvailableNow);
    EXPECT_TRUE(Indicates(false));
    // The first stretch leaves 2.1 s, just above the 2 s limit. A clock check near the tenth
    // second could fall on either side of it, so the test looks again only at about 17 s, after
    // the check near the fifteenth.
    game.StepSeconds(7.15);  // 5 s past the end: a clock check and an indicator check since
    EXPECT_TRUE(Indicates(true));
}

// ---- the back key on the menu ----------------------------------------------------------------

TEST_F(GiftTest, HoldingEscapeOnTheMenuQuits)
{
    Launch();
    game.PressKey(Key::Escape);
    game.Step();
    EXPECT_TRUE(game.Platform().QuitRequested());
}

// A menu button and the screen it opens, both as scene paths.
struct EscapeFrom {
    const char* Opener;
    const char* Screen;
};

class EscapeReleased : public GiftTest, public ::testing::WithParamInterface<EscapeFrom> {};

// Other screens go back when Escape is released. Were they to act on the press, the menu would
// appear with the key still down and quit the game.
TEST_P(EscapeReleased, OnAnotherScreenLandsOnTheMenuWithoutQuitting)
{
    Launch();
    game.Tap(GetParam().Opener);
    ASSERT_TRUE(game.Active(GetParam().Screen));
    game.PressKey(Key::Escape);
    game.StepFrames(10);
    EXPECT_TRUE(game.Active(GetParam().Screen)) << "held: nothing yet";
    game.ReleaseKey(Key::Escape);
    game.Step();
    EXPECT_TRUE(game.Active("SceneMenu"));
    // More frames on the menu show that the release which led there is not taken as a request to
    // quit.
    game.StepFrames(10);
    EXPECT_FALSE(game.Platform().QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(Gift, EscapeReleased,
                         ::testing::Values(EscapeFrom{"SceneMenu/BtnShop", "SceneShop"},
                                           EscapeFrom{"SceneMenu/BtnDailyGift", "SceneDailyGift"},
                                           EscapeFrom{"SceneMenu/BtnFacebook", "SceneFacebook"}));

// Ten held frames would be ample on the menu, where one is enough to quit, so the check for Escape
// must not run while another screen is up.
TEST_F(GiftTest, HoldingEscapeWhileTheMenuIsHiddenDoesNotQuit)
{
    game.Settings().SetInt("selectedLanguage", Globals::LangAmerican);
    Launch();
    game.Tap("SceneMenu/BtnPlay");
    game.PressKey(Key::Escape);
    game.StepFrames(10);
    EXPECT_FALSE(game.Platform().QuitRequested());
}

}  // namespace
}  // namespace velkaro::testing
