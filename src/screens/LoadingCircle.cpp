/*
 * Finds its rect once at start, then advances the rotation by frame time, so the speed doesn't
 * depend on frame rate.
 */
#include "screens/LoadingCircle.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "screens/AutoRotate.h"

namespace velkaro {

void LoadingCircle::OnStart()
{
    rectComponent = &GetNode().Rect;
}

void LoadingCircle::OnFrame()
{
    if (!rectComponent) return;
    rectComponent->Rotation = AddTurn(rectComponent->Rotation, rotateSpeed * engine::FrameTime());
}

}  // namespace velkaro
