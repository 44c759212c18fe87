// LoadingCircle: a waiting indicator that turns its node counter-clockwise at a fixed
// 200 degrees a second (a full turn in 1.8 s) about the node's own axis. When the system asks
// for less motion it stands still (and asks for no frames).
#pragma once

#include "platform/Behaviour.h"
#include "platform/RectTransform.h"

namespace velkaro {

class LoadingCircle : public engine::Behaviour {
protected:
    void OnStart() override;
    void OnFrame() override;
    bool MovesEveryFrame() const override;

private:
    static constexpr float rotateSpeed = 200.0f;     // degrees per second
    engine::RectTransform* rectComponent = nullptr;  // this node's rect, found at start
};

}  // namespace velkaro
