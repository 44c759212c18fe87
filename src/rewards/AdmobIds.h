// AdmobIds: the game's identifiers with the rewarded-video network, copied from the compiled-in
// configuration (ServiceConfig.h) at launch. AppId belongs to the ad client's own set-up;
// rewarded videos are requested from the ad unit RewardAdId. Tests may overwrite both; every
// launch puts them back (ResetLaunchState).
#pragma once

#include <string>

#include "state/ServiceConfig.h"

namespace velkaro {

struct AdmobIds {
    static inline std::string AppId{ServiceConfig::AdAppId};
    static inline std::string RewardAdId{ServiceConfig::RewardAdUnitId};

    static void ResetLaunchState()
    {
        AppId = ServiceConfig::AdAppId;
        RewardAdId = ServiceConfig::RewardAdUnitId;
    }
};

}  // namespace velkaro
