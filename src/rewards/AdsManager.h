// AdsManager: keeps one rewarded video loaded for the whole run, offers it, shows it, and grants
// what it was shown for. A singleton behaviour on the "Systems" node.
//  - Creation loads the first video; every close or failed show loads a fresh one; a failed
//    load is retried 5 seconds later, for as long as it fails.
//  - The purpose of the video about to be shown is Globals::RewardAdType, set by the caller
//    just before ShowRewardedAds. Shop coins (5) are added the moment the reward is earned; a
//    clue or a skip is only marked pending then and granted when the video has closed, by the
//    gameplay controller on the node GameController: the message GrantRewardMessage carries the
//    purpose. (The gameplay controller calls this class, so this class does not include it.)
//  - The ad client raises every event on the main thread, in order. A video is replaced only
//    after its last event (closed, failed to show, failed to load); the replaced one is kept
//    until the next replacement, because it may be the one whose callback is still running.
#pragma once

#include <memory>
#include <string>

#include "platform/Behaviour.h"
#include "platform/services/RewardedAdClient.h"
#include "state/ServiceConfig.h"

namespace velkaro {

class AdsManager : public engine::Behaviour {
public:
    static inline AdsManager* Instance = nullptr;  // non-owning; set at creation, null before the scene

    std::string TEST_DEVICE_ID{ServiceConfig::TestDeviceId};  // added to every ad request
    engine::Node* GameController = nullptr;  // the gameplay controller's node, wired by the scene; observed

    // Sent to GameController with Globals::RewardAdType when a clue or skip video has closed.
    static constexpr const char* GrantRewardMessage = "GrantRewardedVideo";
    static constexpr int CoinsForShopVideo = 5;  // its own amount, not the milestone's CoinsReward

    void CreateAndLoadRewardedAds();     // a new video object, loaded with a fresh request
    bool IsRewardedAdAvailable() const;  // a video is loaded, and no more than one was watched in a row
    void ShowRewardedAds();              // shows the loaded video; nothing when none is loaded

    static void ResetLaunchState() { Instance = nullptr; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The video object's events; the sender and the event record are not read.
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad();
    void HandleRewardedAdFailedToShow();
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    engine::Routine RetryLoadingRewardedAds();
    engine::AdRequest BuildRequest() const;

    std::unique_ptr<engine::RewardedAd> rewardedAd;  // the video in use
    std::unique_ptr<engine::RewardedAd> replacedAd;  // the one before it, freed at the next load
    bool isRewardedAdAvailable = false;              // loaded, and not yet closed or failed to show
};

}  // namespace velkaro
