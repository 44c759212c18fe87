// OverlayStyle: the colours the platform's own overlays (the share sheet, the sponsored card)
// are drawn in. The platform cannot see the scene, so the scene hands the game's palette to the
// engine as it is built (Engine::SetOverlayStyle) and the overlays read it when they open; they
// then look like the game. Until then they use these plain defaults, which read on their own.
#pragma once

#include "platform/Geometry.h"

namespace engine {

struct OverlayStyle {
    Color Card = Colors::White;                         // the panel
    Color CardShade = Color::FromRGBA8(232, 232, 232);  // a quiet pill on the panel
    Color Ink = Colors::Black;                          // text on the panel
    Color InkSoft = Color::FromRGBA8(80, 80, 80);       // secondary text on the panel
    Color Primary = Color::FromRGBA8(0, 84, 166);       // the main action; OnColour reads on it
    Color Quiet = Color::FromRGBA8(70, 70, 70);         // the other actions and the countdown
    Color OnColour = Colors::White;                     // text on Primary and Quiet
    Color Scrim = Color::FromRGBA8(0, 0, 0, 170);       // behind the panel, over the game
    friend bool operator==(const OverlayStyle&, const OverlayStyle&) = default;
};

}  // namespace engine
