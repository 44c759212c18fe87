// The e2e demo scene: stands in for the game's scene in the `velkaro_e2e_demo` binary (the same
// src/main.cpp, linked with this instead of the game), so the e2e run has real text, pictures,
// shapes, buttons, a spinner, a dissolve and the share sheet to draw and click, and a probe
// that writes what reached the engine (taps, keys) into the stored settings for the script.
#include <memory>
#include <string>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"
#include "scene/LaunchState.h"
#include "scene/Scene.h"

namespace velkaro {

// Empty because the demo keeps no state outside the node tree: the counters and typed text live in
// DemoProbe and start afresh with each BuildScene.
void ResetLaunchState() {}

namespace scene {

using namespace engine;

namespace {
constexpr Color Accent = Color::FromRGBA8(214, 72, 24);
constexpr Color Secondary = Color::FromRGBA8(28, 116, 134);
constexpr Color Paper = Color::FromRGBA8(255, 253, 248);
constexpr Color Ink = Color::FromRGBA8(43, 33, 64);
constexpr Color Outline = Color::FromRGBA8(150, 134, 182);
constexpr Color Badge = Color::FromRGBA8(200, 40, 40);

// Writes every tap and key that reaches it into the stored settings, saved at once.
class DemoProbe : public Behaviour {
public:
    // The labels are borrowed: nodes of the same tree own them. BuildScene must fill all three
    // pointers before a tap or key arrives, since Tap and OnGuiEvent use them unchecked.
    TextLabel* TypedLabel = nullptr;
    TextLabel* TapsLabel = nullptr;
    TextLabel* KeyLabel = nullptr;

    // Called by BtnTap's click handler. The count starts at 0 for each probe and is not read back
    // from the settings, so the first tap stores 1 whatever an earlier run left there.
    void Tap()
    {
        ++theTaps;
        TapsLabel->Text = "Taps: " + std::to_string(theTaps);
        Settings().SetInt("e2eTaps", theTaps);
        Settings().Save();
    }

protected:
    void OnGuiEvent(const GuiEvent& e) override
    {
        if (e.Type != GuiEvent::Kind::KeyDown) return;
        if (Key::IsLetter(e.KeyCode)) theTyped += e.KeyName;
        // Takes off one char, and the empty check is needed because pop_back on an empty string is
        // undefined. Two one-character letters and then Backspace leave one letter; a second
        // Backspace brings the prompt back on the label while an empty string is stored.
        if ((e.KeyCode == Key::Backspace || e.KeyCode == Key::Delete) && !theTyped.empty()) theTyped.pop_back();
        TypedLabel->Text = theTyped.empty() ? "Type a word" : theTyped;
        // Reached by every key press, letter or not, so a key that leaves the word alone still
        // updates the label and the stored last key.
        KeyLabel->Text = "Last key: " + e.KeyName + " (" + std::to_string(e.KeyCode) + ")";
        Settings().SetString("e2eTyped", theTyped);
        Settings().SetString("e2eLastKey", e.KeyName);
        Settings().Save();
    }

private:
    int theTaps = 0;
    std::string theTyped;
};

// The parent owns the new node; the reference lets the caller go on dressing it. Positions are
// offsets between centres: Background at 0, 0 fills the 1080 x 1920 world, and TopBar at 860 with
// height 128 reaches 924 of the 960 available.
Node& Add(Node& parent, const char* name, float x, float y, float w, float h)
{
    auto n = std::make_unique<Node>(name);
    n->Rect.SetPosition(x, y);
    n->Rect.Size = {w, h};
    return parent.AddChild(std::move(n));
}

// A radius of half the height gives fully round ends, as with 64 on the 128 high TopBar.
Image& Shape(Node& node, ImageShape shape, Color tint, float radius = 0.0f)
{
    Image& i = node.Add<Image>();
    i.Shape = shape;
    i.Tint = tint;
    i.CornerRadius = radius;
    return i;
}

TextLabel& Label(Node& node, std::string text, float size, bool bold, Color color)
{
    TextLabel& l = node.Add<TextLabel>(std::move(text));
    l.FontSize = size;
    l.Bold = bold;
    l.TextColor = color;
    return l;
}

// The caption gets its own child node, 40 narrower than the face: a 600 wide button leaves it 560,
// a margin of 20 on each side.
Node& ButtonNode(Node& parent, const char* name, float x, float y, float w, const char* caption, Color face,
                 std::function<void()> onClick)
{
    Node& b = Add(parent, name, x, y, w, 132);
    Shape(b, ImageShape::RoundedRect, face, 36);
    b.Add<Button>(std::move(onClick));
    Label(Add(b, "Label", 0, 0, w - 40, 100), caption, 48, true, Colors::White);
    return b;
}
}  // namespace

// The caller receives the whole tree. The click handlers hold references to components inside it,
// so probe and dissolve must not be removed while their buttons can still be clicked.
std::unique_ptr<Node> BuildScene()
{
    auto world = std::make_unique<Node>("World");
    world->Rect.Size = {1080, 1920};
    DemoProbe& probe = world->Add<DemoProbe>();

    Node& background = Add(*world, "Background", 0, 0, 1080, 1920);
    // The picture is stretched to the full rectangle instead of keeping its own proportions.
    background.Add<Image>(Picture::FromAsset("background.svg")).PreserveAspect = false;

    Node& bar = Add(*world, "TopBar", 0, 860, 984, 128);
    Shape(bar, ImageShape::RoundedRect, Paper, 64);
    Add(bar, "Coin", -420, 0, 84, 84).Add<Image>(Picture::FromAsset("coin.svg"));
    Label(Add(bar, "Coins", -300, 0, 140, 90), "30", 56, true, Ink).Align = HAlign::Left;
    Add(bar, "Bulb", 420, 0, 90, 90).Add<Image>(Picture::FromAsset("bulb.svg"));
    Label(Add(bar, "Level", 0, 0, 360, 90), "Level 12", 48, true, Ink);

    Node& title = Add(*world, "Title", 0, 660, 760, 180);
    Shape(title, ImageShape::RoundedRect, Accent, 90);
    TextLabel& titleText = Label(Add(title, "Text", 0, 0, 700, 150), "Velkaro", 104, true, Colors::White);
    titleText.OutlineColor = Ink;
    titleText.OutlineWidth = 5;

    const char* letters[] = {"V", "E", "L", "K", "A"};
    for (int i = 0; i < 5; ++i) {
        // Centres run -280, -140, 0, 140, 280; with tiles 120 wide that leaves gaps of 20 and
        // keeps the row centred.
        Node& tile = Add(*world, "Tile", -280.0f + 140.0f * i, 440, 120, 120);
        Image& face = Shape(tile, ImageShape::RoundedRect, Colors::White, 18);
        face.OutlineWidth = 5;
        face.OutlineColor = Outline;
        Label(Add(tile, "Letter", 0, 0, 100, 100), letters[i], 64, true, Ink);
    }

    Node& typed = Add(*world, "Typed", 0, 250, 900, 130);
    Shape(typed, ImageShape::RoundedRect, Paper, 40);
    probe.TypedLabel = &Label(Add(typed, "Text", 0, 0, 840, 100), "Type a word", 56, false, Ink);

    ButtonNode(*world, "BtnTap", 0, 60, 600, "Tap me", Accent, [&probe] { probe.Tap(); });
    Node& taps = Add(*world, "Taps", 0, -80, 420, 90);
    Shape(taps, ImageShape::RoundedRect, Paper, 45);
    probe.TapsLabel = &Label(Add(taps, "Text", 0, 0, 380, 70), "Taps: 0", 40, false, Ink);

    ButtonNode(*world, "BtnShare", -230, -230, 400, "Share", Secondary, [] {
        Services().Share().Share("Velkaro",
                                 "Can you solve this anagram? Five letters, one clue, and a gift every eight hours.");
    });
    Node& giftNode = Add(*world, "Gift", 60, -500, 280, 280);
    giftNode.Add<Image>(Picture::FromAsset("gift.svg"));
    Dissolve& dissolve = giftNode.Add<Dissolve>();
    dissolve.Duration = 1.2f;
    ButtonNode(*world, "BtnGift", 230, -230, 400, "Open gift", Secondary, [&dissolve] { dissolve.Play(); });

    // render_probe.cpp looks this node up as "Spinner" and plays its "Spin" state, so both names
    // must change together with it.
    Node& spinner = Add(*world, "Spinner", -330, -500, 130, 130);
    spinner.Add<Image>(Picture::FromAsset("spinner.svg"));
    Animator& spin = spinner.Add<Animator>();
    // One full turn in 1.2 seconds, repeated. It ends at the angle it began with, and linear
    // easing keeps the speed constant, so the restart does not show.
    spin.States.push_back(
        {"Spin", {{0.0f, 1, 0, 0, 0, 1, Ease::Linear}, {1.2f, 1, 0, 0, -360, 1, Ease::Linear}}, true, ""});
    spin.EntryState = "Spin";

    // A child of the gift, so its place is relative to it: 60 + 120 and -500 + 120 put it at 180,
    // -380 in the world, overhanging the gift's edges by 16.
    Node& badge = Add(giftNode, "Badge", 120, 120, 72, 72);
    Shape(badge, ImageShape::Circle, Badge);
    Label(Add(badge, "Count", 0, 0, 60, 60), "4", 44, true, Colors::White);

    Node& footer = Add(*world, "Footer", 0, -860, 900, 90);
    Shape(footer, ImageShape::RoundedRect, Paper, 45);
    probe.KeyLabel = &Label(Add(footer, "Text", 0, 0, 860, 70), "Last key: none", 36, false, Ink);
    return world;
}

}  // namespace scene
}  // namespace velkaro
