#include "scene/LaunchState.h"

#include "gameplay/GamePlayHandler.h"
#include "levels/Levels.h"
#include "rewards/AdmobIds.h"
#include "rewards/AdsManager.h"
#include "scene/Sounds.h"
#include "screens/SoundManager.h"
#include "state/Globals.h"

namespace velkaro {

void ResetLaunchState()
{
    Globals::ResetLaunchState();
    SoundManager::ResetLaunchState();
    scene::sounds::ResetCache();
    Levels::ResetLaunchState();
    GamePlayHandler::Instance = nullptr;
    AdsManager::ResetLaunchState();
    AdmobIds::ResetLaunchState();
}

}  // namespace velkaro
