// Velkaro in a browser: the same engine, game and scene as on the desktop, on the web front end
// (src/platform/web/). A page cannot loop, so this only tells the front end how to build the
// game; the page starts it once its fonts and pictures are in, and runs its frames.
#include "platform/web/WebRuntime.h"
#include "scene/LaunchState.h"
#include "scene/Scene.h"
#include "scene/Sounds.h"

int main()
{
    // The clips, the scene's dearest part, are synthesised ahead, one a task.
    engine::WebRuntime::Register(
        {velkaro::ResetLaunchState, velkaro::scene::BuildScene, velkaro::scene::sounds::BuildNext});
    return 0;
}
