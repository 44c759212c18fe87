// The game's notices as systemd is asked for them: the real scene on the headless platform with
// the desktop's notification scheduler, its timers going to fake systemd-run and systemctl
// (desktop_services/FakeSystemd.h). Each level shown asks for its teaser's timer 3 hours later and
// stops the previous one; an opened gift asks for one at the end of the period; after level 140
// nothing replaces its teaser. Each timer's delivery run, at its time, shows what it should.
#include <gmock/gmock.h>

#include "desktop_services/FakeSystemd.h"
#include "desktop_services/RecordingPresenter.h"
#include "desktop_services/TimeZone.h"
#include "game/GameplayFixture.h"
#include "platform/desktop/services/NoticeDelivery.h"
#include "platform/desktop/services/SqliteNotificationScheduler.h"

namespace velkaro::testing {
namespace {

using desktoptest::FakeSystemd;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

constexpr const char* Program = "/usr/games/velkaro";

// The frames that show a level or open the gift move the clock a little past the whole second
// the test sets; the timer comes at the next whole second after the notice's time, never before.

class NoticeTimersInGame : public GameplayTest {
protected:
    NoticeTimersInGame()
    {
        game.SetWallClock(2026, 3, 5, 10, 0, 0);
        auto timers = std::make_unique<engine::SystemdNoticeTimers>(
            engine::SystemdNoticeTimers::Options{Program, game.DataFolder()});
        auto scheduler = std::make_unique<engine::SqliteNotificationScheduler>(
            game.DataFolder() / "settings.db", game.Platform().Clock(), nullptr, std::move(timers));
        theScheduler = scheduler.get();
        game.Platform().UseNotifications(std::move(scheduler));
    }
    // The fakes leave PATH before the game ends: nothing may be left to run by then.
    ~NoticeTimersInGame() override { theScheduler->Timers()->WaitUntilIdle(); }

    std::vector<std::vector<std::string>> Calls()
    {
        theScheduler->Timers()->WaitUntilIdle();
        return systemd.Calls();
    }
    std::vector<std::string> Run(int id, const std::string& utc)
    {
        return FakeSystemd::TimerRun(id, utc, Program, game.DataFolder().string());
    }
    // What the delivery run that timer `id` starts now would show ("" for nothing).
    std::string Delivered(int id)
    {
        auto shown = std::make_shared<desktoptest::Shown>();
        desktoptest::RecordingPresenter presenter(shown);
        engine::NoticeDelivery::Deliver(game.DataFolder() / "settings.db", id, game.Platform().Clock(), presenter);
        const auto notices = shown->Take();
        return notices.empty() ? "" : notices.at(0).Title + ": " + notices.at(0).Message;
    }
    void SolveAndGoOn()
    {
        Type(Answer());
        game.Tap("SceneGamePlay/BtnNextQuestion");
    }

    desktoptest::TimeZone zone{"UTC0"};
    FakeSystemd systemd{game.DataFolder() / "fake-systemd"};
    engine::SqliteNotificationScheduler* theScheduler = nullptr;  // owned by the platform
};

TEST_F(NoticeTimersInGame, EachLevelShownAsksForItsTeaserThreeHoursLaterAndStopsThePreviousOne)
{
    LaunchAt(12);
    const int first = Globals::LevelNotificatoinId();
    const std::string firstAnswer = Answer();
    EXPECT_THAT(Calls(), ElementsAre(Run(first, "2026-03-05 13:00:01 UTC")));

    game.SetWallClock(2026, 3, 5, 11, 20, 0);
    SolveAndGoOn();
    const int second = Globals::LevelNotificatoinId();
    ASSERT_NE(second, first);
    EXPECT_THAT(Calls(), ElementsAre(Run(first, "2026-03-05 13:00:01 UTC"), FakeSystemd::TimerStop(first),
                                     Run(second, "2026-03-05 14:20:01 UTC")));

    game.SetWallClock(2026, 3, 5, 13, 0, 0);
    EXPECT_EQ(Delivered(first), "") << "a replaced teaser's timer shows nothing";
    game.SetWallClock(2026, 3, 5, 14, 20, 0);
    EXPECT_EQ(Delivered(second), "Velkaro: Level 13: It starts with " + Answer().substr(0, 2) + "***");
    EXPECT_NE(firstAnswer, Answer());
}

TEST_F(NoticeTimersInGame, AnOpenedGiftAsksForItsNoticeAtTheEndOfThePeriod)
{
    game.Settings().SetString("lastGiftTime", "04-03-2026 20:00:00");  // a gift waits
    game.Settings().Save();
    game.Launch();
    game.Step();
    game.Tap("SceneMenu/BtnDailyGift");
    game.Tap("SceneDailyGift/Stage/GiftBox");

    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    const int id = std::stoi(calls[0].at(12));  // --deliver-notice ID
    EXPECT_EQ(calls[0], Run(id, "2026-03-05 18:00:01 UTC"));
    game.SetWallClock(2026, 3, 5, 18, 0, 0);
    EXPECT_EQ(Delivered(id), "Velkaro: Your FREE gift is ready.");
}

TEST_F(NoticeTimersInGame, AfterLevel140NothingReplacesItsTeaser)
{
    game.Settings().SetInt("bonusGivenOnLevel", 125);  // the last milestone is behind
    LaunchAt(140);
    const int last = Globals::LevelNotificatoinId();
    const std::string teaser = "Velkaro: Level 140: It starts with " + Answer().substr(0, 2) + "***";
    EXPECT_THAT(Calls(), ElementsAre(Run(last, "2026-03-05 13:00:01 UTC")));

    game.SetWallClock(2026, 3, 5, 10, 5, 0);
    SolveAndGoOn();
    ASSERT_TRUE(game.Active("SceneAllLevelsCompleted"));
    game.StepSeconds(2);
    EXPECT_THAT(Calls(), ElementsAre(Run(last, "2026-03-05 13:00:01 UTC"))) << "no stop, no other timer";
    EXPECT_EQ(Globals::LevelNotificatoinId(), last);

    game.SetWallClock(2026, 3, 5, 13, 0, 0);
    EXPECT_EQ(Delivered(last), teaser);
}

}  // namespace
}  // namespace velkaro::testing
