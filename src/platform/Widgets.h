// The drawable and tappable components: TextLabel, Image and Button. They hold data only; the
// desktop renderer draws them and the engine's tap step (frame step 4) runs buttons.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Picture.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// What a TextLabel draws, every field of it: two looks that compare equal draw the same
// (SceneWalk::Unchanged relies on it, so a field added here is compared without more code).
struct TextLook {
    std::string Text;
    Color TextColor = Colors::Black;
    bool Enabled = true;     // a disabled label is not drawn
    float FontSize = 40.0f;  // layout units, cap height roughly 0.7 of it
    bool Bold = false;
    HAlign Align = HAlign::Center;
    VAlign VerticalAlign = VAlign::Middle;
    bool ShrinkToFit = true;  // smaller type when the text would overflow the rect
    bool WordWrap = true;     // break lines at spaces when that keeps the type larger
    Color OutlineColor = Colors::Clear;
    float OutlineWidth = 0.0f;   // layout units; 0 for none
    float LetterSpacing = 0.0f;  // extra layout units between letters
    // A rounded pill drawn behind the text (sized to the drawn text plus the padding, within
    // the rect) whenever the label is drawn; PillColor clear for none.
    Color PillColor = Colors::Clear;
    float PillRadius = 0.0f;
    float PillPaddingX = 28.0f;
    float PillPaddingY = 14.0f;
    friend bool operator==(const TextLook&, const TextLook&) = default;
};

// A line (or lines, split at '\n') of text drawn inside the node's rect.
class TextLabel : public Component, public TextLook {
public:
    TextLabel() = default;
    explicit TextLabel(std::string text) { Text = std::move(text); }
};

enum class ImageShape {
    Picture,      // the Picture, tinted
    RoundedRect,  // a filled rounded rectangle in Tint (the Picture, if any, is not drawn)
    Circle,       // a filled circle (ellipse) in Tint
};

// What an Image draws and how it takes taps, every field of it (as TextLook).
struct ImageLook {
    Picture Sprite;
    Color Tint = Colors::White;  // multiplies the picture's colours; the fill colour of shapes
    bool Enabled = true;
    ImageShape Shape = ImageShape::Picture;
    float CornerRadius = 0.0f;  // layout units, RoundedRect only
    float OutlineWidth = 0.0f;  // layout units, shapes only; 0 for none
    Color OutlineColor = Colors::Clear;
    bool PreserveAspect = true;  // fit the picture inside the rect without stretching it
    bool BlocksTaps = false;     // a popup backdrop: taps beneath it reach nothing
    // The game's own backdrop, on a full-canvas node: drawn grown about its rect's centre until
    // it covers the whole window, so the letterbox's bars show it too (taps and layout keep the
    // rect).
    bool FillsWindow = false;
    friend bool operator==(const ImageLook&, const ImageLook&) = default;
};

class Image : public Component, public ImageLook {
public:
    Image() = default;
    explicit Image(Picture picture) { Sprite = std::move(picture); }
};

class Button : public Component {
public:
    Button() = default;
    explicit Button(std::function<void()> onClick) : OnClick(std::move(onClick)) {}

    std::function<void()> OnClick;  // the operation the tap invokes
    bool Interactable = true;
    bool IsDefault = false;   // pressed by Enter / Space when nothing has the focus
    bool IsCancel = false;    // pressed when Escape is released (a screen's way back)
    bool DrawPressed = true;  // darker and slightly smaller while held
};

}  // namespace engine
