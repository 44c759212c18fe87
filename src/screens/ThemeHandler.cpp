#include "screens/ThemeHandler.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Widgets.h"
#include "state/Globals.h"

namespace velkaro {

void ThemeHandler::OnStart()
{
    ApplyStoredTheme();
}

void ThemeHandler::ApplyStoredTheme()
{
    // Re-applying the stored theme also writes it back, so a stray stored value becomes 0.
    const bool chosen = Globals::IsThemeChosen();
    Globals::SetIsThemeChosen(chosen);  // from now on the store says it either way
    Apply(chosen ? Globals::IsDarkTheme() : engine::SystemPrefersDark());
}

void ThemeHandler::SetDarkTheme()
{
    Globals::SetIsThemeChosen(true);
    Apply(true);
}

void ThemeHandler::SetLightTheme()
{
    Globals::SetIsThemeChosen(true);
    Apply(false);
}

void ThemeHandler::ToggleTheme()
{
    if (Globals::IsDarkTheme())
        SetLightTheme();
    else
        SetDarkTheme();
}

void ThemeHandler::Apply(bool dark)
{
    if (BtnLightTheme) BtnLightTheme->SetActive(dark);
    if (BtnDarkTheme) BtnDarkTheme->SetActive(!dark);
    if (DarkState) DarkState->Checked = dark;
    engine::Image* image = ImageBackground ? ImageBackground->Get<engine::Image>() : nullptr;
    if (image)
        image->Tint = dark ? DarkTint : LightTint;
    else
        engine::Log::Error("ThemeHandler on \"" + GetNode().Name + "\" has no background image to tint");
    Globals::SetIsDarkTheme(dark);
}

}  // namespace velkaro
