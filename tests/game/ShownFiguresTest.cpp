// Every price, reward and count a screen shows is the game's own figure: the scene writes them
// from the constants the rules use, so a changed constant changes the screen with it.
#include <string>

#include "game/GameplayFixture.h"
#include "platform/Text.h"
#include "rewards/AdsManager.h"
#include "rewards/DailyGiftHandler.h"
#include "scene/Widgets.h"
#include "services/ShowSelfAds.h"

namespace velkaro::testing {
namespace {

using engine::Concat;
using std::to_string;

// The helper returns a bracketed message when a node or label cannot be found, so the comparison
// fails with the name that was looked for instead of crashing on a null pointer.
class ShownFiguresTest : public GameplayTest {
protected:
    // The text of the first label on or below `below` (a path, "" for itself) under the node named
    // `unique` somewhere in `screen`.
    std::string Shown(std::string_view screen, std::string_view unique, std::string_view below = "")
    {
        // The search has two stages because names such as "Cost" and "Text" recur within a screen:
        // the unique name picks the button or row, and the path below it picks the label.
        engine::Node* node = game.N(screen).FindDescendant(unique);
        if (node && !below.empty()) node = node->Find(below);
        if (!node) return Concat("(no node ", unique, "/", below, ")");
        const engine::TextLabel* label = node->GetInChildren<engine::TextLabel>();
        return label ? label->Text : "(no label)";
    }
};

TEST_F(ShownFiguresTest, EveryPriceRewardAndCountOnScreenIsTheGamesOwnFigure)
{
    // One launch into the puzzle serves all the cases. The shop, help and gift screens are read
    // without being opened, so their figures must already be in place by then.
    LaunchAt(1);
    struct Case {
        const char* Screen;
        const char* Unique;
        const char* Below;
        // This is a std::string because the expected texts are built while the table is filled; a
        // plain pointer into such a temporary would dangle.
        std::string Expected;
    };
    // Expected values are built from the constants, never typed as numbers, so a changed constant
    // moves them too and a figure written by hand into the scene stands out. Some constants appear
    // twice on purpose: CoinsReward is shown both on the collect button and in the shop's
    // milestones.
    const Case cases[] = {
        {"SceneGamePlay", "BtnHintCost", "Cost", to_string(Globals::CoinsForHint)},
        {"SceneGamePlay", "BtnRevealCost", "Cost", to_string(Globals::CoinsForReveal)},
        {"SceneGamePlay", "BtnShuffleCost", "Cost", to_string(GamePlayHandler::CoinsForShuffle)},
        {"SceneGamePlay", "BtnSkipCost", "Cost", to_string(Globals::CoinsForSkip)},
        {"SceneGamePlay", "BtnSolveCost", "Cost", to_string(Globals::CoinsForSolve)},
        {"SceneGamePlay", "NumRevealsLeft", "", to_string(Globals::NumRevealsAllowed)},
        {"SceneGamePlay", "BtnCollect", "", Concat("Collect ", Globals::CoinsReward)},
        {"SceneGamePlay", "RewardImage", "Text", Concat("+", Globals::CoinsBonusFolSolving, " coins")},
        {"SceneShop", "AndroidSection", "Text",
         Concat("Watch a short video and get ", AdsManager::CoinsForShopVideo, " coins.")},
        {"SceneShop", "EveryFifth", "Text",
         Concat("Solve every ", scene::Ordinal(GamePlayHandler::BonusPeriod), " level")},
        {"SceneShop", "EveryFifth", "Amount", Concat("+", Globals::CoinsBonusFolSolving)},
        {"SceneShop", "Milestones", "Amount", Concat("+", Globals::CoinsReward)},
        {"SceneShop", "Gift", "Amount", Concat(DailyGiftHandler::GiftCoinsMin, "-", DailyGiftHandler::GiftCoinsMax)},
        {"SceneHelp", "Clue", "Cost", to_string(Globals::CoinsForHint)},
        {"SceneHelp", "Reveal", "Cost", to_string(Globals::CoinsForReveal)},
        {"SceneHelp", "Reveal", "Text",
         Concat("Places one right letter, up to ", Globals::NumRevealsAllowed, " a level.")},
        {"SceneHelp", "Shuffle", "Cost", to_string(GamePlayHandler::CoinsForShuffle)},
        {"SceneHelp", "Skip", "Cost", to_string(Globals::CoinsForSkip)},
        {"SceneHelp", "Solve", "Cost", to_string(Globals::CoinsForSolve)},
        {"SceneDailyGift", "Note", "", Concat("A new gift is ready every ", Globals::FreeGiftTimeInHours, " hours.")},
    };
    // EXPECT instead of ASSERT lets the loop go on, so one run names every figure that differs,
    // each with its screen and path.
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.Screen, c.Unique, c.Below), c.Expected) << c.Screen << " " << c.Unique << "/" << c.Below;

    // The count stands inside a longer text, so only the phrase around it is searched for, and the
    // whole text is printed if it is not found.
    const std::string ending = Shown("SceneAllLevelsCompleted", "Text");
    EXPECT_NE(ending.find(Concat("every one of the ", Globals::NumTotalLevels, " puzzles")), std::string::npos)
        << ending;
    const engine::Node& banner = game.N("SceneGamePlay/SelfAd");
    // The banner is checked by its size, not its text: its rectangle has to match the width and
    // height that ShowSelfAds declares.
    EXPECT_EQ(banner.Rect.Size.X, ShowSelfAds::BannerWidth);
    EXPECT_EQ(banner.Rect.Size.Y, ShowSelfAds::BannerHeight);
}

TEST(Ordinal, WritesTheFirstTwelveAsWordsAndTheRestWithTheirSuffix)
{
    // The last digit alone does not decide the suffix: 101 ends in "st", but 111, 112 and 113 all
    // take "th", as 13 does. The pair 12 and 13 marks the step from words to digits.
    const std::pair<int, const char*> cases[] = {
        {1, "first"}, {2, "second"}, {3, "third"}, {5, "fifth"},   {12, "twelfth"}, {13, "13th"},   {21, "21st"},
        {22, "22nd"}, {23, "23rd"},  {25, "25th"}, {101, "101st"}, {111, "111th"},  {112, "112th"}, {113, "113th"},
    };
    for (const auto& [n, word] : cases) EXPECT_EQ(scene::Ordinal(n), word) << n;
}

}  // namespace
}  // namespace velkaro::testing
