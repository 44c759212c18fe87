// AutoRotate: turns its node continuously about its own position, for decorations. Positive
// speeds turn counter-clockwise on screen, negative ones clockwise, whatever the parents' scale.
// When the system asks for less motion it stands still (and asks for no frames).
#pragma once

#include "platform/Behaviour.h"

namespace velkaro {

class AutoRotate : public engine::Behaviour {
public:
    float speed = 10.0f;  // degrees per second, counter-clockwise as seen; may be set per node

protected:
    void OnFrame() override;
    bool MovesEveryFrame() const override;
};

// Adds `degrees` to a rect's rotation, kept within one turn so that a spinner running for
// hours keeps its precision.
float AddTurn(float rotation, double degrees);

}  // namespace velkaro
