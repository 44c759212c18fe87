// The scene walk every front end draws from, on the headless engine with a backend that records
// what it was asked to make: what becomes a command, in which order, at which size and colour,
// and that nothing is made twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Widgets.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SceneWalk.h"

namespace {

using namespace engine;

// Pictures it knows are 200 x 100; text is 10 px wide a letter at 20 px and one line high.
class RecordingBackend : public RasterBackend {
public:
    std::map<std::string, int> Made;  // what was made, by kind and size
    RasterRef FromPixels(const std::vector<uint32_t>&, int w, int h) override { return Make("pixels", w, h); }
    // Only known.svg has a size. Any other asset gives nullopt, which is how the tests stand in
    // for a picture that cannot be found.
    std::optional<PixelSize> NaturalSize(const Picture& p) override
    {
        if (p.Asset != "known.svg") return std::nullopt;
        return PixelSize{200, 100};
    }
    RasterRef FromPicture(const Picture& p, int w, int h) override { return Make("picture " + p.Asset, w, h); }
    std::vector<uint32_t> PicturePixels(const Picture&, int w, int h) override
    {
        return std::vector<uint32_t>(size_t(w) * size_t(h), 0xff336699u);
    }
    bool HasFonts() const override { return true; }
    TextExtent MeasureText(std::string_view text, const TextStyle& style) override
    {
        // Half the font size for each letter: "Play" at 40 px is 4 * 40 / 2 = 80 wide and 40 high.
        return {static_cast<int>(text.size()) * style.Px / 2, style.Px};
    }
    RasterRef FromText(std::string_view text, const TextStyle& style) override
    {
        const TextExtent e = MeasureText(text, style);
        return Make("text " + std::string(text) + "@" + std::to_string(style.Px), e.W, e.H);
    }

private:
    RasterRef Make(const std::string& what, int w, int h)
    {
        // The key joins kind, name and size, as in "text Play@40 80x40", so a count above one
        // means the same raster was asked for again. Rasters of different sizes count apart.
        ++Made[what + " " + std::to_string(w) + "x" + std::to_string(h)];
        return std::make_shared<RasterTexture>(w, h);
    }
};

class SceneWalkTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so platform must stay above theEngine and
    // backend above walk, because each is passed to the one after it.
    SceneWalkTest() : platform(std::filesystem::temp_directory_path()), theEngine(platform), walk(backend)
    {
        auto world = std::make_unique<Node>("World");
        // The canvas size matches the 1920 in toPixels; changing one without the other would shift
        // every command.
        world->Rect.Size = {1080, 1920};
        // The engine takes over the tree, and theWorld only points into it.
        theWorld = &theEngine.LoadScene(std::move(world));
    }
    // The new node goes last among the root's children, so the order of Add calls is the draw
    // order. The tree owns the node, and the reference holds until it is destroyed.
    Node& Add(const char* name, float x, float y, float w, float h)
    {
        auto n = std::make_unique<Node>(name);
        n->Rect.SetPosition(x, y);
        n->Rect.Size = {w, h};
        return theWorld->AddChild(std::move(n));
    }
    // Steps the engine one frame, then builds. The result refers to the one commands vector that
    // the next call overwrites, so a test that compares two frames has to copy the first.
    std::vector<DrawCommand>& Frame(FrameInput input = {})
    {
        theEngine.Step(1.0 / 60.0, input);
        walk.Build(theEngine, toPixels, commands);
        return commands;
    }

    HeadlessPlatform platform;
    Engine theEngine;
    RecordingBackend backend;
    SceneWalk walk;
    Node* theWorld = nullptr;
    // The right-hand factor applies first: y is negated, then moved down by 1920, so canvas y 1920
    // lands on pixel row 0 and y 0 on row 1920.
    Affine toPixels = Affine::Translate(0, 1920) * Affine::Scale(1, -1);  // one pixel a unit, y down
    std::vector<DrawCommand> commands;
};

TEST_F(SceneWalkTest, ShapesPicturesAndTextBecomeCommandsInTreeOrderAtTheirShownSize)
{
    Node& panel = Add("Panel", 0, 0, 400, 300);
    panel.Add<Image>().Shape = ImageShape::RoundedRect;
    Node& picture = Add("Picture", 0, 0, 400, 400);
    Image& image = picture.Add<Image>();
    image.Sprite = Picture::FromAsset("known.svg");
    image.PreserveAspect = true;
    Node& text = Add("Text", 0, 0, 400, 100);
    text.Add<TextLabel>("Play").FontSize = 40;
    const auto& frame = Frame();
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_EQ(frame[0].W, 400);
    EXPECT_EQ(frame[0].H, 300);
    EXPECT_EQ(frame[1].W, 400);  // 2 : 1 kept inside 400 x 400
    EXPECT_EQ(frame[1].H, 200);
    EXPECT_EQ(frame[2].W, 80);  // four letters of 20 px
    // Indexing a map adds a zero for a missing key, so a raster that was never made reads as 0 and
    // fails here.
    EXPECT_EQ(backend.Made["picture known.svg 400x200"], 1);
    EXPECT_EQ(backend.Made["text Play@40 80x40"], 1);
    // Textures() runs parallel to the command list: entry i is the texture command i draws.
    EXPECT_EQ(walk.Textures().size(), frame.size());
    for (size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(frame[i].TextureId, walk.Textures()[i]->Id());
}

TEST_F(SceneWalkTest, AStillTreeBuildsTheSameListAndMakesNothingAgain)
{
    Add("Panel", 0, 0, 400, 300).Add<Image>().Shape = ImageShape::Circle;
    Add("Text", 0, 0, 400, 100).Add<TextLabel>("Hello");
    // A copy, not a reference: Frame() refills the same vector, and a reference would compare the
    // list with itself.
    const std::vector<DrawCommand> first = Frame();
    const auto made = backend.Made;
    EXPECT_EQ(Frame(), first);
    EXPECT_EQ(Frame(), first);
    EXPECT_EQ(backend.Made, made);
}

TEST_F(SceneWalkTest, ALongLabelShrinksToItsBoxAndAMissingPictureDrawsNothing)
{
    Add("Text", 0, 0, 200, 100).Add<TextLabel>("A long caption").FontSize = 40;  // 280 px at 40
    Node& missing = Add("Missing", 0, 0, 100, 100);
    missing.Add<Image>().Sprite = Picture::FromAsset("nowhere.svg");
    const auto& frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    // The two bounds together say the text was shrunk to fit the 200 px box, but not much further
    // than it had to be.
    EXPECT_LE(frame[0].W, 200);
    EXPECT_GT(frame[0].W, 150);
}

TEST_F(SceneWalkTest, AHeldButtonDrawsDarkerAndSmallerOnlyWhileThePointerIsOnIt)
{
    Node& button = Add("Button", 0, 0, 400, 200);
    Image& face = button.Add<Image>();
    face.Shape = ImageShape::RoundedRect;
    button.Add<Button>([] {});
    // Copied out of the list, as are held and left below, because each Frame() overwrites it.
    const DrawCommand rest = Frame()[0];
    FrameInput down;
    down.Pointer.push_back({PointerEvent::Kind::Down, button.CanvasCenter()});
    const DrawCommand held = Frame(down)[0];
    EXPECT_LT(held.W, rest.W);
    EXPECT_LT(held.R, rest.R);
    // A move with no release: the button is still held, and only the pointer's place has changed.
    FrameInput away;
    away.Pointer.push_back({PointerEvent::Kind::Move, {5, 5}});
    const DrawCommand left = Frame(away)[0];
    EXPECT_EQ(left.W, rest.W);
    EXPECT_EQ(left.R, rest.R);
}

TEST_F(SceneWalkTest, APicturesTintModulatesItsCommand)
{
    Node& picture = Add("Picture", 0, 0, 200, 100);
    Image& image = picture.Add<Image>();
    image.Sprite = Picture::FromAsset("known.svg");
    image.Tint = Color::FromRGBA8(77, 21, 73);
    const DrawCommand c = Frame()[0];
    // The tint travels in the command's colour and comes back as the same bytes it was given, so
    // the conversion to Color and back must not lose a step.
    EXPECT_EQ(c.R, 77);
    EXPECT_EQ(c.G, 21);
    EXPECT_EQ(c.B, 73);
    EXPECT_EQ(c.A, 255);
}

TEST_F(SceneWalkTest, ADissolvingPictureIsDrawnFromFreshPixelsAndHiddenWhenDone)
{
    Node& picture = Add("Picture", 0, 0, 200, 100);
    picture.Add<Image>().Sprite = Picture::FromAsset("known.svg");
    Dissolve& dissolve = picture.Add<Dissolve>();
    // Only the id is kept, since the command itself is gone after the next Frame().
    const uint64_t whole = Frame()[0].TextureId;
    dissolve.Factor = 0.5f;
    const auto& half = Frame();
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NE(half[0].TextureId, whole);
    // The half-dissolved picture goes through FromPixels, at its shown size, and is made once for
    // this factor.
    EXPECT_EQ(backend.Made["pixels 200x100"], 1);
    dissolve.Factor = 1.0f;
    // At a factor of 1 there is no command at all, rather than a fully transparent one.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(SceneWalkTest, ABackdropCoversTheWholeWindowAndEveryOtherPictureKeepsItsRect)
{
    Node& background = Add("Background", 0, 0, 1080, 1920);
    Image& backdrop = background.Add<Image>();
    backdrop.Sprite = Picture::FromAsset("known.svg");
    backdrop.PreserveAspect = false;
    backdrop.FillsWindow = true;
    backdrop.Tint = Color::FromRGBA8(77, 21, 73);
    Node& tile = Add("Tile", 0, 0, 1080, 1920);
    Image& plain = tile.Add<Image>();
    plain.Sprite = Picture::FromAsset("known.svg");
    plain.PreserveAspect = false;
    struct Window {
        const char* What;
        int W, H;
    };
    // The shapes fall on both sides of the game's 9 : 16, so the backdrop is fitted by height on
    // the phone (2532 high, about 1424 wide) and by width on the tablet (1536 wide, about 2731
    // high). The last window matches the canvas and leaves no bars.
    for (const Window w : {Window{"a tall phone", 1170, 2532}, Window{"a tablet", 1536, 2048},
                           Window{"landscape", 844, 390}, Window{"the game's own shape", 1080, 1920}}) {
        const Letterbox box(w.W, w.H);
        // Build is called directly, not through Frame(), because each window needs its own mapping
        // and its own rectangle to cover.
        walk.Build(theEngine, box.CanvasToPixels(), commands, nullptr, {0, 0, w.W, w.H});
        ASSERT_EQ(commands.size(), 2u) << w.What;
        const DrawCommand& back = commands[0];
        EXPECT_LE(back.X, 0.0f) << w.What;
        EXPECT_LE(back.Y, 0.0f) << w.What;
        EXPECT_GE(back.X + back.W, float(w.W)) << w.What;
        EXPECT_GE(back.Y + back.H, float(w.H)) << w.What;
        EXPECT_NEAR(back.W / back.H, 1080.0f / 1920.0f, 0.01f) << w.What << ": the picture's own shape";
        // Covering without waste means one axis fits and only the other overflows, so the smaller
        // overshoot is near zero. On the phone that is the height, while the width runs about 254
        // px over.
        EXPECT_LE(std::min(back.W - w.W, back.H - w.H), 4.0f) << w.What << ": no larger than it must be";
        EXPECT_EQ(back.R, 77) << w.What << ": the theme's tint reaches the bars";
        // The other picture, and so the game's layout, stays in the letterboxed canvas.
        const PixelRect v = box.Viewport();
        EXPECT_NEAR(commands[1].X, v.X, 1.0f) << w.What;
        EXPECT_NEAR(commands[1].Y, v.Y, 1.0f) << w.What;
        EXPECT_NEAR(commands[1].W, v.W, 1.0f) << w.What;
        EXPECT_NEAR(commands[1].H, v.H, 1.0f) << w.What;
    }
    // Without a window to cover (a front end that has none), the backdrop keeps its rect.
    walk.Build(theEngine, toPixels, commands);
    EXPECT_EQ(commands[0].W, 1080);
    EXPECT_EQ(commands[0].H, 1920);
}

TEST_F(SceneWalkTest, AStartSpreadOverFramesMakesATextureAFrameAtLeastAndIsCompleteOnlyWithAll)
{
    Add("Panel", 0, 0, 400, 300).Add<Image>().Shape = ImageShape::RoundedRect;
    Node& picture = Add("Picture", 0, 0, 200, 100);
    picture.Add<Image>().Sprite = Picture::FromAsset("known.svg");
    Node& label = Add("Label", 0, 0, 400, 100);
    TextLabel& text = label.Add<TextLabel>("Play");
    text.PillColor = Colors::White;  // its pill is a texture of its own
    // Four commands come from three nodes: the panel, the picture, the label's pill and its text.
    const std::vector<DrawCommand> whole = Frame();
    ASSERT_EQ(whole.size(), 4u);

    // A second walk starts with no textures of its own, though it shares the backend. That is why
    // the counts in Made may reach two further down, but not more.
    SceneWalk sliced(backend);
    sliced.SetTextureBudget(1e-9);  // spent at once: one texture a build
    std::vector<bool> complete;
    std::vector<size_t> drawn;
    std::vector<DrawCommand> list;
    // Stops after the first complete build. The cap of six keeps a walk that never completes from
    // looping forever, and the expected lists below then fail.
    for (int i = 0; i < 6 && (complete.empty() || !complete.back()); ++i) {
        sliced.Build(theEngine, toPixels, list);
        complete.push_back(sliced.Complete());
        drawn.push_back(list.size());
    }
    EXPECT_EQ(complete, (std::vector<bool>{false, false, false, true}));
    // Each build keeps what earlier ones made and adds one, so the list grows 1, 2, 3, 4, and
    // Complete() turns true only with the fourth texture.
    EXPECT_EQ(drawn, (std::vector<size_t>{1, 2, 3, 4}));
    // The complete build draws what an unlimited one does, and nothing was made twice.
    ASSERT_EQ(list.size(), whole.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].W, whole[i].W);
        EXPECT_EQ(list[i].H, whole[i].H);
    }
    for (const auto& [what, times] : backend.Made) EXPECT_LE(times, 2) << what << " (one for each walk)";
    // With the limit lifted a change is made at once.
    sliced.SetTextureBudget(0.0);
    text.Text = "Stop";
    picture.Rect.Size = {400, 200};
    sliced.Build(theEngine, toPixels, list);
    EXPECT_TRUE(sliced.Complete());
    EXPECT_EQ(list.size(), 4u);
}

}  // namespace

// ---- telling a frame that would draw the same ------------------------------------------------

// Each change a player could see makes Unchanged false; the next Build takes it in, and a still
// frame after it is unchanged again.
TEST_F(SceneWalkTest, EveryChangeTheWalkWouldDrawIsNotUnchanged)
{
    Node& panel = Add("Panel", 100, 100, 400, 300);
    Image& face = panel.Add<Image>();
    face.Shape = ImageShape::RoundedRect;
    Dissolve& dissolve = panel.Add<Dissolve>();
    Node& label = Add("Label", 0, 400, 400, 100);
    TextLabel& text = label.Add<TextLabel>("Coins 30");
    Node& hidden = Add("Hidden", 0, -300, 200, 200);
    hidden.Add<Image>();
    // Hidden before the first frame, so that showing it later is a real change.
    hidden.SetActive(false);
    Node& button = Add("Button", 0, -600, 300, 150);
    button.Add<Image>();
    Button& press = button.Add<Button>([] {});

    // The cases run in order on one scene, and some rest on earlier ones: "and on again" needs the
    // image switched off just before, and "a node is destroyed" looks up the "New" node added two
    // cases earlier. A component added to the hidden node counts as a change too, though the node
    // is inactive at that point.
    struct Case {
        const char* What;
        std::function<void()> Change;
    } cases[] = {
        {"a rect moves", [&] { panel.Rect.Position.X += 1; }},
        {"a rect grows", [&] { panel.Rect.Size.Y += 2; }},
        {"a rect turns", [&] { label.Rect.Rotation = 5; }},
        {"a rect scales",
         [&] {
             label.Rect.Scale = {1.1f, 1.1f};
         }},
        {"a pivot moves",
         [&] {
             panel.Rect.Pivot = {0, 0};
         }},
        {"an anchor moves",
         [&] {
             panel.Rect.Anchor = {0, 1};
         }},
        {"a tint changes", [&] { face.Tint = Colors::Black; }},
        {"a shape changes", [&] { face.Shape = ImageShape::Circle; }},
        {"a corner rounds", [&] { face.CornerRadius = 12; }},
        {"an image is switched off", [&] { face.Enabled = false; }},
        {"and on again", [&] { face.Enabled = true; }},
        {"a picture is set", [&] { face.Sprite = Picture::FromAsset("known.svg"); }},
        {"a text changes", [&] { text.Text = "Coins 35"; }},
        {"a text's colour changes", [&] { text.TextColor = Colors::White; }},
        {"a text's size changes", [&] { text.FontSize = 30; }},
        {"a text aligns", [&] { text.Align = HAlign::Left; }},
        {"a pill appears", [&] { text.PillColor = Colors::Black; }},
        {"a label is switched off", [&] { text.Enabled = false; }},
        {"a dissolve moves", [&] { dissolve.SetFactor(0.3f); }},
        {"a node shows", [&] { hidden.SetActive(true); }},
        {"a node hides", [&] { hidden.SetActive(false); }},
        {"a node is added", [&] { Add("New", 0, 0, 10, 10).Add<Image>(); }},
        {"a component is added", [&] { hidden.Add<TextLabel>("Late"); }},
        {"a node is destroyed", [&] { theWorld->FindChild("New")->Destroy(); }},
        {"the focus moves", [&] { theEngine.SetFocusedButton(&press); }},
        {"the focus leaves", [&] { theEngine.SetFocusedButton(nullptr); }},
        {"the overlay style changes",
         [&] {
             // The style is copied, edited and handed back through the setter, so the case goes
             // through the same call a theme change would.
             OverlayStyle style = theEngine.GetOverlayStyle();
             style.Primary = Colors::Black;
             theEngine.SetOverlayStyle(style);
         }},
    };
    Frame();
    // Fatal on purpose: if a still frame were already reported as changed, every EXPECT_FALSE in
    // the loop would pass without proving anything.
    ASSERT_TRUE(walk.Unchanged(theEngine, toPixels)) << "a frame that changed nothing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Change();
        // Asked before any step or build, so the check has to notice the edit by itself.
        EXPECT_FALSE(walk.Unchanged(theEngine, toPixels));
        // Takes the change in, so the next case starts from a list that is up to date and cannot
        // pass on the strength of this one.
        Frame();
        EXPECT_TRUE(walk.Unchanged(theEngine, toPixels));
        theEngine.Step(1.0 / 60.0, {});  // a frame in which nothing happens changes nothing either
        EXPECT_TRUE(walk.Unchanged(theEngine, toPixels));
    }
    // The mapping is part of what is compared: with the same tree, a window of another size still
    // has to be drawn again.
    EXPECT_FALSE(walk.Unchanged(theEngine, Affine::Scale(0.5f, 0.5f) * toPixels)) << "another window size";
    // The window to cover counts as well, even though no image in this scene sets FillsWindow.
    EXPECT_FALSE(walk.Unchanged(theEngine, toPixels, {0, 0, 1170, 2532})) << "a window a backdrop would cover";

    // A button held under the pointer is drawn pressed.
    FrameInput down;
    down.Pointer.push_back({PointerEvent::Kind::Down, button.CanvasCenter()});
    // Steps without building, so the walk still holds the button at rest when it is asked about
    // the pressed one.
    theEngine.Step(1.0 / 60.0, down);
    EXPECT_FALSE(walk.Unchanged(theEngine, toPixels));
}

TEST_F(SceneWalkTest, NothingIsUnchangedBeforeTheFirstBuild)
{
    Add("Panel", 0, 0, 10, 10).Add<Image>();
    theEngine.Step(1.0 / 60.0, {});
    // With no earlier build there is nothing to compare with, so the answer is false and a front
    // end draws its first frame.
    EXPECT_FALSE(walk.Unchanged(theEngine, toPixels));
}
