#include "scene/LaunchState.h"

#include "levels/Levels.h"
#include "state/Globals.h"

namespace velkaro {

void ResetLaunchState()
{
    Globals::ResetLaunchState();
    Levels::ResetLaunchState();
}

}  // namespace velkaro
