// HouseAdClient: the desktop's rewarded-video network. A desktop has no ad network, so the
// "video" is a house ad: a full-screen sponsored card about the game itself or its puzzles
// (SponsoredCard.h), our own pictures and words, with a countdown. It keeps the contract of
// RewardedAdClient.h exactly:
//  - a load takes a short while (LoadDelaySeconds of wall-clock time), then raises loaded, or
//    failed to load when loads are switched off (for tests). The delay is waited out on a thread
//    of the ad's own, or, where the platform gives a LoadTimer (the browser, which has no
//    threads), on the main thread by that timer;
//  - every event reaches the ad's handlers through the engine's main-thread queue, in the
//    order it happened, and never after the ad was destroyed (an ad's thread is stopped and
//    joined by its destructor);
//  - Show puts the card on screen; the reward is earned only when the countdown has finished
//    (frame time), and closed follows when the player closes the card; closing early earns
//    nothing. Showing an ad that is not loaded, or while another card is open, fails to show.
// Each ad is loaded and shown once. Ads must be destroyed before the engine they were loaded
// under (the game's ads manager lives in the scene, so they are).
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/overlays/SponsoredCard.h"
#include "platform/services/RewardedAdClient.h"

namespace engine {

class HouseAdClient : public RewardedAdClient {
public:
    // Calls `due` once, on the main thread, `seconds` of wall-clock time from now (and never
    // after the client is gone). Used from the main thread.
    using Timer = std::function<void(double seconds, std::function<void()> due)>;

    struct Options {
        double LoadDelaySeconds = 1.0;  // wall clock, on the ad's thread
        double CountdownSeconds = 5.0;  // frame time, while the card is open
        bool FailLoads = false;         // every load fails: for tests, never for the player
        Timer LoadTimer;                // empty: the delay is waited out on the ad's own thread
        std::vector<SponsoredCard::Content> Cards = DefaultCards();  // shown in turn
    };
    HouseAdClient();
    explicit HouseAdClient(Options options);

    std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    static std::vector<SponsoredCard::Content> DefaultCards();

private:
    friend class HouseAd;
    const SponsoredCard::Content& NextCard();

    Options theOptions;
    size_t nextCard = 0;
};

}  // namespace engine
