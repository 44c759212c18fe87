// OverlayKit: the few builders that the platform's own overlays (the share sheet, the
// sponsored card) are made of. They live under Engine::Overlay(), above the game's scene, and
// look like the game: their colours are the OverlayStyle the scene handed to the engine.
#pragma once

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/OverlayStyle.h"
#include "platform/Widgets.h"

namespace engine::overlay {

// The colours to build an overlay in now: the running engine's, else the plain defaults.
inline OverlayStyle CurrentStyle()
{
    const Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetOverlayStyle() : OverlayStyle{};
}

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
