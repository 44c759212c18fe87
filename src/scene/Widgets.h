// Small builders for scene content: nodes placed against an anchor of their parent, labels,
// panels, pictures and buttons in the game's style. Positions are layout units with y up, so
// an offset of (0, -200) from the Top anchor is 200 units below the parent's top edge.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Accessibility.h"
#include "platform/Animator.h"
#include "platform/Node.h"
#include "platform/Widgets.h"
#include "scene/Style.h"

namespace velkaro::scene {

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace anchor {
inline constexpr Vec2 TopLeft{0.0f, 1.0f}, Top{0.5f, 1.0f}, TopRight{1.0f, 1.0f};
inline constexpr Vec2 Left{0.0f, 0.5f}, Center{0.5f, 0.5f}, Right{1.0f, 0.5f};
inline constexpr Vec2 BottomLeft{0.0f, 0.0f}, Bottom{0.5f, 0.0f}, BottomRight{1.0f, 0.0f};
}  // namespace anchor

// Where a node sits against its parent's anchor and how big it is, in layout units: offset
// (X, Y) from the anchor, size W x H. A screen names its regions' boxes once.
struct Box {
    float X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
};

// A new child whose anchor and pivot are both `at`, offset and sized by `box`.
Node& Add(Node& parent, std::string name, Vec2 at, Box box);
// A new child that always covers its parent, less `inset` on every side.
Node& AddFill(Node& parent, std::string name, float inset = 0.0f);
// A detached node sized w x h (for templates and screens).
std::unique_ptr<Node> MakeNode(std::string name, float w, float h);

engine::TextLabel& Label(Node& node, std::string text, float size, Color color, bool bold = false,
                         engine::HAlign align = engine::HAlign::Center);
engine::Image& Panel(Node& node, Color fill, float radius, float outlineWidth = 0.0f,
                     Color outlineColor = engine::Colors::Clear);
engine::Image& Disc(Node& node, Color fill);
engine::Image& Picture(Node& node, const std::string& asset, Color tint = engine::Colors::White);
engine::Button& OnTap(Node& node, std::function<void()> action);

// A rounded button with a label and, when `icon` is given, an icon before it.
Node& TextButton(Node& parent, std::string name, Vec2 at, Box box, Color fill, Color textColor, std::string text,
                 const char* icon = nullptr, std::function<void()> action = {});
// A round or square icon button.
Node& IconButton(Node& parent, std::string name, Vec2 at, float x, float y, float size, Color fill, const char* icon,
                 std::function<void()> action = {}, float radius = -1.0f);

// A dimming backdrop over the whole parent that stops taps reaching anything beneath it.
Node& Backdrop(Node& parent, std::string name = "Backdrop");
// A popup card: a paper panel centred in `parent`.
Node& Card(Node& parent, std::string name, float w, float h, float y = 0.0f);
// A popup's dim over `popup` and its card, which pops in each time the popup shows; returns the card.
Node& PopupCard(Node& popup, float w, float h, float y = 0.0f);

// A screen: a full-canvas node under `world`, inactive until switched to.
Node& Screen(Node& world, std::string name);
// The round way-back button in a screen's top-left corner (also pressed by releasing Escape).
Node& BackButton(Node& screen, std::function<void()> action);
// The coin balance pill, counting on every change (ShowTotalCoins). Given `getMore`, the pill
// is also a button that runs it, wider, with a plus at its end to say so.
Node& CoinCounter(Node& parent, std::string name, Vec2 at, float x, float y, std::function<void()> getMore = {});
// A title on a paper pill near the top of a screen.
Node& ScreenTitle(Node& screen, std::string text, float top = 40.0f);

// A figure of the game's rules as a word in a text: "first" to "twelfth", then "13th", "21st",
// "22nd", ... ("every fifth level" stays true when the constant changes).
std::string Ordinal(int n);

// Animator states that several screens share.
engine::AnimState HoldState(std::string name);
engine::AnimState PulseState(std::string name, float peak, float seconds, std::string next = "");
engine::AnimState PopInState(std::string name);

}  // namespace velkaro::scene
