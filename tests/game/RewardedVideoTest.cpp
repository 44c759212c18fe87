// Rewarded videos through the real scene and the scripted ad client, which raises every event
// from a thread of its own through the main-thread queue: loading and its retry, the request,
// the shop's coin video, the clue and the skip paid with a video, and the report on every close.
#include "game/GameplayFixture.h"
#include "rewards/AdmobIds.h"
#include "rewards/AdsManager.h"

namespace velkaro::testing {
namespace {

using LoadOutcome = engine::ScriptedRewardedAdClient::LoadOutcome;
using ShowOutcome = engine::ScriptedRewardedAdClient::ShowOutcome;

// Drives rewarded videos by real taps while the scripted client decides how each load and show
// ends. Its events reach the game only when a frame runs, so checks right after a tap see the
// state before the reward or close, and checks after Step see the result. Load outcomes must be
// set before launch, because the first video is requested as the scene loads; a show outcome must
// be set before the tap that shows it. The counters and the purpose of a request live in Globals
// and carry over between screens.
class RewardedVideoTest : public GameplayTest {
protected:
    engine::ScriptedRewardedAdClient& Ads() { return game.Platform().ScriptedAds(); }
    // Looked up on each call, since a restart creates a new manager. A scene must have been
    // launched first.
    AdsManager& Manager() { return *AdsManager::Instance; }
    // The extra frame delivers the outcome of the first load, so with the default script a video
    // is ready on return.
    void LaunchMenu()
    {
        game.Launch();
        game.Step();
    }
    // Works only from the main menu. The ASSERT leaves just this helper, so the calling test goes
    // on after a failure.
    void OpenShop()
    {
        game.Tap("SceneMenu/BtnShop");
        ASSERT_TRUE(game.Active("SceneShop"));
    }
    std::vector<std::pair<int, std::string>> Awards()  // ("totalCoins", "type") of every report
    {
        std::vector<std::pair<int, std::string>> out;
        // Parameters are read by position: the balance first, then the purpose. A missing
        // parameter or another value type throws and fails the test.
        for (const auto& e : game.Platform().RecordedAnalytics().EventsNamed("rewardAdAwarded2")) {
            EXPECT_EQ(e.Parameters.at(0).Key, "totalCoins");
            EXPECT_EQ(e.Parameters.at(1).Key, "type");
            out.emplace_back(std::get<int>(e.Parameters.at(0).Value), std::get<std::string>(e.Parameters.at(1).Value));
        }
        return out;
    }
    using Awarded = std::vector<std::pair<int, std::string>>;
    // Opens the offer from the assist bar, then presses its video button. That button is offered
    // only while a video is loaded and fewer than two were used in a row.
    void WatchFromOffer(const char* popup, const char* button)
    {
        game.Tap(std::string("SceneGamePlay/AssistBar/") + button);
        game.Tap(std::string("SceneGamePlay/") + popup + "/Card/ContainerContinueForVideo/BtnVideo");
    }
};

// ---- loading ------------------------------------------------------------------------------------------

TEST_F(RewardedVideoTest, TheFirstVideoIsRequestedAsTheSceneLoadsWithTheTabledRequest)
{
    // Set before the launch, because the request leaves while the scene loads. Launch keeps this
    // value, whereas Restart puts the configured id back.
    AdmobIds::RewardAdId = "ca-app-pub-1111222233334444/5555666677";
    LaunchMenu();
    ASSERT_EQ(Ads().Requests().size(), 1u);
    EXPECT_THAT(Ads().AdUnitIds(), ::testing::ElementsAre("ca-app-pub-1111222233334444/5555666677"));
    const engine::AdRequest& request = Ads().Requests()[0];
    EXPECT_EQ(request.TestDevice, Manager().TEST_DEVICE_ID);
    EXPECT_THAT(request.TestDevice, ::testing::MatchesRegex("[0-9A-Fa-f]{32}"));
    EXPECT_THAT(request.Keywords, ::testing::ElementsAre("game"));
    EXPECT_TRUE(request.TagForChildDirectedTreatment);
    using Extra = std::pair<std::string, std::string>;
    // ElementsAre also checks the order and that there are no further extras, so adding one to the
    // request means updating this list.
    EXPECT_THAT(request.Extras, ::testing::ElementsAre(Extra{"tag_for_under_age_of_consent", "true"},
                                                       Extra{"max_ad_content_rating", "G"}));
    EXPECT_TRUE(Manager().IsRewardedAdAvailable());
}

TEST_F(RewardedVideoTest, EachLaunchStartsFromTheConfiguredIdsAndAFreshManager)
{
    LaunchMenu();
    // From here on, the ids, counters and marks are moved off their starting values, so the checks
    // after the restart cannot pass just because nothing had changed.
    AdmobIds::RewardAdId = "changed";
    AdmobIds::AppId = "changed";
    Globals::ContinueForVideoCount = 2;
    Globals::ShopRewardAdCount = 2;
    Globals::IsRewardAdPending = true;
    Globals::RewardAdType = Globals::REWARD_AD_SKIP;
    game.Restart();
    EXPECT_EQ(AdmobIds::RewardAdId, ServiceConfig::RewardAdUnitId);
    EXPECT_EQ(AdmobIds::AppId, ServiceConfig::AdAppId);
    EXPECT_EQ(Globals::ContinueForVideoCount, 0);
    EXPECT_EQ(Globals::ShopRewardAdCount, 0);
    EXPECT_FALSE(Globals::IsRewardAdPending);
    EXPECT_EQ(Globals::RewardAdType, Globals::REWARD_AD_COINS);
    ASSERT_NE(AdsManager::Instance, nullptr);
    // Exactly one id: the restart also gives an empty request record, and the new manager has
    // asked for one video.
    EXPECT_THAT(Ads().AdUnitIds(), ::testing::ElementsAre(std::string(ServiceConfig::RewardAdUnitId)));
}

TEST_F(RewardedVideoTest, TheConfiguredIdsAreTheNetworksShape)
{
    EXPECT_THAT(AdmobIds::AppId, ::testing::MatchesRegex("ca-app-pub-[0-9]{16}~[0-9]{10}"));
    EXPECT_THAT(AdmobIds::RewardAdId, ::testing::MatchesRegex("ca-app-pub-[0-9]{16}/[0-9]{10}"));
}

TEST_F(RewardedVideoTest, AFailedLoadIsRetriedEveryFiveSecondsUntilOneLoads)
{
    // Taken one entry per request: the first and second fail, the third loads.
    Ads().LoadScript = {LoadOutcome::Fails, LoadOutcome::Fails, LoadOutcome::Loads};
    LaunchMenu();  // the failure arrives in this frame
    EXPECT_EQ(Ads().Requests().size(), 1u);
    game.StepSeconds(4.9);
    EXPECT_EQ(Ads().Requests().size(), 1u) << "not before 5 seconds";
    game.StepSeconds(0.2);
    EXPECT_EQ(Ads().Requests().size(), 2u);
    EXPECT_FALSE(Manager().IsRewardedAdAvailable());
    // Waits out a second full delay after the second failure: the wait stays five seconds and does
    // not grow with repeated failures.
    game.StepSeconds(5.1);
    EXPECT_EQ(Ads().Requests().size(), 3u);
    // The third request has just gone out; its loaded event needs one more frame to arrive.
    game.Step();
    EXPECT_TRUE(Manager().IsRewardedAdAvailable());
    game.StepSeconds(20.0);
    EXPECT_EQ(Ads().Requests().size(), 3u) << "a loaded video is not reloaded";
    EXPECT_EQ(Ads().LiveAds(), 2) << "the video in use and the one it replaced";
    EXPECT_FALSE(game.Log().Contains(engine::LogLevel::Error, "")) << "retries say nothing";
}

TEST_F(RewardedVideoTest, WithTwoVideosInARowNoneIsOfferedThoughOneIsLoaded)
{
    LaunchMenu();
    ASSERT_TRUE(Manager().IsRewardedAdAvailable());
    // Sets the counter directly in place of watching two videos. The loaded video is untouched, so
    // setting it back to 1 makes the same video available again.
    Globals::ContinueForVideoCount = 2;
    EXPECT_FALSE(Manager().IsRewardedAdAvailable());
    Globals::ContinueForVideoCount = 1;
    EXPECT_TRUE(Manager().IsRewardedAdAvailable());
}

// ---- the shop -----------------------------------------------------------------------------------------

TEST_F(RewardedVideoTest, AShopVideoPaysFiveCoinsAsItEarnsAndReportsCoinsOnClose)
{
    LaunchMenu();
    OpenShop();
    EXPECT_FALSE(game.Active("SceneShop/IosSection"));
    EXPECT_TRUE(game.Active("SceneShop/AndroidSection"));
    // Separates the reward from the close, so that the test can look at the game between the two
    // events.
    Ads().NextShow = ShowOutcome::EarnAndWait;
    game.Tap("SceneShop/AndroidSection/BtnWatch");
    EXPECT_EQ(Globals::RewardAdType, Globals::REWARD_AD_COINS);
    EXPECT_EQ(Globals::TotalCoins(), 30) << "the reward comes from the client's thread, next frame";
    game.Step();
    EXPECT_EQ(Globals::TotalCoins(), 35) << "paid before the video closes";
    EXPECT_TRUE(Awards().empty());
    // The pending flag marks a grant held back until the close. Coins are paid at once, so a shop
    // video leaves it clear and its close pays nothing more.
    EXPECT_FALSE(Globals::IsRewardAdPending);

    Ads().CloseShowing();
    game.Step();
    // The report carries 35, the 30 held at the start plus the 5 just earned.
    EXPECT_EQ(Awards(), (Awarded{{35, "coins"}})) << "the balance is read after the grant";
    EXPECT_EQ(Globals::TotalCoins(), 35);
    EXPECT_EQ(Ads().Requests().size(), 2u) << "a fresh video loads after the close";
}

TEST_F(RewardedVideoTest, TheSecondPressHidesTheShopsVideoForTheRestOfTheRun)
{
    // Must come before the launch, which already sends the first request.
    Ads().DefaultLoad = LoadOutcome::Waits;  // no video is ever ready
    LaunchMenu();
    OpenShop();
    game.Tap("SceneShop/AndroidSection/BtnWatch");
    // The press itself is counted, whether or not a video was shown, so two presses use up the
    // shop's offer even when none ever loads.
    EXPECT_EQ(Globals::ShopRewardAdCount, 1);
    EXPECT_TRUE(game.Active("SceneShop/AndroidSection"));
    game.Tap("SceneShop/AndroidSection/BtnWatch");
    EXPECT_EQ(Globals::ShopRewardAdCount, 2);
    EXPECT_FALSE(game.Active("SceneShop/AndroidSection"));
    EXPECT_FALSE(game.Active("SceneShop/IosSection"));
    EXPECT_EQ(Ads().ShowCount(), 0) << "nothing was loaded to show";
    EXPECT_EQ(Globals::TotalCoins(), 30);

    // Leaves the shop and enters it again: the count is kept in Globals and not in the screen, so
    // the section stays hidden until a restart resets it.
    game.Tap("SceneShop/BtnBack");
    OpenShop();
    EXPECT_FALSE(game.Active("SceneShop/AndroidSection")) << "still hidden on the next visit";

    game.Restart();
    game.Step();
    OpenShop();
    EXPECT_TRUE(game.Active("SceneShop/AndroidSection")) << "back after a restart";
}

// ---- the clue and the skip paid with a video ------------------------------------------------------------

TEST_F(RewardedVideoTest, AClueVideoShowsTheClueOnlyWhenItClosesAndReportsHint)
{
    // Stored before the launch so that the game starts with 12 coins, a balance the report must
    // repeat unchanged.
    game.Settings().SetInt("coins", 12);
    LaunchAt(12);
    Ads().NextShow = ShowOutcome::EarnAndWait;
    WatchFromOffer("PopupHint", "BtnHint");
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupHint"));
    // Counted when the video is requested, before any reward has arrived.
    EXPECT_EQ(Globals::ContinueForVideoCount, 1);
    // Delivers the reward only. For a clue it just raises the pending flag; the close further down
    // carries out the grant and clears it.
    game.Step();
    EXPECT_TRUE(Globals::IsRewardAdPending);
    EXPECT_FALSE(Controller().IsHintTaken()) << "granted on the close, not on the reward";

    Ads().CloseShowing();
    game.Step();
    EXPECT_TRUE(Controller().IsHintTaken());
    EXPECT_TRUE(game.N("SceneGamePlay/HintText").Get<engine::TextLabel>()->Enabled);
    EXPECT_EQ(Globals::HintTakenForLevel(), 12);
    EXPECT_FALSE(Globals::IsRewardAdPending);
    EXPECT_EQ(Globals::TotalCoins(), 12) << "a video, not coins";
    EXPECT_EQ(Awards(), (Awarded{{12, "hint"}}));
}

TEST_F(RewardedVideoTest, ASkipVideoMovesOnWhenItClosesAndReportsSkip)
{
    LaunchAt(12);
    WatchFromOffer("PopupSkip", "BtnSkip");
    // With the default show outcome the reward and the close both arrive in this one frame, so the
    // skip is complete after it.
    game.Step();
    EXPECT_EQ(Globals::CurrentLevel(), 13);
    EXPECT_EQ(Answer(), Levels::Instance->AllLevels()[13].Question);
    EXPECT_EQ(Globals::TotalCoins(), 30);
    EXPECT_EQ(Awards(), (Awarded{{30, "skip"}}));
    auto reports = game.Platform().RecordedAnalytics().EventsNamed("level_complete");
    ASSERT_EQ(reports.size(), 1u);
    // The event names the level being left, 12, although the current level is already 13.
    EXPECT_EQ(reports[0].Parameters[0].Value, engine::AnalyticsValue(12));
    EXPECT_EQ(reports[0].Parameters[6], (engine::AnalyticsParameter{"skipped", true}));
}

// After a skip video that was watched to its reward, a clue video closed early grants nothing.
TEST_F(RewardedVideoTest, AClueVideoClosedEarlyGrantsNothingButStillCountsAndReportsCoins)
{
    LaunchAt(12);
    WatchFromOffer("PopupSkip", "BtnSkip");
    // The first frame closes the skip video, the second delivers the next load; without it the
    // clue offer would have no video to show.
    game.StepFrames(2);
    ASSERT_EQ(Globals::CurrentLevel(), 13);
    Ads().NextShow = ShowOutcome::CloseWithoutReward;
    WatchFromOffer("PopupHint", "BtnHint");
    game.Step();
    EXPECT_FALSE(Controller().IsHintTaken());
    EXPECT_EQ(Globals::HintTakenForLevel(), 0);
    EXPECT_EQ(Globals::CurrentLevel(), 13);
    EXPECT_EQ(Globals::ContinueForVideoCount, 2);
    // The early close is reported too. With no grant pending its purpose reads coins, although the
    // request was for a clue.
    EXPECT_EQ(Awards(), (Awarded{{30, "skip"}, {30, "coins"}}));
}

// Two videos in a row use up the offer; one assist paid with coins brings the video back.
TEST_F(RewardedVideoTest, TwoVideosInARowLeaveOnlyCoinsUntilOneIsPaidWithCoins)
{
    LaunchAt(12);
    WatchFromOffer("PopupHint", "BtnHint");
    game.StepFrames(2);  // closed, and the next video loaded
    ASSERT_TRUE(Controller().IsHintTaken());
    WatchFromOffer("PopupSkip", "BtnSkip");
    game.StepFrames(2);
    ASSERT_EQ(Globals::CurrentLevel(), 13);
    EXPECT_EQ(Globals::ContinueForVideoCount, 2);
    EXPECT_EQ(Ads().ShowCount(), 2);

    game.Tap("SceneGamePlay/AssistBar/BtnHint");
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupHint/Card/ContainerContinueForVideo"));
    // Paying 5 coins for the clue takes the balance from 30 to 25 and lowers the video count from
    // 2 to 1, which is below the limit again.
    game.Tap("SceneGamePlay/PopupHint/Card/ContainerContinueForCoins/BtnCoins");
    EXPECT_EQ(Globals::ContinueForVideoCount, 1);
    EXPECT_EQ(Globals::TotalCoins(), 25);

    game.Tap("SceneGamePlay/AssistBar/BtnSkip");
    // The offer shows one way to pay at a time: while a video is available its container replaces
    // the one for coins.
    EXPECT_TRUE(game.Active("SceneGamePlay/PopupSkip/Card/ContainerContinueForVideo"));
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupSkip/Card/ContainerContinueForCoins"));
}

TEST_F(RewardedVideoTest, AFailedShowGrantsNothingAndLoadsAFreshVideoAtOnce)
{
    LaunchAt(12);
    Ads().NextShow = ShowOutcome::FailToShow;
    WatchFromOffer("PopupSkip", "BtnSkip");
    EXPECT_EQ(Ads().Requests().size(), 1u);
    game.Step();
    // A failed show asks for a new video in the same frame that reports it, without the
    // five-second wait that follows a failed load.
    EXPECT_EQ(Ads().Requests().size(), 2u);
    EXPECT_FALSE(Manager().IsRewardedAdAvailable()) << "until the fresh one has loaded";
    EXPECT_EQ(Globals::CurrentLevel(), 12);
    EXPECT_EQ(Globals::RewardAdType, Globals::REWARD_AD_SKIP);
    // The request stays counted and its purpose stays set even though no video played. No close
    // event follows a failed show, so nothing is reported.
    EXPECT_EQ(Globals::ContinueForVideoCount, 1);
    EXPECT_TRUE(Awards().empty());
    game.Step();
    EXPECT_TRUE(Manager().IsRewardedAdAvailable());
}

TEST_F(RewardedVideoTest, AShowRequestWithNoVideoLoadedDoesNothing)
{
    Ads().DefaultLoad = LoadOutcome::Waits;
    LaunchAt(12);
    // Calls the controller directly, because with no video loaded the offer has no video button to
    // tap.
    Controller().ShowHintForVideo();
    game.StepFrames(2);
    EXPECT_EQ(Ads().ShowCount(), 0);
    EXPECT_FALSE(Controller().IsHintTaken());
    EXPECT_EQ(Globals::RewardAdType, Globals::REWARD_AD_HINT) << "the request's marks stay";
    EXPECT_EQ(Globals::ContinueForVideoCount, 1);
    EXPECT_TRUE(Awards().empty());
}

// A shop video after a clue video: the purpose is set by each request, and the pending flag of
// the clue is gone once its video closed, so the shop's close grants no second clue.
TEST_F(RewardedVideoTest, EachRequestSetsItsOwnPurpose)
{
    game.Settings().SetInt("hintTakenForLevel", 0);
    LaunchAt(12);
    WatchFromOffer("PopupHint", "BtnHint");
    game.StepFrames(2);
    ASSERT_TRUE(Manager().IsRewardedAdAvailable());
    // Moves to level 13 without an assist. The controller has to show the new question before its
    // clue state can be checked for that level.
    Globals::SetCurrentLevel(13);
    Controller().ShowNextQuestion();
    // The shop is opened from the main menu, so the test goes back there through the side menu
    // first.
    game.Tap("SceneGamePlay/BtnMenu");
    game.Tap("SceneGamePlay/Sidebar/Panel/ItemMenu");
    OpenShop();
    game.Tap("SceneShop/AndroidSection/BtnWatch");
    game.Step();
    EXPECT_EQ(Globals::TotalCoins(), 35);
    EXPECT_FALSE(Controller().IsHintTaken()) << "level 13's clue was not bought";
    // Each report carries its own purpose and the balance at its close: 30 after the clue, which
    // cost no coins, then 35 after the shop paid 5.
    EXPECT_EQ(Awards(), (Awarded{{30, "hint"}, {35, "coins"}}));
}

}  // namespace
}  // namespace velkaro::testing
