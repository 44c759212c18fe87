// The assists through the real gameplay screen: the clue, a letter revealed, a skip, a solve and
// a shuffle, each paid with coins, with their prices, the reveal limit, what a short balance
// leads to, and what survives a restart.
#include <algorithm>
#include <map>
#include <sstream>

#include "game/GameplayFixture.h"
#include "screens/SoundManager.h"

namespace velkaro::testing {
namespace {

using ::testing::ElementsAre;

// Drives the assist bar of the running gameplay scene and checks what each purchase does to the
// coins, the stored progress, the scene nodes, the sounds and the analytics. A test first writes
// its balance and other starting state into the settings, then launches a level, then acts either
// by tapping nodes by path or by calling the controller directly. Results are read from two sides:
// Globals holds what is stored, Controller() and the scene nodes hold what the current level
// shows. Keeping these in step matters because a restart rebuilds the level from the stored side.
class AssistsTest : public GameplayTest {
protected:
    // The balance is written before the launch so that the level starts with it. A test that needs
    // other stored state, such as revealed positions or a bought clue, sets it before calling this
    // for the same reason.
    void LaunchWithCoins(int level, int coins)
    {
        game.Settings().SetInt("coins", coins);
        LaunchAt(level);
    }
    // The prefix ends in a slash because Press appends the bare button name to it.
    static constexpr const char* Bar = "SceneGamePlay/AssistBar/";
    void Press(const std::string& button) { game.Tap(Bar + button); }
    // An active popup node is not proof enough, since the solve confirmation opens in the same
    // SceneGamePlay/Popup node. The popup type and the picture on its card tell the two uses
    // apart.
    bool ConfirmShowsNoCoins()
    {
        return game.Active("SceneGamePlay/Popup") && Globals::PopupType == "notEnoughCoins" &&
               game.N("SceneGamePlay/Popup/Card/ImageContainer").Get<engine::Image>()->Sprite.Asset ==
                   "pictures/popup-no-coins.svg";
    }
    // Reads the live slot records, not the stored string, so comparing it with
    // Globals::RevealedPositions() checks that both sides agree. The result keeps the order of
    // AnswerKeys(), and the tests that compare it expect ascending positions.
    std::vector<int> RevealedSlots()
    {
        std::vector<int> out;
        for (const auto& key : Controller().AnswerKeys())
            if (key.IsRevealed) out.push_back(key.Pos);
        return out;
    }
    engine::TextLabel& Hint() { return *game.N("SceneGamePlay/HintText").Get<engine::TextLabel>(); }
    int LevelReports()
    {
        return static_cast<int>(game.Platform().RecordedAnalytics().EventsNamed("level_complete").size());
    }
};

// ---- short of coins: nothing is charged or changed ------------------------------------------------

struct ShortCase {
    // Also used as the test name suffix, so it must be unique among the cases and hold just
    // letters, digits or underscores.
    const char* Assist;
    int Coins;  // one below the price
    // Full node paths, tapped in order. The clue and the skip need two taps because their bar
    // button first opens an offer popup; for the other three, the bar button alone must lead to
    // the shortage.
    std::vector<std::string> Taps;
    friend void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.Assist << " with " << c.Coins << " coins"; }
};

class ShortOfCoins : public AssistsTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortOfCoins, OpensTheNotEnoughCoinsPopupAndChangesNothing)
{
    game.Platform().ScriptedAds().DefaultLoad = engine::ScriptedRewardedAdClient::LoadOutcome::Waits;  // coins only
    // Starts the level with slot 1 already revealed, so a wrongly granted reveal or skip would
    // show up as a change to this value.
    game.Settings().SetString("revealedPos", "1");
    LaunchWithCoins(12, GetParam().Coins);
    // Slot 1 is taken by the reveal, so the typed letter lands in slot 0. It is wrong on purpose
    // and must still be there after the failed purchase.
    Type("Z");
    const std::string shown = Shown();
    for (const std::string& tap : GetParam().Taps) game.Tap(tap);

    EXPECT_TRUE(ConfirmShowsNoCoins());
    EXPECT_EQ(Globals::TotalCoins(), GetParam().Coins);
    EXPECT_EQ(Globals::CurrentLevel(), 12);
    EXPECT_EQ(Globals::RevealedPositions(), "1");
    // The setting holds the number of the level whose clue was bought, so 0 means no clue was
    // stored.
    EXPECT_EQ(Globals::HintTakenForLevel(), 0);
    EXPECT_FALSE(Hint().Enabled);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(RevealedSlots(), std::vector<int>{1});
    EXPECT_EQ(SlotLabel(0).Text, "Z");
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupHint")) << "an offer popup closes after the attempt";
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupSkip"));
    EXPECT_EQ(LevelReports(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Assists, ShortOfCoins,
    ::testing::Values(ShortCase{"hint",
                                4,
                                {"SceneGamePlay/AssistBar/BtnHint",
                                 "SceneGamePlay/PopupHint/Card/ContainerContinueForCoins/BtnCoins"}},
                      ShortCase{"skip",
                                4,
                                {"SceneGamePlay/AssistBar/BtnSkip",
                                 "SceneGamePlay/PopupSkip/Card/ContainerContinueForCoins/BtnCoins"}},
                      ShortCase{"solve", 19, {"SceneGamePlay/AssistBar/BtnSolve"}},
                      ShortCase{"reveal", 1, {"SceneGamePlay/AssistBar/BtnReveal"}},
                      ShortCase{"shuffle", 0, {"SceneGamePlay/AssistBar/BtnShuffle"}}),
    [](const auto& info) { return std::string(info.param.Assist); });

// ---- the clue -----------------------------------------------------------------------------------

TEST_F(AssistsTest, TheClueForItsPriceLeavesNothingAndIsShownAndStored)
{
    game.Platform().ScriptedAds().DefaultLoad = engine::ScriptedRewardedAdClient::LoadOutcome::Waits;  // coins only
    LaunchWithCoins(12, 5);
    // Drops whatever sounded during the launch, so the count of one click below belongs to the
    // button press alone.
    game.Platform().RecordedAudio().ClearPlays();
    Press("BtnHint");
    EXPECT_EQ(ClipPlays(SoundManager::Instance->ClickSound), 1);
    ASSERT_TRUE(game.Active("SceneGamePlay/PopupHint/Card/ContainerContinueForCoins"));
    game.Tap("SceneGamePlay/PopupHint/Card/ContainerContinueForCoins/BtnCoins");

    EXPECT_EQ(Globals::TotalCoins(), 0);
    EXPECT_TRUE(Hint().Enabled);
    EXPECT_EQ(Hint().Text, Controller().CurrentLevelRecord()->Hint);
    EXPECT_TRUE(Controller().IsHintTaken());
    EXPECT_EQ(Globals::HintTakenForLevel(), 12);
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupHint"));
    EXPECT_FALSE(game.Active("SceneGamePlay/Popup"));
}

TEST_F(AssistsTest, TheClueButtonOnceTheClueShowsOnlyRemindsAndChargesNothing)
{
    // Equal to the launched level, so this clue counts as already bought and is showing from the
    // start.
    game.Settings().SetInt("hintTakenForLevel", 12);
    LaunchWithCoins(12, 30);
    auto* animator = game.N("SceneGamePlay/HintText").Get<engine::Animator>();
    // Taken as a baseline, because the clue animation may already have played when the level
    // opened.
    const int plays = animator->PlayCount();
    Press("BtnHint");
    EXPECT_EQ(animator->CurrentState(), "HintText");
    EXPECT_EQ(animator->PlayCount(), plays + 1);
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupHint"));
    EXPECT_EQ(Globals::TotalCoins(), 30);
}

TEST_F(AssistsTest, TheOfferPopupsCloseButtonBuysNothing)
{
    LaunchWithCoins(12, 30);
    for (const char* assist : {"Hint", "Skip"}) {
        Press(std::string("Btn") + assist);
        ASSERT_TRUE(game.Active(std::string("SceneGamePlay/Popup") + assist));
        game.Tap(std::string("SceneGamePlay/Popup") + assist + "/Card/BtnClose");
        EXPECT_FALSE(game.Active(std::string("SceneGamePlay/Popup") + assist));
    }
    EXPECT_EQ(Globals::TotalCoins(), 30);
    EXPECT_EQ(Globals::CurrentLevel(), 12);
    EXPECT_FALSE(Hint().Enabled);
    EXPECT_EQ(game.Platform().ScriptedAds().ShowCount(), 0);
}

// ---- revealing letters ------------------------------------------------------------------------------

TEST_F(AssistsTest, FourRevealsCostEightCoinsAndAFifthPressDoesNothing)
{
    LaunchWithCoins(1, 30);  // CAMEL
    std::vector<std::string> stored;
    for (int press = 1; press <= 4; ++press) {
        Press("BtnReveal");
        // Each reveal costs 2, so the balance goes 28, 26, 24, 22 over the four presses.
        EXPECT_EQ(Globals::TotalCoins(), 30 - 2 * press);
        EXPECT_EQ(Controller().RevealCount(), press);
        stored.push_back(Globals::RevealedPositions());
        // The red circle counts down the reveals left: 3, 2, 1. After the fourth press it is
        // hidden, which is checked further down, so its text is not read here.
        if (press < 4) {
            EXPECT_EQ(game.Text("SceneGamePlay/AssistBar/BtnReveal/BtnRevealRedCircle"), std::to_string(4 - press));
        }
    }
    // Each press appends one new position to what was stored before: "a", "a b", ...
    for (int i = 1; i < 4; ++i) EXPECT_EQ(stored[i].rfind(stored[i - 1] + " ", 0), 0u) << stored[i];
    std::vector<int> order;
    std::istringstream words(stored[3]);
    for (int p; words >> p;) order.push_back(p);
    // Positions are stored in the order they were picked, while RevealedSlots() follows slot
    // order, so the stored ones are sorted before comparing.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, RevealedSlots()) << "four different positions, stored as revealed";
    for (int p : RevealedSlots()) {
        EXPECT_EQ(SlotLabel(p).Text, Answer().substr(p, 1));
        EXPECT_EQ(Slot(p).Get<engine::Image>()->Tint, AnswerKeyHandler::RevealedTint);
    }

    // Gives the button's dissolve time to run to its end before the factor is read.
    game.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(game.N("SceneGamePlay/AssistBar/BtnReveal").Get<engine::Dissolve>()->Factor, 1.0f);
    EXPECT_FALSE(game.Active("SceneGamePlay/AssistBar/BtnReveal/BtnRevealRedCircle"));

    // Calls the controller directly instead of tapping the dissolved button, so the limit is shown
    // to hold in Reveal() itself. CAMEL still has one open slot and 22 coins remain, so neither of
    // those explains the refusal.
    Controller().Reveal();
    EXPECT_EQ(Globals::TotalCoins(), 22);
    EXPECT_EQ(Controller().RevealCount(), 4);
    EXPECT_EQ(RevealedSlots().size(), 4u);
    EXPECT_FALSE(game.Active("SceneGamePlay/Popup"));
}

// Slots 0 and 2 hold their right letters (one typed, one revealed) and slot 1 a wrong one: over
// many fresh levels a reveal picks only among 1, 3 and 4, each of them about a third of the time,
// and overwrites the wrong letter when it picks slot 1.
TEST_F(AssistsTest, ARevealPicksEvenlyAmongSlotsThatDoNotHoldTheirLetter)
{
    // 600 reveals at 2 coins take 1200, so the balance never runs short during the loop.
    LaunchWithCoins(1, 10000);  // CAMEL
    std::map<int, int> picks;
    constexpr int Rounds = 600;
    for (int round = 0; round < Rounds; ++round) {
        // Resets the stored reveals to slot 2 alone, and ShowNextQuestion() then rebuilds the
        // level from that. Without the reset the rounds would add up and hit the limit of four.
        Globals::SetRevealedPositions("2");
        Controller().ShowNextQuestion();
        Controller().KeyPressed("C");
        Controller().KeyPressed("Z");
        Controller().Reveal();
        const std::string stored = Globals::RevealedPositions();
        ASSERT_EQ(stored.rfind("2 ", 0), 0u) << stored;
        // With "2 4" stored, the text from index 2 on is "4", the slot just picked.
        const int pick = std::stoi(stored.substr(2));
        ++picks[pick];
        ASSERT_EQ(SlotLabel(pick).Text, Answer().substr(pick, 1));
        game.Step();
    }
    // Uses count() because operator[] would insert the missing slots.
    EXPECT_EQ(picks.count(0) + picks.count(2), 0u) << "never a slot that already holds its letter";
    for (int slot : {1, 3, 4}) {
        // A third of 600 is 200, so each slot must be picked 161 to 239 times. The margin of 40 is
        // about 3.5 standard deviations, which an even pick rarely exceeds.
        EXPECT_GT(picks[slot], Rounds / 3 - 40) << "slot " << slot;
        EXPECT_LT(picks[slot], Rounds / 3 + 40) << "slot " << slot;
    }
}

TEST_F(AssistsTest, ARevealThatFillsTheLastLetterCompletesTheLevel)
{
    LaunchWithCoins(3, 30);  // DRIVE
    // Typing DRIV leaves slot 4 as the one slot without its letter, so the random pick has a
    // certain result.
    Type(Answer().substr(0, 4));
    Press("BtnReveal");
    EXPECT_EQ(RevealedSlots(), std::vector<int>{4});
    EXPECT_TRUE(game.Active("SceneGamePlay/BtnNextQuestion"));
    EXPECT_FALSE(game.Active("SceneGamePlay/KeyboardArea/Row1"));
    EXPECT_EQ(ClipPlays(Controller().SndLevelCompleted), 1);
}

// Nothing is left to reveal once the answer is right: the reveal button then costs nothing.
TEST_F(AssistsTest, ARevealWithNoSlotLeftToRevealDoesNothingAndCostsNothing)
{
    LaunchWithCoins(3, 30);
    Type(Answer());
    ASSERT_TRUE(game.Active("SceneGamePlay/BtnNextQuestion"));
    Press("BtnReveal");
    EXPECT_EQ(Globals::TotalCoins(), 30);
    EXPECT_EQ(Globals::RevealedPositions(), "");
    EXPECT_EQ(Controller().RevealCount(), 0);
    EXPECT_FALSE(game.Active("SceneGamePlay/Popup"));

    // With no coins the price cannot be met either, yet no shortage popup may open. This fixes the
    // order of the checks: an open slot is looked for before the balance.
    game.Settings().SetInt("coins", 0);
    Press("BtnReveal");
    EXPECT_FALSE(game.Active("SceneGamePlay/Popup")) << "no letter to sell, so no shortage to tell";
}

TEST_F(AssistsTest, RevealsAndTheBoughtClueSurviveARestartInTheMiddleOfALevel)
{
    game.Platform().ScriptedAds().DefaultLoad = engine::ScriptedRewardedAdClient::LoadOutcome::Waits;
    LaunchWithCoins(12, 30);
    Press("BtnReveal");
    Press("BtnReveal");
    Press("BtnHint");
    game.Tap("SceneGamePlay/PopupHint/Card/ContainerContinueForCoins/BtnCoins");
    const std::vector<int> revealed = RevealedSlots();
    ASSERT_EQ(revealed.size(), 2u);

    game.Restart();
    game.Step();
    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(3);
    EXPECT_EQ(RevealedSlots(), revealed);
    for (int p : revealed) EXPECT_EQ(SlotLabel(p).Text, Answer().substr(p, 1));
    EXPECT_EQ(Controller().RevealCount(), 2);
    // Two of the four reveals are used, so the restored count must show the two left.
    EXPECT_EQ(game.Text("SceneGamePlay/AssistBar/BtnReveal/BtnRevealRedCircle"), "2");
    EXPECT_TRUE(Hint().Enabled);
    EXPECT_EQ(Globals::TotalCoins(), 30 - 2 - 2 - 5);
}

// ---- skipping -------------------------------------------------------------------------------------

TEST_F(AssistsTest, SkippingReportsTheSkippedLevelAndShowsTheNextWithNoReveals)
{
    // Gives the skipped level one used reveal, which the report must count before the skip clears
    // it.
    game.Settings().SetString("revealedPos", "0");
    LaunchWithCoins(12, 30);
    Globals::ContinueForVideoCount = 2;  // a video is loaded, but only coins are offered
    Press("BtnSkip");
    game.Tap("SceneGamePlay/PopupSkip/Card/ContainerContinueForCoins/BtnCoins");

    auto events = game.Platform().RecordedAnalytics().EventsNamed("level_complete");
    ASSERT_EQ(events.size(), 1u);
    // Parameters are matched by position, so reordering them in the event breaks these checks. The
    // level is 12, the one skipped, although the current level is 13 by now.
    EXPECT_EQ(events[0].Parameters[0].Value, engine::AnalyticsValue(12));
    EXPECT_EQ(events[0].Parameters[4], (engine::AnalyticsParameter{"revealsUsed", 1}));
    EXPECT_EQ(events[0].Parameters[5], (engine::AnalyticsParameter{"autoSolved", false}));
    EXPECT_EQ(events[0].Parameters[6], (engine::AnalyticsParameter{"skipped", true}));
    EXPECT_EQ(events[0].Parameters[7], (engine::AnalyticsParameter{"totalCoins", 25})) << "after the price";
    EXPECT_EQ(Globals::CurrentLevel(), 13);
    EXPECT_EQ(Globals::TotalCoins(), 25);
    EXPECT_EQ(Globals::RevealedPositions(), "");
    EXPECT_EQ(Controller().RevealCount(), 0);
    EXPECT_TRUE(RevealedSlots().empty());
    // The level list is indexed by the level number itself, with no shift by one.
    EXPECT_EQ(Answer(), Levels::Instance->AllLevels()[13].Question);
    EXPECT_EQ(Globals::ContinueForVideoCount, 1);
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupSkip"));
}

TEST_F(AssistsTest, SkippingTheLastLevelShowsTheEnding)
{
    LaunchWithCoins(140, 30);
    Controller().SkipLevelForCoins();
    EXPECT_EQ(Globals::CurrentLevel(), 141);
    EXPECT_TRUE(game.Active("SceneAllLevelsCompleted"));
    EXPECT_FALSE(game.Active("SceneGamePlay"));
}

TEST_F(AssistsTest, PayingWithCoinsLowersTheVideoCountButNeverBelowZero)
{
    LaunchWithCoins(12, 100);
    struct Step {
        int Before;
        int After;
    };
    for (Step s : {Step{0, 0}, Step{2, 1}, Step{1, 0}}) {
        // Set anew for each case because every purchase changes it. The case from 0 shows that the
        // count stops there instead of becoming -1.
        Globals::ContinueForVideoCount = s.Before;
        Controller().ShowHintForCoins();
        EXPECT_EQ(Globals::ContinueForVideoCount, s.After) << "from " << s.Before;
    }
}

// ---- solving --------------------------------------------------------------------------------------

TEST_F(AssistsTest, SolvingShowsTheAnswerHidesTheKeyboardAndReportsOnce)
{
    LaunchWithCoins(12, 20);
    // Fills slots 0 and 1 with wrong letters and leaves slot 2 empty, so both a typed and an
    // untouched record can be checked after the solve.
    Type("ZZ");
    Press("BtnSolve");
    ASSERT_TRUE(game.Active("SceneGamePlay/Popup"));
    game.Tap("SceneGamePlay/Popup/Card/BtnYes");

    std::vector<std::string> letters;
    for (char c : Answer()) letters.emplace_back(1, c);
    EXPECT_EQ(SlotTexts(), letters);
    EXPECT_EQ(Controller().AnswerKeys()[0].EnteredLetter, "Z") << "the records keep what was typed";
    EXPECT_EQ(Controller().AnswerKeys()[2].EnteredLetter, "");
    EXPECT_EQ(Globals::TotalCoins(), 0);
    EXPECT_TRUE(Controller().WasSolveUsed());
    EXPECT_FALSE(game.Active("SceneGamePlay/KeyboardArea/Row1"));
    EXPECT_TRUE(game.Active("SceneGamePlay/BtnNextQuestion"));
    EXPECT_FALSE(game.Active("SceneGamePlay/Popup"));
    // A solve ends the level without the completion sound that a typed or revealed last letter
    // plays.
    EXPECT_EQ(ClipPlays(Controller().SndLevelCompleted), 0);
    auto events = game.Platform().RecordedAnalytics().EventsNamed("level_complete");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Parameters[5], (engine::AnalyticsParameter{"autoSolved", true}));
    EXPECT_EQ(events[0].Parameters[6], (engine::AnalyticsParameter{"skipped", false}));

    // The report was already sent when the level was solved, so moving on must neither repeat it
    // nor add coins.
    game.Tap("SceneGamePlay/BtnNextQuestion");
    EXPECT_EQ(Globals::CurrentLevel(), 13);
    EXPECT_EQ(LevelReports(), 1) << "no second report after a solve";
    EXPECT_EQ(Globals::TotalCoins(), 0) << "a solved level earns nothing";
}

TEST_F(AssistsTest, ASolvedFifthLevelPaysNoBonus)
{
    LaunchWithCoins(15, 20);
    Press("BtnSolve");
    game.Tap("SceneGamePlay/Popup/Card/BtnYes");
    EXPECT_EQ(Globals::TotalCoins(), 0);
    EXPECT_FALSE(game.Active("SceneGamePlay/RewardImage"));
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupReward"));
}

// ---- shuffling ------------------------------------------------------------------------------------

TEST_F(AssistsTest, ShufflingCostsOneCoinAndShowsTheLettersInAnotherOrderThanTheAnswer)
{
    LaunchWithCoins(7, 1);  // ELEPHANT
    Press("BtnShuffle");
    EXPECT_EQ(Globals::TotalCoins(), 0);
    std::string shown = Shown(), answer = Answer();
    // Compared before sorting, since afterwards the two must be equal: same letters, each as
    // often, in a different order.
    EXPECT_NE(shown, answer);
    std::sort(shown.begin(), shown.end());
    std::sort(answer.begin(), answer.end());
    EXPECT_EQ(shown, answer);
    EXPECT_FALSE(game.Active("SceneGamePlay/Popup"));

    Press("BtnShuffle");
    EXPECT_TRUE(ConfirmShowsNoCoins());
    EXPECT_EQ(Globals::TotalCoins(), 0);
}

}  // namespace
}  // namespace velkaro::testing
