// BtnSound: the sound on/off button. It mutes and unmutes the whole game through the master
// volume (1.0 or 0.0) and shows the picture of the current state. The stored choice is applied
// when the button first starts and each time it is toggled; several buttons may exist, each
// changing only its own picture (the master volume is global).
#pragma once

#include "platform/Accessibility.h"
#include "platform/Behaviour.h"
#include "platform/Picture.h"
#include "platform/Widgets.h"

namespace velkaro {

class BtnSound : public engine::Behaviour {
public:
    engine::Picture SoundOn;                  // shown while sound is on (wired in the scene)
    engine::Picture SoundOff;                 // shown while sound is off (wired in the scene)
    engine::Image* ImageComponent = nullptr;  // the image on this node, found at start
    engine::Accessible* State = nullptr;      // the button's, told whether sound is on (wired)

    void ToggleSound();  // flips the stored choice (saved at once) and applies it

protected:
    void OnStart() override;
    void OnActivate() override;

private:
    void SetSprite();
};

}  // namespace velkaro
