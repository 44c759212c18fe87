// ShopHandler: the shop's coin video, on SceneShop. The shop has one video section per phone
// platform; the one in use is shown from creation on. The offer can be pressed twice a run:
// the second press hides both sections until the game is restarted, whether or not either
// press found a video ready.
#pragma once

#include "platform/Behaviour.h"

namespace velkaro {

class ShopHandler : public engine::Behaviour {
public:
    engine::Node* IosSection = nullptr;
    engine::Node* AndroidSection = nullptr;

    void ShowRewardedAd();  // the sections' video button: 5 coins when the video earns its reward

protected:
    void OnCreate() override;
};

}  // namespace velkaro
