// Every popup of the gameplay screen, and its side menu, owns the keyboard while it is up: typed
// letters and Backspace never reach the answer beneath, holding Escape never opens the side
// menu beneath, releasing Escape closes the overlay where it has a close button, and Enter
// presses its main button.
#include "game/GameplayFixture.h"

namespace velkaro::testing {
namespace {

class OverlayKeys;
struct Overlay {
    const char* Name;
    int Level;
    int Coins;
    bool Rated;
    void (OverlayKeys::*Open)();
    const char* Path;                 // the overlay's node under SceneGamePlay
    bool EscapeCloses;                // it has a close button
    void (OverlayKeys::*EnterDid)();  // checks what Enter's main button did
    friend void PrintTo(const Overlay& o, std::ostream* os) { *os << o.Name; }
};

class OverlayKeys : public GameplayTest, public ::testing::WithParamInterface<Overlay> {
public:
    void OpenClueOffer() { game.Tap("SceneGamePlay/AssistBar/BtnHint"); }
    void OpenSkipOffer() { game.Tap("SceneGamePlay/AssistBar/BtnSkip"); }
    void OpenSolve() { game.Tap("SceneGamePlay/AssistBar/BtnSolve"); }
    void AnswerTheMilestone() { Type(Answer().substr(1)); }
    void OpenSideMenu() { game.Tap("SceneGamePlay/BtnMenu"); }

    void BoughtTheClue()
    {
        EXPECT_EQ(Globals::HintTakenForLevel(), 12);
        EXPECT_EQ(Globals::TotalCoins(), 25);
    }
    void SkippedTheLevel() { EXPECT_EQ(Globals::CurrentLevel(), 13); }
    void SolvedTheLevel()
    {
        EXPECT_TRUE(Controller().WasSolveUsed());
        EXPECT_EQ(Globals::TotalCoins(), 10);
    }
    void WentToTheShop() { EXPECT_TRUE(game.Active("SceneShop")); }
    void CollectedTheReward()
    {
        EXPECT_EQ(Globals::CurrentLevel(), 26);
        EXPECT_EQ(Globals::TotalCoins(), 50);
    }
    void OpenedTheStorePage()
    {
        EXPECT_TRUE(Globals::HasRated());
        EXPECT_EQ(game.Platform().RecordedUrls().Opened().size(), 1u);
    }
    void ResumedTheLevel() { EXPECT_FALSE(game.Active("SceneGamePlay/Sidebar")); }

protected:
    void Launch(const Overlay& o)
    {
        game.Platform().ScriptedAds().DefaultLoad = engine::ScriptedRewardedAdClient::LoadOutcome::Waits;  // coins
        game.Settings().SetInt("coins", o.Coins);
        game.Settings().SetInt("hasRated", o.Rated ? 1 : 0);
        LaunchAt(o.Level);
        Type(Answer().substr(0, 1));
        (this->*o.Open)();
    }
    bool Up(const Overlay& o) { return game.Active(std::string("SceneGamePlay/") + o.Path); }
};

TEST_P(OverlayKeys, KeepsKeysFromTheLevelAndAnswersEscapeAndEnter)
{
    const Overlay& o = GetParam();
    Launch(o);
    ASSERT_TRUE(Up(o));
    const std::vector<std::string> slots = SlotTexts();

    Type("BANANA");
    game.TypeKey(engine::Key::Backspace);
    game.Step();
    EXPECT_EQ(SlotTexts(), slots) << "no letter and no Backspace reached the answer";
    game.PressKey(engine::Key::Escape);
    game.StepFrames(10);
    EXPECT_TRUE(Up(o)) << "Escape acts on its release";
    if (std::string(o.Path) != "Sidebar") {
        EXPECT_FALSE(game.Active("SceneGamePlay/Sidebar")) << "held Escape";
    }
    game.ReleaseKey(engine::Key::Escape);
    game.StepSeconds(0.5);  // the side menu slides away
    EXPECT_EQ(Up(o), !o.EscapeCloses);
    EXPECT_EQ(SlotTexts(), slots);
    EXPECT_FALSE(Controller().IsLevelFinished() && o.Level != 25) << "nothing was bought or answered";

    if (!Up(o)) game.N(std::string("SceneGamePlay/") + o.Path).SetActive(true);  // up again
    ASSERT_TRUE(Up(o));
    game.TypeKey(engine::Key::Return);
    game.StepSeconds(0.5);
    (this->*o.EnterDid)();
}

INSTANTIATE_TEST_SUITE_P(Gameplay, OverlayKeys,
                         ::testing::Values(Overlay{"ClueOffer", 12, 30, true, &OverlayKeys::OpenClueOffer, "PopupHint",
                                                   true, &OverlayKeys::BoughtTheClue},
                                           Overlay{"SkipOffer", 12, 30, true, &OverlayKeys::OpenSkipOffer, "PopupSkip",
                                                   true, &OverlayKeys::SkippedTheLevel},
                                           Overlay{"SolveConfirmation", 12, 30, true, &OverlayKeys::OpenSolve, "Popup",
                                                   true, &OverlayKeys::SolvedTheLevel},
                                           Overlay{"NotEnoughCoins", 12, 10, true, &OverlayKeys::OpenSolve, "Popup",
                                                   true, &OverlayKeys::WentToTheShop},
                                           Overlay{"MilestoneReward", 25, 30, true, &OverlayKeys::AnswerTheMilestone,
                                                   "PopupReward", false, &OverlayKeys::CollectedTheReward},
                                           Overlay{"RateUs", 25, 30, false, &OverlayKeys::AnswerTheMilestone,
                                                   "PopupRateUs", true, &OverlayKeys::OpenedTheStorePage},
                                           Overlay{"SideMenu", 12, 30, true, &OverlayKeys::OpenSideMenu, "Sidebar",
                                                   true, &OverlayKeys::ResumedTheLevel}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Holding Escape on the level opens the side menu, and the release of that same press does not
// close it again: it belongs to the level. A new press closes it.
TEST_F(GameplayTest, TheEscapeThatOpenedTheSideMenuDoesNotCloseIt)
{
    LaunchAt(12);
    game.PressKey(engine::Key::Escape);
    game.StepFrames(5);
    ASSERT_TRUE(game.Active("SceneGamePlay/Sidebar"));
    game.ReleaseKey(engine::Key::Escape);
    game.StepSeconds(0.5);
    EXPECT_TRUE(game.Active("SceneGamePlay/Sidebar"));
    game.TypeKey(engine::Key::Escape);
    game.StepSeconds(0.5);
    EXPECT_FALSE(game.Active("SceneGamePlay/Sidebar"));
}

}  // namespace
}  // namespace velkaro::testing
