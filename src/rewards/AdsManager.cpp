/*
 * Runs the life of a rewarded video through its events: loaded raises isRewardedAdAvailable, a
 * failed load starts a delayed retry, and a failed show or a close lowers the flag and goes back
 * to CreateAndLoadRewardedAds. A reward other than coins travels from earning to closing in
 * Globals::IsRewardAdPending. Both reward handlers read Globals::RewardAdType, so it must still
 * hold the video's purpose when they run.
 */
#include "rewards/AdsManager.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Message.h"
#include "platform/Saturating.h"
#include "rewards/AdmobIds.h"
#include "services/Analytics.h"
#include "state/Globals.h"

namespace velkaro {

namespace {
constexpr double RetryDelaySeconds = 5.0;
}  // namespace

// ===== lifecycle ===============================================================================

void AdsManager::OnCreate()
{
    Instance = this;
    CreateAndLoadRewardedAds();
}

void AdsManager::OnDestroy()
{
    // Only the registered manager clears the pointer, so destroying an older one after a newer one
    // has registered leaves the newer one reachable.
    if (Instance == this) Instance = nullptr;
}

// ===== loading =================================================================================

engine::AdRequest AdsManager::BuildRequest() const
{
    engine::AdRequest request;
    request.TestDevice = TEST_DEVICE_ID;
    request.Keywords.push_back("game");
    request.TagForChildDirectedTreatment = true;
    request.Extras.emplace_back("tag_for_under_age_of_consent", "true");
    request.Extras.emplace_back("max_ad_content_rating", "G");
    return request;
}

void AdsManager::CreateAndLoadRewardedAds()
{
    // The video being replaced may be the one whose event is running now: keep it one load longer.
    replacedAd = std::move(rewardedAd);
    rewardedAd = engine::Services().Ads().CreateRewardedAd(AdmobIds::RewardAdId);
    // rewardedAd is null after this return, which ShowRewardedAds checks before it touches the
    // video.
    if (!rewardedAd) {
        engine::Log::Error("The ad client made no rewarded video");
        return;
    }
    // A replaced video's late events are not this one's.
    engine::RewardedAd* ad = rewardedAd.get();
    // The captured pointer is only compared with the one rewardedAd holds now, never followed.
    auto current = [this, ad] { return rewardedAd.get() == ad; };
    ad->OnLoaded = [this, current] {
        if (current()) HandleRewardedAdLoaded();
    };
    ad->OnFailedToLoad = [this, current](const engine::AdError&) {
        if (current()) HandleRewardedAdFailedToLoad();
    };
    ad->OnFailedToShow = [this, current](const engine::AdError&) {
        if (current()) HandleRewardedAdFailedToShow();
    };
    ad->OnUserEarnedReward = [this, current](const engine::AdReward&) {
        if (current()) HandleUserEarnedReward();
    };
    ad->OnClosed = [this, current] {
        if (current()) HandleRewardedAdClosed();
    };
    // Load comes after the handlers are attached, so a result raised during the call would already
    // find them.
    ad->Load(BuildRequest());
}

void AdsManager::HandleRewardedAdLoaded()
{
    isRewardedAdAvailable = true;
}

void AdsManager::HandleRewardedAdFailedToLoad()
{
    StartRoutine(RetryLoadingRewardedAds());
}

engine::Routine AdsManager::RetryLoadingRewardedAds()
{
    co_await engine::WaitSeconds(RetryDelaySeconds);
    // The flag is read after the wait, so a video that became ready in the meantime is kept.
    if (!isRewardedAdAvailable) CreateAndLoadRewardedAds();
}

// ===== offering and showing ====================================================================

bool AdsManager::IsRewardedAdAvailable() const
{
    // A count of 0 or 1 leaves the answer to the flag; from 2 on it is no, even with a video
    // loaded. ShowRewardedAds does not read the count.
    if (Globals::ContinueForVideoCount > 1) return false;
    return isRewardedAdAvailable;
}

void AdsManager::ShowRewardedAds()
{
    if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

void AdsManager::HandleRewardedAdFailedToShow()
{
    // Were the flag left up, a failed load of the next video would never be retried, because
    // RetryLoadingRewardedAds does nothing while it is set.
    isRewardedAdAvailable = false;
    CreateAndLoadRewardedAds();
}

// ===== rewards =================================================================================

void AdsManager::HandleUserEarnedReward()
{
    // Coins leave the pending flag alone, so the close handler has nothing to grant for them. The
    // saturating sum stops at the limit of int instead of wrapping.
    if (Globals::RewardAdType == Globals::REWARD_AD_COINS)
        Globals::SetTotalCoins(engine::SaturatingAdd(Globals::TotalCoins(), CoinsForShopVideo));
    else
        Globals::IsRewardAdPending = true;
}

// The clue and the skip are granted here, once the video has left the screen. The report goes
// out on every close: "coins" unless a clue or a skip was granted.
void AdsManager::HandleRewardedAdClosed()
{
    isRewardedAdAvailable = false;
    std::string type = "coins";
    // Copied before the message goes out, so the grant and the report use the same purpose even if
    // the receiver changes the global.
    const int purpose = Globals::RewardAdType;
    if (Globals::IsRewardAdPending) {
        const bool granted = GameController && engine::SendMessage(*GameController, GrantRewardMessage, purpose) > 0;
        if (!granted) {
            engine::Log::Error("A rewarded video closed with its reward pending, but there is no gameplay screen");
        } else if (purpose == Globals::REWARD_AD_HINT) {
            type = "hint";
        } else if (purpose == Globals::REWARD_AD_SKIP) {
            type = "skip";
        }
    }
    // Cleared even when the grant failed, so this reward cannot be paid out at the close of a
    // later video.
    Globals::IsRewardAdPending = false;
    CreateAndLoadRewardedAds();
    Analytics::RewardAdAwarded(type);
}

}  // namespace velkaro
