/*
 * Assembles screen content by attaching plain nodes to a parent and giving them components, from
 * bare boxes and labels up to whole buttons, popups and the coin pill. The larger builders are
 * made from the smaller ones: a button is a placed node with a panel or disc, a tap handler and a
 * child for its caption or icon. Parents own their children, so what comes back is mostly a
 * reference for the caller to fill or adjust further. The animation helpers at the end only
 * describe states; an animator on some node has to be given them and an entry state.
 */
#include "scene/Widgets.h"

#include "platform/Accessibility.h"
#include "platform/Text.h"
#include "rewards/ShowTotalCoins.h"
#include "scene/Assets.h"
#include "scene/Sounds.h"

namespace velkaro::scene {

using engine::AnimKey;
using engine::AnimState;
using engine::Ease;

// Using one value for anchor and pivot makes the offset run between matching edges: at the Right
// anchor, X = -22 leaves the node's right edge 22 units inside the parent's, whatever the node's
// width.
Node& Add(Node& parent, std::string name, Vec2 at, Box box)
{
    auto node = MakeNode(std::move(name), box.W, box.H);
    node->Rect.Anchor = node->Rect.Pivot = at;
    node->Rect.Position = {box.X, box.Y, 0.0f};
    // Ownership passes to the parent here, so the local pointer is empty afterwards and the
    // returned reference is the way to reach the node.
    return parent.AddChild(std::move(node));
}

Node& AddFill(Node& parent, std::string name, float inset)
{
    auto node = std::make_unique<Node>(std::move(name));
    node->Rect.FillParent = true;
    node->Rect.FillInset = inset;
    return parent.AddChild(std::move(node));
}

std::unique_ptr<Node> MakeNode(std::string name, float w, float h)
{
    auto node = std::make_unique<Node>(std::move(name));
    node->Rect.Size = {w, h};
    return node;
}

// The returned reference lets a caller keep the label and write its text later, as the notices and
// the coin counter do after starting with an empty string.
engine::TextLabel& Label(Node& node, std::string text, float size, Color color, bool bold, engine::HAlign align)
{
    auto& label = node.Add<engine::TextLabel>(std::move(text));
    label.FontSize = size;
    label.TextColor = color;
    label.Bold = bold;
    label.Align = align;
    return label;
}

engine::Image& Panel(Node& node, Color fill, float radius, float outlineWidth, Color outlineColor)
{
    auto& image = node.Add<engine::Image>();
    image.Shape = engine::ImageShape::RoundedRect;
    image.Tint = fill;
    image.CornerRadius = radius;
    image.OutlineWidth = outlineWidth;
    image.OutlineColor = outlineColor;
    return image;
}

engine::Image& Disc(Node& node, Color fill)
{
    auto& image = node.Add<engine::Image>();
    image.Shape = engine::ImageShape::Circle;
    image.Tint = fill;
    return image;
}

engine::Image& Picture(Node& node, const std::string& asset, Color tint)
{
    auto& image = node.Add<engine::Image>(engine::Picture::FromAsset(asset));
    image.Tint = tint;
    return image;
}

engine::Button& OnTap(Node& node, std::function<void()> action)
{
    return node.Add<engine::Button>(std::move(action));
}

Node& TextButton(Node& parent, std::string name, Vec2 at, Box box, Color fill, Color textColor, std::string text,
                 const char* icon, std::function<void()> action)
{
    const float w = box.W, h = box.H;
    Node& button = Add(parent, std::move(name), at, box);
    // The cap keeps a low button's corners from exceeding a half circle: at a height of 60 the
    // radius is 30 instead of 36.
    Panel(button, fill, std::min(style::ButtonRadius, h / 2));
    OnTap(button, std::move(action));
    const float iconSize = h * 0.5f;
    if (icon) {
        Node& glyph = Add(button, "Icon", anchor::Left, {h * 0.35f, 0, iconSize, iconSize});
        Picture(glyph, icon, textColor);
        // The caption takes what is left between equal side margins. For a 560 x 140 button the
        // icon spans 49 to 119, the caption starts at 135 and is 376 wide, ending at 511, 49 short
        // of the edge. The width must exceed 1.2 times the height plus 16, or nothing remains for
        // the text.
        Node& caption =
            Add(button, "Label", anchor::Left, {h * 0.35f + iconSize + 16, 0, w - h * 0.7f - iconSize - 16, h});
        Label(caption, std::move(text), style::ButtonTextSize, textColor, true, engine::HAlign::Left);
    } else {
        Node& caption = AddFill(button, "Label", 16);
        Label(caption, std::move(text), style::ButtonTextSize, textColor, true);
    }
    return button;
}

// A negative radius, the default, selects the disc; zero or more gives a panel with that corner
// radius. Unlike in TextButton the icon is required, because it is turned into a std::string
// unconditionally.
Node& IconButton(Node& parent, std::string name, Vec2 at, float x, float y, float size, Color fill, const char* icon,
                 std::function<void()> action, float radius)
{
    Node& button = Add(parent, std::move(name), at, {x, y, size, size});
    if (radius < 0)
        Disc(button, fill);
    else
        Panel(button, fill, radius);
    OnTap(button, std::move(action));
    Node& glyph = AddFill(button, "Icon", size * 0.22f);
    Picture(glyph, icon);
    return button;
}

Node& Backdrop(Node& parent, std::string name)
{
    Node& backdrop = AddFill(parent, std::move(name));
    auto& image = backdrop.Add<engine::Image>();
    image.Shape = engine::ImageShape::RoundedRect;
    image.Tint = style::Backdrop;
    image.BlocksTaps = true;
    image.FillsWindow = true;  // the dim reaches over the letterbox's bars, which show the backdrop too
    return backdrop;
}

Node& Card(Node& parent, std::string name, float w, float h, float y)
{
    Node& card = Add(parent, std::move(name), anchor::Center, {0, y, w, h});
    Panel(card, style::Paper, style::PanelRadius);
    return card;
}

// The backdrop goes in before the card so that it lies beneath it. Only the card carries the
// animator, so the dim itself does not pop; callers add their content to the returned card.
Node& PopupCard(Node& popup, float w, float h, float y)
{
    Backdrop(popup);
    Node& card = Card(popup, "Card", w, h, y);
    auto& animator = card.Add<engine::Animator>();
    animator.States = {PopInState("Open")};
    animator.EntryState = "Open";
    return card;
}

Node& Screen(Node& world, std::string name)
{
    Node& screen = world.AddChild(MakeNode(std::move(name), 1080, 1920));
    screen.SetActive(false);
    return screen;
}

Node& BackButton(Node& screen, std::function<void()> action)
{
    Node& back = IconButton(screen, "BtnBack", anchor::TopLeft, 48, -36, 112, style::Secondary, assets::IconBack,
                            std::move(action));
    // IconButton has already put a Button on this node through OnTap, so the lookup finds one.
    back.Get<engine::Button>()->IsCancel = true;
    return back;
}

Node& CoinCounter(Node& parent, std::string name, Vec2 at, float x, float y, std::function<void()> getMore)
{
    // Recorded before getMore is moved into the button below, since a moved-from std::function can
    // no longer be tested reliably, and the choice is still needed for the count's width and the
    // spoken suffix.
    const bool button = static_cast<bool>(getMore);
    constexpr float PlusSize = 60, PlusInset = 22;
    const float width = button ? 290 : 250;
    Node& pill = Add(parent, std::move(name), at, {x, y, width, 104});
    Panel(pill, style::Paper, 52);
    if (button) {
        OnTap(pill, std::move(getMore));
        Node& plus = Add(pill, "Plus", anchor::Right, {-PlusInset, 0, PlusSize, PlusSize});
        Disc(plus, style::Accent);
        Picture(AddFill(plus, "Icon", 14), assets::IconPlus);
    }
    Node& coin = Add(pill, "CoinImage", anchor::Left, {14, 0, 76, 76});
    Picture(coin, assets::IconCoin);
    auto& animator = coin.Add<engine::Animator>();
    // The coin rests in "Idle" until the change animation is played: it swells to 1.25 by 0.15 s,
    // is back to normal size at 0.4 s and returns to "Idle", ready for another change.
    animator.States = {HoldState("Idle"),
                       AnimState{"CoinChangeAnimation",
                                 {AnimKey{0.0f, 1.0f, 0, 0, 0, 1, Ease::OutCubic},
                                  AnimKey{0.15f, 1.25f, 0, 6, -12, 1, Ease::InOutSine}, AnimKey{0.4f, 1.0f}},
                                 false,
                                 "Idle"}};
    animator.EntryState = "Idle";
    // With the plus present the count gets 290 - 96 - 22 - 60 - 8 = 104 units, ending at 200, 8
    // before the plus at 208. Without it, 140 units end at 236 in the 250 wide pill.
    Node& count = Add(pill, "Count", anchor::Left, {96, 0, button ? width - 96 - PlusInset - PlusSize - 8 : 140, 90});
    // Read "30 coins"; as a button, "30 coins, open the shop".
    pill.Add<engine::Accessible>().Suffix = button ? " coins, open the shop" : " coins";
    auto& counter = pill.Add<ShowTotalCoins>();
    counter.TextComponent = &Label(count, "", style::ButtonTextSize, style::Ink, true);
    counter.CoinImage = &coin;
    // The clip is synthesised here if no earlier use or BuildNext has built it yet.
    counter.SndCoinsChanging = sounds::CoinTick();
    return pill;
}

Node& ScreenTitle(Node& screen, std::string text, float top)
{
    Node& title = Add(screen, "Title", anchor::Top, {0, -top, 600, 104});
    auto& label = Label(title, std::move(text), style::BigNumberSize, style::Ink, true);
    // The label draws its own pill, so no Panel is added; 52 is half the title's height of 104,
    // which rounds the ends fully.
    label.PillColor = style::Paper;
    label.PillRadius = 52;
    return title;
}

// One key at time zero leaves nothing to move between, so the node simply rests at that key's
// default values.
AnimState HoldState(std::string name)
{
    return {std::move(name), {AnimKey{0.0f}}, false, ""};
}

// The peak falls at the midpoint: with a peak of 1.2 over 0.4 s, the scale reaches 1.2 at 0.2 s
// and is 1 again at 0.4 s. An empty next names no state to follow.
AnimState PulseState(std::string name, float peak, float seconds, std::string next)
{
    const float half = seconds / 2;
    return {std::move(name),
            {AnimKey{0.0f, 1.0f, 0, 0, 0, 1, Ease::OutCubic}, AnimKey{half, peak, 0, 0, 0, 1, Ease::InOutSine},
             AnimKey{seconds, 1.0f}},
            false,
            std::move(next)};
}

// Starts fully transparent at 0.85 scale; OutBack carries the scale slightly past full size before
// it settles at 0.25 s.
AnimState PopInState(std::string name)
{
    return {std::move(name),
            {AnimKey{0.0f, 0.85f, 0, 0, 0, 0.0f, Ease::OutBack}, AnimKey{0.25f, 1.0f, 0, 0, 0, 1.0f}},
            false,
            ""};
}

std::string Ordinal(int n)
{
    static constexpr const char* Words[] = {"first",   "second", "third", "fourth", "fifth",    "sixth",
                                            "seventh", "eighth", "ninth", "tenth",  "eleventh", "twelfth"};
    // The range check also guards the table index; zero and anything above twelve go on to the
    // digits.
    if (n >= 1 && n <= 12) return Words[n - 1];
    const int lastTwo = n % 100, last = n % 10;
    const char* suffix = "th";
    // Numbers ending in 11 to 13 keep "th" despite their last digit: 112 gives "112th", while 122
    // gives "122nd".
    if (lastTwo < 11 || lastTwo > 13) suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return engine::Concat(n, suffix);
}

}  // namespace velkaro::scene
