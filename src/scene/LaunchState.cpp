#include "scene/LaunchState.h"

#include <cstdlib>

#include "gameplay/GamePlayHandler.h"
#include "levels/Levels.h"
#include "rewards/AdmobIds.h"
#include "rewards/AdsManager.h"
#include "scene/Sounds.h"
#include "screens/SoundManager.h"
#include "services/SelfAds.h"
#include "services/ShowSelfAds.h"
#include "state/Globals.h"

namespace velkaro {

void ResetLaunchState()
{
    Globals::ResetLaunchState();
    // A run against a local promotion folder (the end-to-end tests) names it in the environment.
    if (const char* url = std::getenv("VELKARO_SELF_AD_BANNER_URL"); url && *url) Globals::SelfAdBannerUrl = url;
    SoundManager::ResetLaunchState();
    scene::sounds::ResetCache();
    Levels::ResetLaunchState();
    GamePlayHandler::Instance = nullptr;
    AdsManager::ResetLaunchState();
    AdmobIds::ResetLaunchState();
    SelfAds::ResetLaunchState();
    ShowSelfAds::ResetLaunchState();
}

}  // namespace velkaro
