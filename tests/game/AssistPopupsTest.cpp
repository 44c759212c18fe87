// The popups between the player and the assists, through the real scene: the confirmation popup
// (solve for coins, or coins are short and the shop can help), the clue and skip offers (a video
// or coins, never both), and the rate-us popup at a milestone.
#include "game/GameplayFixture.h"
#include "rewards/AdsManager.h"

namespace velkaro::testing {
namespace {

using LoadOutcome = engine::ScriptedRewardedAdClient::LoadOutcome;

// The confirmation popup is one node, "Popup", whose picture and words change with its type, so
// Picture, Caption, Yes and No all read from it. The clue, skip and rate-us popups are nodes of
// their own.
class AssistPopupsTest : public GameplayTest {
protected:
    // Stores the balance before the launch, so the game starts with it. Tests that change it while
    // the game runs use Globals::SetTotalCoins instead.
    void LaunchWithCoins(int level, int coins)
    {
        game.Settings().SetInt("coins", coins);
        LaunchAt(level);
    }
    std::string Picture()
    {
        return game.N("SceneGamePlay/Popup/Card/ImageContainer").Get<engine::Image>()->Sprite.Asset;
    }
    std::string Caption() { return game.Text("SceneGamePlay/Popup/Card/Caption"); }
    std::string Yes() { return game.Text("SceneGamePlay/Popup/Card/BtnYes"); }
    std::string No() { return game.Text("SceneGamePlay/Popup/Card/BtnNo"); }
    // The choice, "Video" or "Coins", completes the container's name, so it must match the scene's
    // spelling.
    bool Offers(const std::string& popup, const std::string& choice)
    {
        return game.Active("SceneGamePlay/" + popup + "/Card/ContainerContinueFor" + choice);
    }
    int ScreenVisits()
    {
        return static_cast<int>(game.Platform().RecordedAnalytics().EventsNamed("screen_visit").size());
    }
};

// ---- the confirmation popup -------------------------------------------------------------------------

TEST_F(AssistPopupsTest, ShortOfCoinsTheSolveButtonOffersTheShopAndYesGoesThere)
{
    // 19 coins is one short of the solve price of 20.
    LaunchWithCoins(12, 19);
    // Leaves a half-typed answer in the first two slots, to be looked for after the trip to the
    // shop.
    Type("ZZ");
    game.Tap("SceneGamePlay/AssistBar/BtnSolve");
    ASSERT_TRUE(game.Active("SceneGamePlay/Popup"));
    EXPECT_EQ(Picture(), "pictures/popup-no-coins.svg");
    EXPECT_THAT(Caption(), ::testing::HasSubstr("more coins"));
    EXPECT_EQ(Yes(), "Go to shop");
    EXPECT_EQ(No(), "Not now");

    game.Tap("SceneGamePlay/Popup/Card/BtnYes");
    EXPECT_TRUE(game.Active("SceneShop"));
    EXPECT_FALSE(game.Active("SceneGamePlay"));
    // Asks for the popup's own flag: the scene above it is inactive now, and a popup still
    // switched on would show again on the way back.
    EXPECT_FALSE(game.N("SceneGamePlay/Popup").ActiveSelf());
    EXPECT_EQ(ScreenVisits(), 0) << "this way to the shop is not a visit";
    EXPECT_EQ(Globals::TotalCoins(), 19);

    game.Tap("SceneShop/BtnBack");
    game.StepFrames(2);
    EXPECT_TRUE(game.Active("SceneGamePlay")) << "the shop's way back leads to the level it was opened over";
    EXPECT_EQ(Globals::CurrentLevel(), 12);
    EXPECT_EQ(SlotLabel(0).Text, "Z") << "the level in progress is found as it was left";
    EXPECT_EQ(SlotLabel(1).Text, "Z");
}

TEST_F(AssistPopupsTest, NoOnTheConfirmationPopupOnlyClosesIt)
{
    struct Case {
        int Coins;
        const char* Picture;
    };
    LaunchWithCoins(12, 19);
    // The two sides of the price: 19 opens the shop offer, 20 the solve question. No must leave
    // the balance and the level alone in both.
    for (Case c : {Case{19, "pictures/popup-no-coins.svg"}, Case{20, "pictures/popup-solve.svg"}}) {
        Globals::SetTotalCoins(c.Coins);
        game.Tap("SceneGamePlay/AssistBar/BtnSolve");
        EXPECT_EQ(Picture(), c.Picture);
        game.Tap("SceneGamePlay/Popup/Card/BtnNo");
        EXPECT_FALSE(game.Active("SceneGamePlay/Popup")) << c.Coins;
        EXPECT_TRUE(game.Active("SceneGamePlay")) << c.Coins;
        EXPECT_EQ(Globals::TotalCoins(), c.Coins);
        EXPECT_FALSE(Controller().WasSolveUsed());
        // The keyboard is still out, so the level goes on.
        EXPECT_TRUE(game.Active("SceneGamePlay/KeyboardArea/Row1"));
    }
}

TEST_F(AssistPopupsTest, WithTheCoinsTheSolveButtonAsksAndYesPaysAndSolves)
{
    LaunchWithCoins(12, 20);
    // 20 coins is exactly the price, so the balance itself is enough; yes then leaves 20 - 20 = 0.
    game.Tap("SceneGamePlay/AssistBar/BtnSolve");
    EXPECT_EQ(Picture(), "pictures/popup-solve.svg");
    EXPECT_THAT(Caption(), ::testing::HasSubstr("20 coins"));
    EXPECT_EQ(Yes(), "Solve it");
    EXPECT_EQ(No(), "Not now");
    EXPECT_EQ(Globals::TotalCoins(), 20) << "the price is taken by yes";
    game.Tap("SceneGamePlay/Popup/Card/BtnYes");
    EXPECT_EQ(Globals::TotalCoins(), 0);
    EXPECT_TRUE(Controller().WasSolveUsed());
    EXPECT_FALSE(game.Active("SceneGamePlay/Popup"));
}

// The words follow the picture each time the popup opens, whichever type came before.
TEST_F(AssistPopupsTest, EachOpeningShowsItsTypesPictureAndWords)
{
    LaunchWithCoins(12, 20);
    game.Tap("SceneGamePlay/AssistBar/BtnSolve");
    const std::string solveCaption = Caption();
    game.Tap("SceneGamePlay/Popup/Card/BtnNo");
    // With no coins even the shuffle cannot be paid, which brings up the same popup with its other
    // picture and words.
    Globals::SetTotalCoins(0);
    game.Tap("SceneGamePlay/AssistBar/BtnShuffle");
    EXPECT_EQ(Picture(), "pictures/popup-no-coins.svg");
    EXPECT_NE(Caption(), solveCaption);
    EXPECT_EQ(Yes(), "Go to shop");
    game.Tap("SceneGamePlay/Popup/Card/BtnNo");
    Globals::SetTotalCoins(20);
    game.Tap("SceneGamePlay/AssistBar/BtnSolve");
    EXPECT_EQ(Picture(), "pictures/popup-solve.svg");
    // Compared with the first opening, so that words left over from the shop offer in between
    // would show.
    EXPECT_EQ(Caption(), solveCaption);
    EXPECT_EQ(Yes(), "Solve it");
}

TEST_F(AssistPopupsTest, OpenedWithoutATypeItLogsKeepsItsPictureAndYesOnlyCloses)
{
    LaunchWithCoins(12, 30);
    // Opening and closing the solve question first leaves a known picture and caption, which the
    // openings below must not change.
    game.Tap("SceneGamePlay/AssistBar/BtnSolve");
    game.Tap("SceneGamePlay/Popup/Card/BtnNo");
    const std::string caption = Caption();
    // None of these is a type this popup has content for: each opening logs an error and keeps
    // what was shown before.
    for (const char* type : {"none", "hint", "rateUs"}) {
        Controller().ShowPopup(type);
        EXPECT_TRUE(game.Active("SceneGamePlay/Popup")) << type;
        EXPECT_EQ(Picture(), "pictures/popup-solve.svg") << type;
        EXPECT_EQ(Caption(), caption) << type;
        game.Tap("SceneGamePlay/Popup/Card/BtnYes");
        EXPECT_FALSE(game.Active("SceneGamePlay/Popup")) << type;
        EXPECT_TRUE(game.Active("SceneGamePlay")) << type;
        // 30 coins would have paid for a solve, so the unchanged balance shows that yes did not
        // act on the old picture.
        EXPECT_EQ(Globals::TotalCoins(), 30) << type;
        EXPECT_FALSE(Controller().WasSolveUsed()) << type;
    }
    // One entry for each of the three types. The text is matched as logged, so it must change
    // together with the code that logs it.
    EXPECT_EQ(game.Log().Count(engine::LogLevel::Error, "No popup type was set before showing poopup"), 3);
}

// ---- the offer popups ---------------------------------------------------------------------------------

struct OfferCase {
    // Also the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* Name;
    bool VideoLoaded;
    // Put into Globals::ContinueForVideoCount before the popups open.
    int VideosInARow;
    const char* Offered;
    // Found by GoogleTest through the argument's type, so a failure prints the case's name instead
    // of its bytes.
    friend void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.Name; }
};

class OfferChoice : public AssistPopupsTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferChoice, OffersAVideoOrCoinsNeverBoth)
{
    const OfferCase& c = GetParam();
    // Set before the launch, so that loads begun while the game starts are held back too.
    if (!c.VideoLoaded) game.Platform().ScriptedAds().DefaultLoad = LoadOutcome::Waits;
    LaunchWithCoins(12, 30);
    Globals::ContinueForVideoCount = c.VideosInARow;
    for (const char* popup : {"PopupHint", "PopupSkip"}) {
        game.Tap(std::string("SceneGamePlay/AssistBar/") + (popup == std::string("PopupHint") ? "BtnHint" : "BtnSkip"));
        ASSERT_TRUE(game.Active(std::string("SceneGamePlay/") + popup));
        // Both containers are checked against this one flag, so showing both or neither fails.
        const bool video = c.Offered == std::string("Video");
        EXPECT_EQ(Offers(popup, "Video"), video) << popup;
        EXPECT_EQ(Offers(popup, "Coins"), !video) << popup;
        game.Tap(std::string("SceneGamePlay/") + popup + "/Card/BtnClose");
    }
}

// With a video loaded, counts 0 and 1 offer the video and 2 turns to coins; without one, coins are
// offered even at 0.
INSTANTIATE_TEST_SUITE_P(Popups, OfferChoice,
                         ::testing::Values(OfferCase{"NoVideoLoaded", false, 0, "Coins"},
                                           OfferCase{"LoadedNoneWatched", true, 0, "Video"},
                                           OfferCase{"LoadedOneWatched", true, 1, "Video"},
                                           OfferCase{"LoadedTwoWatched", true, 2, "Coins"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AssistPopupsTest, TheChoiceIsMadeOnOpeningAndNotRevisitedWhileOpen)
{
    game.Platform().ScriptedAds().DefaultLoad = LoadOutcome::Waits;
    LaunchWithCoins(12, 30);
    game.Tap("SceneGamePlay/AssistBar/BtnHint");
    EXPECT_TRUE(Offers("PopupHint", "Coins"));
    // The load completes while the popup is open. The ad is then available, but the open popup
    // keeps its coins choice until it is closed and opened again.
    game.Platform().ScriptedAds().FinishPendingLoads(true);
    game.StepFrames(2);
    ASSERT_TRUE(AdsManager::Instance->IsRewardedAdAvailable());
    EXPECT_TRUE(Offers("PopupHint", "Coins")) << "still the choice it opened with";
    EXPECT_FALSE(Offers("PopupHint", "Video"));
    game.Tap("SceneGamePlay/PopupHint/Card/BtnClose");
    game.Tap("SceneGamePlay/AssistBar/BtnHint");
    EXPECT_TRUE(Offers("PopupHint", "Video"));
    EXPECT_FALSE(Offers("PopupHint", "Coins"));
}

TEST_F(AssistPopupsTest, AVideoChoiceThatFindsNoVideoClosesThePopupAndGrantsNothing)
{
    LaunchWithCoins(12, 30);
    game.Tap("SceneGamePlay/AssistBar/BtnHint");
    ASSERT_TRUE(Offers("PopupHint", "Video"));
    // The ad has loaded, so the video is offered; only the showing fails. That is the gap between
    // the choice made on opening and the tap.
    game.Platform().ScriptedAds().NextShow = engine::ScriptedRewardedAdClient::ShowOutcome::FailToShow;
    game.Tap("SceneGamePlay/PopupHint/Card/ContainerContinueForVideo/BtnVideo");
    game.StepFrames(2);
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupHint"));
    EXPECT_FALSE(Controller().IsHintTaken());
    EXPECT_EQ(Globals::TotalCoins(), 30);
    // The count rises from the request, not from a finished video. At 1 a loaded video is still
    // offered; at 2 the popup would turn to coins.
    EXPECT_EQ(Globals::ContinueForVideoCount, 1) << "the request counted all the same";
    EXPECT_EQ(Globals::RewardAdType, Globals::REWARD_AD_HINT);
}

// ---- rate us ------------------------------------------------------------------------------------------

TEST_F(AssistPopupsTest, RatingFromTheMilestonePopupIsStoredAndNeverAskedAgain)
{
    game.Settings().SetInt("bonusGivenOnLevel", 0);
    LaunchAt(25);
    Type(Answer());
    ASSERT_TRUE(game.Active("SceneGamePlay/PopupRateUs"));
    game.Tap("SceneGamePlay/PopupRateUs/Card/BtnRate");
    EXPECT_TRUE(Globals::HasRated());
    EXPECT_EQ(game.Settings().GetInt("hasRated", 0), 1);
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupRateUs"));
    EXPECT_THAT(game.Platform().RecordedUrls().Opened(),
                ::testing::ElementsAre("market://details?id=com.ostrandel.anagram"));
    // The same milestone also opened the reward popup, which is collected before moving on.
    game.Tap("SceneGamePlay/PopupReward/Card/BtnCollect");

    // Jumps straight to the next milestone instead of playing the levels between 25 and 50.
    Globals::SetCurrentLevel(50);
    Controller().ShowNextQuestion();
    Type(Answer());
    // The reward shows that level 50 was handled as a milestone, so the missing rate popup is due
    // to the stored rating.
    EXPECT_TRUE(game.Active("SceneGamePlay/PopupReward"));
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupRateUs"));
}

TEST_F(AssistPopupsTest, ClosingTheRatePopupStoresNothingAndItReturnsAtTheNextMilestone)
{
    LaunchAt(25);
    Type(Answer());
    game.Tap("SceneGamePlay/PopupRateUs/Card/BtnLater");
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupRateUs"));
    EXPECT_FALSE(Globals::HasRated());
    // The default of -7 tells an absent key from a stored 0 or 1.
    EXPECT_EQ(game.Settings().GetInt("hasRated", -7), -7) << "nothing written";
    EXPECT_TRUE(game.Platform().RecordedUrls().Opened().empty());
    game.Tap("SceneGamePlay/PopupReward/Card/BtnCollect");

    Globals::SetCurrentLevel(50);
    Controller().ShowNextQuestion();
    Type(Answer());
    EXPECT_TRUE(game.Active("SceneGamePlay/PopupRateUs"));
}

// The rating is stored only once the store's page has opened, from the popup as from the menu's
// button: the opener may answer at once or a moment later (a desktop's opener exiting), and a
// page that did not open (refused, a failed opener) stores nothing, so the popup asks again.
using UrlOutcome = engine::RecordingUrlOpener::Outcome;
struct RateCase {
    const char* Name;
    UrlOutcome Outcome;
    // Read only when Outcome is Later; the cases that answer at once leave it false.
    bool LaterOpened;  // what a later answer says
    bool Stored;
};
void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.Name;
}

// The bool in the tuple picks the way in: true for the menu's button, false for the milestone
// popup.
class RatingOutcome : public AssistPopupsTest, public ::testing::WithParamInterface<std::tuple<RateCase, bool>> {};

TEST_P(RatingOutcome, StoresTheRatingOnlyOnceTheStorePageOpened)
{
    const auto [c, fromMenu] = GetParam();
    // Scripted before the tap, because the opener may answer within it.
    game.Platform().RecordedUrls().Next = c.Outcome;
    if (fromMenu) {
        game.Launch();
        game.Step();
        game.Tap("SceneMenu/BtnRate");
    } else {
        LaunchAt(25);
        Type(Answer());
        game.Tap("SceneGamePlay/PopupRateUs/Card/BtnRate");
        EXPECT_FALSE(game.Active("SceneGamePlay/PopupRateUs")) << "closed, whatever the answer";
    }
    EXPECT_THAT(game.Platform().RecordedUrls().Opened(),
                ::testing::ElementsAre("market://details?id=com.ostrandel.anagram"));
    // A pending answer must store nothing, so the setting is checked before the answer is given.
    // The frames in between let the answer arrive in a later frame than the tap.
    if (c.Outcome == UrlOutcome::Later) {
        EXPECT_EQ(game.Settings().GetInt("hasRated", -7), -7) << "not before the answer";
        game.StepFrames(2);
        game.Platform().RecordedUrls().Answer(c.LaterOpened);
    }
    EXPECT_EQ(Globals::HasRated(), c.Stored);
    EXPECT_EQ(game.Settings().GetInt("hasRated", -7), c.Stored ? 1 : -7);
    // The menu route has no level or reward popup open, so the milestone check below applies to
    // the popup route alone.
    if (fromMenu) return;

    game.Tap("SceneGamePlay/PopupReward/Card/BtnCollect");
    Globals::SetCurrentLevel(50);
    Controller().ShowNextQuestion();
    Type(Answer());
    // Level 50 shows what the stored result leads to: a page that opened silences the popup, and
    // one that did not brings it back.
    EXPECT_EQ(game.Active("SceneGamePlay/PopupRateUs"), !c.Stored) << "asked again only when not rated";
}

const RateCase kRateCases[] = {
    {"OpenedAtOnce", UrlOutcome::Opens, false, true},
    {"RefusedOrFailedAtOnce", UrlOutcome::Fails, false, false},
    {"OpenedAMomentLater", UrlOutcome::Later, true, true},
    {"FailedAMomentLater", UrlOutcome::Later, false, false},
};

// Four outcomes by two ways in make eight tests.
INSTANTIATE_TEST_SUITE_P(Popups, RatingOutcome, ::testing::Combine(::testing::ValuesIn(kRateCases), ::testing::Bool()),
                         [](const auto& info) {
                             // The route is part of the name because each outcome runs twice and
                             // GoogleTest needs unique names, as in "OpenedAtOnce_FromTheMenu".
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) ? "_FromTheMenu" : "_FromThePopup");
                         });

}  // namespace
}  // namespace velkaro::testing
