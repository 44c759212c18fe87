/*
 * Turns the stored theme flag into what the scene shows. Both setters end in Apply, which switches
 * the buttons, tints the background and stores the flag; the toggle decides from the stored flag,
 * not from the scene.
 */
#include "screens/ThemeHandler.h"

#include "platform/Log.h"
#include "platform/Widgets.h"
#include "state/Globals.h"

namespace velkaro {

void ThemeHandler::OnStart()
{
    // Re-applying the stored theme also writes it back, so a stray stored value becomes 0.
    if (Globals::IsDarkTheme())
        SetDarkTheme();
    else
        SetLightTheme();
}

void ThemeHandler::SetDarkTheme()
{
    Apply(true);
}

void ThemeHandler::SetLightTheme()
{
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
    engine::Image* image = ImageBackground ? ImageBackground->Get<engine::Image>() : nullptr;
    if (image)
        image->Tint = dark ? DarkTint : LightTint;
    else
        engine::Log::Error("ThemeHandler on \"" + GetNode().Name + "\" has no background image to tint");
    // Stored even when there was no image to tint, so the next toggle still flips.
    Globals::SetIsDarkTheme(dark);
}

}  // namespace velkaro
