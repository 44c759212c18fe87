// Velkaro in a browser: the same engine, game and scene as on the desktop, on the web front end
// (src/platform/web/). A page cannot loop, so this only tells the front end how to build the
// game; the page starts it once its fonts and pictures are in, and runs its frames.
#include "platform/web/WebRuntime.h"
#include "scene/LaunchState.h"
#include "scene/Scene.h"

int main()
{
    engine::WebRuntime::Register({velkaro::ResetLaunchState, velkaro::scene::BuildScene});
    return 0;
}
