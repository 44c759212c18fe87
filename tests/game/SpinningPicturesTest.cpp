// The game's turning pictures (the rays behind a waiting gift, the daily gift and the trophy)
// turn about their own middles: laid out from an edge, they would swing round that edge instead.
#include "support/GameHarness.h"

namespace velkaro::testing {
namespace {

struct Spinning {
    const char* Name;
    int Level;        // the stored level: past the last one the Play button leads to the ending
    const char* Tap;  // what the player taps on the menu to reach it, or nothing
    const char* Path;
};

class SpinningPictures : public ::testing::TestWithParam<Spinning> {};

TEST_P(SpinningPictures, TurnAboutTheirOwnMiddles)
{
    const Spinning& s = GetParam();
    GameHarness game;
    game.Settings().SetInt("currentLevel", s.Level);
    game.Settings().SetInt("selectedLanguage", 1);
    game.Settings().SetString("lastGiftTime", "01-01-2024 08:00:00");  // a gift has waited for days
    game.Settings().Save();
    game.Launch();
    game.StepSeconds(3.0);  // the menu's gift indicator looks every 2 s
    if (*s.Tap) game.Tap(s.Tap);
    game.Step();
    ASSERT_TRUE(game.Active(s.Path));

    engine::Node& picture = game.N(s.Path);
    const engine::Vec2 before = picture.CanvasCenter();
    const float turnedFrom = picture.Rect.Rotation;
    game.StepSeconds(5.0);
    const engine::Vec2 after = picture.CanvasCenter();
    EXPECT_NE(picture.Rect.Rotation, turnedFrom) << "it turns";
    EXPECT_NEAR(after.X, before.X, 0.5f);
    EXPECT_NEAR(after.Y, before.Y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Game, SpinningPictures,
                         ::testing::Values(Spinning{"MenuGiftRays", 5, "", "SceneMenu/BtnDailyGift/RotatingStar"},
                                           Spinning{"DailyGiftRays", 5, "SceneMenu/BtnDailyGift",
                                                    "SceneDailyGift/Stage/RotatingStarAnimation"},
                                           Spinning{"EndingBurst", 141, "SceneMenu/BtnPlay",
                                                    "SceneAllLevelsCompleted/Card/Burst"}),
                         [](const ::testing::TestParamInfo<Spinning>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace velkaro::testing
