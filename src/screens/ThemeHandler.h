// ThemeHandler: the light and the dark theme of a background. The theme only tints the
// background's picture (white leaves it as drawn, the dark theme multiplies it by a deep plum)
// and shows the control that switches to the other theme. The stored theme is applied when the
// handler first starts and written back every time a theme is applied. Until the player picks a
// theme with one of the controls, a start takes the system's (a dark desktop or browser starts
// dark); once picked ("themeChosen"), the pick stays whatever the system says.
#pragma once

#include "platform/Accessibility.h"
#include "platform/Behaviour.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace velkaro {

class ThemeHandler : public engine::Behaviour {
public:
    static constexpr engine::Color DarkTint = engine::Color::FromRGBA8(77, 21, 73, 255);
    static constexpr engine::Color LightTint = engine::Color::FromRGBA8(255, 255, 255, 255);

    // Wired in the scene (non-owning); a null control is simply not shown or hidden.
    engine::Node* BtnLightTheme = nullptr;    // switches to light; shown while dark is on
    engine::Node* BtnDarkTheme = nullptr;     // switches to dark; shown while light is on
    engine::Node* ImageBackground = nullptr;  // the node whose image takes the theme's tint
    engine::Accessible* DarkState = nullptr;  // a switch's, told whether the dark theme is on

    // The controls: each is the player's pick.
    void SetDarkTheme();
    void SetLightTheme();
    void ToggleTheme();
    // As a start applies it: the stored pick, else the system's (progress brought from another
    // device may change either).
    void ApplyStoredTheme();

protected:
    void OnStart() override;

private:
    void Apply(bool dark);
};

}  // namespace velkaro
