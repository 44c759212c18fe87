// OverlayKit: the few builders and colours that the platform's own overlays (the share sheet,
// the sponsored card) are made of. They live under Engine::Overlay(), above the game's scene,
// and look like the game: the same paper, ink and accent.
#pragma once

#include <memory>
#include <string>

#include "platform/Node.h"
#include "platform/Widgets.h"

namespace engine::overlay {

inline constexpr Color Card = Color::FromRGBA8(255, 253, 248);
inline constexpr Color CardShade = Color::FromRGBA8(240, 233, 246);
inline constexpr Color Ink = Color::FromRGBA8(43, 33, 64);
inline constexpr Color InkSoft = Color::FromRGBA8(92, 82, 116);
inline constexpr Color Primary = Color::FromRGBA8(204, 66, 20);  // white text on it reads at 4.5 : 1
inline constexpr Color Quiet = Color::FromRGBA8(28, 116, 134);
inline constexpr Color OnColour = Color::FromRGBA8(255, 255, 255);

// A child centred on its parent's centre, offset by (x, y), sized w x h.
inline Node& AddNode(Node& parent, const char* name, float x, float y, float w, float h)
{
    auto node = std::make_unique<Node>(name);
    node->Rect.SetPosition(x, y);
    node->Rect.Size = {w, h};
    return parent.AddChild(std::move(node));
}

inline TextLabel& AddLabel(Node& node, const std::string& text, float size, bool bold, Color color)
{
    TextLabel& label = node.Add<TextLabel>(text);
    label.FontSize = size;
    label.Bold = bold;
    label.TextColor = color;
    return label;
}

inline Image& AddShape(Node& node, ImageShape shape, Color fill, float radius = 0.0f)
{
    Image& image = node.Add<Image>();
    image.Shape = shape;
    image.Tint = fill;
    image.CornerRadius = radius;
    return image;
}

}  // namespace engine::overlay
