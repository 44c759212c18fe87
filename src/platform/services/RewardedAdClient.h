// RewardedAdClient: the rewarded-video network. A RewardedAd is loaded and shown once; a new
// one is created for every load. The client may work on threads of its own, but it raises every
// event on the main thread (through the main-thread queue), in the order the events happened,
// and never after the RewardedAd that raised it was destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct AdRequest {
    std::string TestDevice;
    std::vector<std::string> Keywords;
    bool TagForChildDirectedTreatment = false;
    std::vector<std::pair<std::string, std::string>> Extras;  // in the order added
};

struct AdError {
    std::string Message;
};

struct AdReward {
    std::string Type;
    double Amount = 0.0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    std::function<void()> OnLoaded;
    std::function<void(const AdError&)> OnFailedToLoad;
    std::function<void(const AdError&)> OnFailedToShow;
    std::function<void(const AdReward&)> OnUserEarnedReward;
    std::function<void()> OnClosed;

    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class RewardedAdClient {
public:
    virtual ~RewardedAdClient() = default;
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) = 0;
};

}  // namespace engine
