#include "scene/LaunchState.h"

#include "state/Globals.h"

namespace velkaro {

void ResetLaunchState()
{
    Globals::ResetLaunchState();
}

}  // namespace velkaro
