#include "scene/LaunchState.h"

#include "levels/Levels.h"
#include "scene/Sounds.h"
#include "screens/SoundManager.h"
#include "services/SelfAds.h"
#include "services/ShowSelfAds.h"
#include "state/Globals.h"

namespace velkaro {

void ResetLaunchState()
{
    Globals::ResetLaunchState();
    SoundManager::ResetLaunchState();
    scene::sounds::ResetCache();
    Levels::ResetLaunchState();
    SelfAds::ResetLaunchState();
    ShowSelfAds::ResetLaunchState();
}

}  // namespace velkaro
