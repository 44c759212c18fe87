// A still screen sleeps: the real scene run as the desktop loop runs it, each frame lasting
// until the engine's next due time, reaches what a full-speed loop reaches (the gift that
// becomes ready, the star that turns, the keys typed) in a small share of the frames.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "gameplay/GamePlayHandler.h"
#include "levels/Levels.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "support/GameHarness.h"

namespace velkaro::testing {
namespace {

namespace Key = engine::Key;

constexpr double FramePeriod = 1.0 / 60.0;
constexpr const char* Star = "SceneMenu/BtnDailyGift/RotatingStar";

class StillScreen : public ::testing::Test {
protected:
    // Runs `seconds` of frames the way a sleeping front end does: after each frame it waits for
    // the next due time, at least one frame period and, when nothing is due, `idle` seconds (as
    // if the player came back then). Returns the frames run.
    int RunSleeping(double seconds, double idle = 30.0)
    {
        int frames = 0;
        for (double t = 0.0; t < seconds - 1e-9; ++frames) {
            double wait = game.Engine().SecondsUntilDue();
            wait = std::isinf(wait) ? idle : std::max(wait, FramePeriod);
            wait = std::min(wait, seconds - t);
            game.Step(wait);
            t += wait;
        }
        return frames;
    }
    // The promotion fetch runs on a worker in real time, while these frames take no time at
    // all: until it has failed (offline), its result is polled every second of game time.
    void WaitForThePromotionWorker()
    {
        for (int i = 0; i < 500 && !game.Log().Contains(engine::LogLevel::Info, "the fetch failed"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(game.Log().Contains(engine::LogLevel::Info, "the fetch failed"));
    }
    GameHarness game;
};

TEST_F(StillScreen, TheMenuSleepsBetweenItsChecksAndTheStarTurnsOnceTheGiftIsReady)
{
    // The wall clock starts at 14:07:09; the gift period (8 hours) ends at 14:07:39.
    game.Settings().SetString("lastGiftTime", "05-03-2026 06:07:39");
    game.Settings().SetInt("selectedLanguage", 1);
    game.Settings().Save();
    game.Launch();
    game.StepFrames(3);
    ASSERT_TRUE(game.Active("SceneMenu"));
    WaitForThePromotionWorker();

    const int still = RunSleeping(20.0);
    EXPECT_FALSE(game.Active(Star));
    EXPECT_LT(still, 20.0 / FramePeriod / 20) << "a twentieth of the frames of a 60-a-second loop";
    EXPECT_GT(game.Engine().SecondsUntilDue(), FramePeriod) << "nothing on the menu moves yet";

    // Ready 2 s before the period ends; seen by the gift clock within its 5 s and by the menu
    // within its 2 s.
    RunSleeping(20.0);
    EXPECT_TRUE(game.Active(Star));
    const double decoration = engine::Engine::DecorationPeriod;
    EXPECT_EQ(game.Engine().SecondsUntilDue(), decoration) << "the star turns, a decoration's frame at a time";
    const float before = game.N(Star).Rect.Rotation;
    EXPECT_NEAR(RunSleeping(1.0), 1.0 / decoration, 1.0);
    EXPECT_NE(game.N(Star).Rect.Rotation, before);
}

TEST_F(StillScreen, ALevelWaitsForTheAssistsAnimationAndKeysAreTypedAsAtFullSpeed)
{
    game.Settings().SetInt("selectedLanguage", 1);
    game.Settings().Save();
    game.Launch();
    game.StepFrames(3);
    WaitForThePromotionWorker();
    game.Tap("SceneMenu/BtnPlay");
    RunSleeping(3.0);
    ASSERT_TRUE(game.Active("SceneGamePlay"));
    const double due = game.Engine().SecondsUntilDue();
    EXPECT_GT(due, 1.0) << "a laid-out level waits";
    EXPECT_LE(due, 35.0) << "at most until the assist buttons' next animation";

    // A key typed into a sleeping loop: its frame and the one after it run, as they would.
    const std::string answer = GamePlayHandler::Instance->CurrentLevelRecord()->Question;
    game.TypeKey(Key::Letter(answer[0]));
    game.Step(FramePeriod);
    EXPECT_EQ(game.Engine().SecondsUntilDue(), 0.0);
    RunSleeping(2.0);
    engine::Node* first = GamePlayHandler::Instance->AnswerKeyNodes().at(0);
    EXPECT_EQ(first->GetInChildren<engine::TextLabel>()->Text, answer.substr(0, 1));
}

}  // namespace
}  // namespace velkaro::testing
