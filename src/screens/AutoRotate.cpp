#include "screens/AutoRotate.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Node.h"

namespace velkaro {

float AddTurn(float rotation, double degrees)
{
    return static_cast<float>(std::fmod(static_cast<double>(rotation) + degrees, 360.0));
}

bool AutoRotate::MovesEveryFrame() const
{
    return !engine::ReducedMotion();
}

void AutoRotate::OnFrame()
{
    if (engine::ReducedMotion()) return;
    engine::Node& node = GetNode();
    // The turn is about the screen's axis: under a mirrored parent the node's own angle has to
    // run the other way for the node to turn the same way on screen.
    double degrees = speed * engine::FrameTime();
    if (const engine::Node* parent = node.Parent()) {
        const engine::Affine m = parent->LocalToCanvas();
        if (m.A * m.D - m.B * m.C < 0.0f) degrees = -degrees;
    }
    node.Rect.Rotation = AddTurn(node.Rect.Rotation, degrees);
}

}  // namespace velkaro
