// Style: the one palette and type scale every screen uses (see the visual direction: friendly,
// calm, tactile; one accent colour for "do this next"). Text never sits bare on the themed
// background: it stands on panels, pills and tiles whose colours read in both themes.
#pragma once

#include "platform/Geometry.h"
#include "platform/OverlayStyle.h"

namespace velkaro::style {

using engine::Color;

// ---- colours -------------------------------------------------------------------------------
inline constexpr Color Accent = Color::FromRGBA8(204, 66, 20);        // primary action (Play, Next)
inline constexpr Color AccentLight = Color::FromRGBA8(255, 138, 92);  // its highlight
inline constexpr Color Secondary = Color::FromRGBA8(28, 116, 134);    // assists
inline constexpr Color SecondaryLight = Color::FromRGBA8(92, 182, 196);
inline constexpr Color Gold = Color::FromRGBA8(245, 183, 49);  // coins
inline constexpr Color GoldDark = Color::FromRGBA8(176, 118, 12);
inline constexpr Color GoldText = Color::FromRGBA8(140, 90, 0);       // coin amounts on paper
inline constexpr Color Ink = Color::FromRGBA8(43, 33, 64);            // text on light surfaces
inline constexpr Color InkSoft = Color::FromRGBA8(92, 82, 116);       // secondary text on light
inline constexpr Color Paper = Color::FromRGBA8(255, 253, 248);       // panels and cards
inline constexpr Color PaperShade = Color::FromRGBA8(240, 233, 246);  // pressed / inset surfaces
inline constexpr Color OnDark = Color::FromRGBA8(255, 255, 255);      // text on accent/secondary
inline constexpr Color Backdrop = Color::FromRGBA8(20, 12, 32, 170);  // behind popups
inline constexpr Color Badge = Paper;                                 // a count on a button (reveals left)
inline constexpr Color BadgeEdge = Secondary;                         // its ring, the colour of its button

// Answer slots and keys.
inline constexpr Color SlotEmpty = Color::FromRGBA8(255, 255, 255, 150);
inline constexpr Color SlotEmptyOutline = Color::FromRGBA8(150, 134, 182);
inline constexpr Color SlotFilled = Color::FromRGBA8(255, 255, 255);
inline constexpr Color SlotRevealed = Color::FromRGBA8(255, 132, 132);    // fixed by the game's rules
inline constexpr Color LetterFlash = Color::FromRGBA8(0xCF, 0x05, 0x05);  // fixed by the game's rules
inline constexpr Color Correct = Color::FromRGBA8(46, 160, 67);
inline constexpr Color KeyFace = Color::FromRGBA8(255, 255, 255);
inline constexpr Color KeyEdge = Color::FromRGBA8(196, 186, 214);

// Theme tints of the background picture (fixed by the game's rules).
inline constexpr Color LightThemeTint = Color::FromRGBA8(255, 255, 255);
inline constexpr Color DarkThemeTint = Color::FromRGBA8(77, 21, 73);

// The platform's own overlays (share sheet, sponsored card) in the same palette; the scene hands
// it to the engine as it is built.
inline constexpr engine::OverlayStyle Overlays{
    .Card = Paper,
    .CardShade = PaperShade,
    .Ink = Ink,
    .InkSoft = InkSoft,
    .Primary = Accent,
    .Quiet = Secondary,
    .OnColour = OnDark,
    .Scrim = Backdrop,
};

// ---- type scale (layout units) -------------------------------------------------------------
inline constexpr float TitleSize = 96.0f;
inline constexpr float TileSize = 64.0f;
inline constexpr float BigNumberSize = 64.0f;
inline constexpr float ButtonTextSize = 48.0f;
inline constexpr float BodySize = 40.0f;
inline constexpr float SmallSize = 32.0f;

// ---- shapes --------------------------------------------------------------------------------
inline constexpr float Margin = 48.0f;
inline constexpr float TopBarHeight = 140.0f;
inline constexpr float TileRadius = 18.0f;
inline constexpr float KeyRadius = 14.0f;
inline constexpr float ButtonRadius = 36.0f;
inline constexpr float PanelRadius = 40.0f;
inline constexpr float MinButtonHeight = 120.0f;

}  // namespace velkaro::style
