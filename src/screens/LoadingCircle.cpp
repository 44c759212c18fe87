/*
 * Advances the node's rotation each frame by speed times elapsed time, so the pace of the turn
 * does not depend on the frame rate.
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

bool LoadingCircle::MovesEveryFrame() const
{
    return !engine::ReducedMotion();
}

void LoadingCircle::OnFrame()
{
    if (!rectComponent || engine::ReducedMotion()) return;
    rectComponent->Rotation = AddTurn(rectComponent->Rotation, rotateSpeed * engine::FrameTime());
}

}  // namespace velkaro
