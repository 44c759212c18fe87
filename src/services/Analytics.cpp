/*
 * Turns game events into named parameter lists and passes them to the platform's analytics
 * service. Screen visits and level completions use the service's own calls, while gifts and reward
 * ads go out as custom events under a name given here.
 */
#include "services/Analytics.h"

#include <string>

#include "platform/Engine.h"
#include "state/Globals.h"

namespace velkaro {

namespace {
// Looked up on every call, so no reference to the service is held between events.
engine::AnalyticsService& Service()
{
    return engine::Services().Analytics();
}
}  // namespace

void Analytics::ScreenVisit(std::string_view screenName)
{
    Service().SendScreenVisit(screenName);
}

void Analytics::LevelComplete(int levelNumber, int timeTaken, int hintsUsed, int revealsUsed, bool isAutoSolved,
                              bool isSkipped)
{
    const engine::AnalyticsParameters parameters{
        {"level", levelNumber},
        {"timeTaken", timeTaken},
        {"hintsUsed", hintsUsed},
        {"revealsUsed", revealsUsed},
        {"autoSolved", isAutoSolved},
        {"skipped", isSkipped},
        {"totalCoins", Globals::TotalCoins()},
    };
    // The level number travels twice, as the call's own argument and as the "level" parameter.
    Service().SendLevelComplete(levelNumber, parameters);
}

void Analytics::GiftOpened(int numOpened, std::string_view UserMachineTime)
{
    const engine::AnalyticsParameters parameters{
        {"numOpened", numOpened},
        {"userMachineTime", std::string(UserMachineTime)},
        {"totalCoins", Globals::TotalCoins()},
    };
    Service().SendCustomEvent("giftOpened", parameters);
}

void Analytics::RewardAdAwarded(std::string_view type)
{
    const engine::AnalyticsParameters parameters{
        {"totalCoins", Globals::TotalCoins()},
        {"type", std::string(type)},
    };
    Service().SendCustomEvent("rewardAdAwarded2", parameters);
}

}  // namespace velkaro
