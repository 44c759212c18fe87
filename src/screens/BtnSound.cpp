#include "screens/BtnSound.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/Globals.h"

namespace velkaro {

void BtnSound::OnStart()
{
    ImageComponent = GetNode().Get<engine::Image>();
    if (!ImageComponent) engine::Log::Error("BtnSound on \"" + GetNode().Name + "\" has no image to show its state");
    SetSprite();
}

// Another sound switch may have changed the choice while this one was hidden (the menu's and
// the side menu's): show the stored choice again whenever this one is shown.
void BtnSound::OnActivate()
{
    if (HasStarted()) SetSprite();
}

void BtnSound::ToggleSound()
{
    Globals::SetIsSoundOn(!Globals::IsSoundOn());
    SetSprite();
}

void BtnSound::SetSprite()
{
    const bool on = Globals::IsSoundOn();
    engine::Services().Audio().SetMasterVolume(on ? 1.0f : 0.0f);
    if (ImageComponent) ImageComponent->Sprite = on ? SoundOn : SoundOff;
    if (State) State->Checked = on;
}

}  // namespace velkaro
