// The renderer on SDL's offscreen video driver with the software renderer: real drawing, no
// display. Pixels are read back from the window after each present.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Widgets.h"
#include "platform/desktop/sdl/GameWindow.h"
#include "platform/desktop/sdl/SceneRenderer.h"
#include "platform/desktop/sdl/SdlRuntime.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace engine;

// A fresh engine, window and renderer for each test, with an empty world of 1080 x 1920 canvas
// units. Add and Panel build the scene, Draw steps the engine and renders, PixelAt and AllPixels
// read the result back. A node at 0, 0 directly in the world is centred on canvas point 540, 960.
class RendererTest : public ::testing::Test {
protected:
    // SDL reads this when its video starts. The SDL runtime is a member of the fixture,
    // constructed before SetUp runs, so setting the variable there could come too late.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    void SetUp() override
    {
        ASSERT_TRUE(theSdl.Ok());
        window = GameWindow::Open({"Velkaro", 540, 960, true});
        ASSERT_TRUE(window) << SDL_GetError();
        renderer = std::make_unique<SceneRenderer>(*window, VELKARO_TEST_ASSETS);
        auto world = std::make_unique<Node>("World");
        world->Rect.Size = {1080, 1920};
        theWorld = &theEngine.LoadScene(std::move(world));
    }
    void TearDown() override
    {
        renderer.reset();
        window.reset();
    }

    // The parent takes the node over, so the returned reference lasts as long as the node stays in
    // the tree. Position and size are in canvas units.
    Node& Add(Node& parent, const char* name, float x, float y, float w, float h)
    {
        auto n = std::make_unique<Node>(name);
        n->Rect.SetPosition(x, y);
        n->Rect.Size = {w, h};
        return parent.AddChild(std::move(n));
    }
    Image& Panel(Node& node, Color tint)
    {
        Image& i = node.Add<Image>();
        i.Shape = ImageShape::RoundedRect;
        i.CornerRadius = 20;
        i.Tint = tint;
        return i;
    }
    void Step(FrameInput input = {}) { theEngine.Step(1.0 / 60.0, input); }
    // True if a frame was presented, false if nothing had changed. The step made here carries no
    // input; a test that sends pointer events calls Step with them and then the renderer directly,
    // so that no second, empty step comes between.
    bool Draw()
    {
        Step();
        return renderer->Draw(theEngine);
    }
    // The window's pixel at a canvas point, as 0xRRGGBB.
    uint32_t PixelAt(Vec2 canvas)
    {
        const Vec2 p = window->Box().ToPixels(canvas);
        SDL_Rect one{static_cast<int>(p.X), static_cast<int>(p.Y), 1, 1};
        uint32_t argb = 0;
        // One pixel of four bytes, hence the pitch of 4. ARGB8888 puts alpha in the top byte,
        // which the mask drops: 0xFF0000FF becomes 0x0000FF, plain blue.
        SDL_RenderReadPixels(window->Renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4);
        return argb & 0xFFFFFF;
    }
    std::vector<uint32_t> AllPixels()
    {
        const Letterbox& box = window->Box();
        std::vector<uint32_t> px(static_cast<size_t>(box.PixelsW() * box.PixelsH()));
        SDL_RenderReadPixels(window->Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), box.PixelsW() * 4);
        return px;
    }
    int64_t ScreenPixels() const { return int64_t(window->Box().PixelsW()) * window->Box().PixelsH(); }

    // The order matters: the engine is built on the platform, and members are destroyed from last
    // to first, so the engine goes before its platform. TearDown has already released the renderer
    // and then the window it was built on, while SDL is still up.
    HeadlessPlatform platform{std::filesystem::temp_directory_path()};
    Engine theEngine{platform};
    SdlRuntime theSdl;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<SceneRenderer> renderer;
    Node* theWorld = nullptr;
};

TEST_F(RendererTest, ShapesAreDrawnParentFirstInTheirTint)
{
    Panel(Add(*theWorld, "Back", 0, 0, 800, 800), Color::FromRGBA8(255, 0, 0));
    Panel(Add(*theWorld->Find("Back"), "Front", 0, 0, 200, 200), Color::FromRGBA8(0, 0, 255));
    ASSERT_TRUE(Draw());
    // Back covers 140 to 940 across and 560 to 1360 up, Front 440 to 640 and 860 to 1060. So 540,
    // 1300 lies on Back alone and 30, 30 outside both.
    EXPECT_EQ(PixelAt({540, 960}), 0x0000FFu);   // the child over its parent
    EXPECT_EQ(PixelAt({540, 1300}), 0xFF0000u);  // the parent around it
    EXPECT_NE(PixelAt({30, 30}), 0xFF0000u);     // nothing outside
}

// The keyboard focus is a ring just outside the button: the button itself, its face and what is
// on it, is drawn as it was.
TEST_F(RendererTest, TheFocusRingSurroundsTheButtonAndLeavesItReadable)
{
    Panel(Add(*theWorld, "Back", 0, 0, 1080, 1920), Color::FromRGBA8(240, 240, 240));
    Node& button = Add(*theWorld, "Button", 0, 0, 400, 200);
    Panel(button, Color::FromRGBA8(0, 0, 255));
    Button& b = button.Add<Button>([] {});
    Panel(Add(button, "Mark", 0, 0, 60, 60), Color::FromRGBA8(0, 200, 0));
    ASSERT_TRUE(Draw());
    // The button spans 340 to 740 across and 860 to 1060 up, the mark 510 to 570 across, so 660 is
    // bare face. The two points checked above the button lie 10 and 30 units past its edge: the
    // ring must show at the first and be over by the second.
    const uint32_t face = PixelAt({540 + 120, 960}), mark = PixelAt({540, 960});
    theEngine.SetFocusedButton(&b);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(PixelAt({540 + 120, 960}), face) << "the button's face";
    EXPECT_EQ(PixelAt({540, 960}), mark) << "what is on the button";
    EXPECT_NE(PixelAt({540, 960 + 100 + 10}), 0xF0F0F0u) << "the ring above the button";
    EXPECT_EQ(PixelAt({540, 960 + 100 + 30}), 0xF0F0F0u) << "and nothing beyond it";
}

TEST_F(RendererTest, AnUnchangedFrameDrawsAndPresentsNothing)
{
    Panel(Add(*theWorld, "Panel", 0, 0, 400, 400), Color::FromRGBA8(0, 128, 0));
    TextLabel& label = Add(*theWorld, "Label", 0, 600, 800, 120).Add<TextLabel>("Velkaro");
    ASSERT_TRUE(Draw());
    EXPECT_FALSE(Draw());
    EXPECT_FALSE(Draw());
    EXPECT_EQ(renderer->Statistics().Presented, 1u);
    label.Text = "Velkaro!";
    EXPECT_TRUE(Draw());
    EXPECT_EQ(renderer->Statistics().Presented, 2u);
}

TEST_F(RendererTest, AChangeRepaintsOnlyItsPartAndMatchesAFullRedraw)
{
    Panel(Add(*theWorld, "Panel", 0, 0, 1000, 1800), Color::FromRGBA8(240, 230, 250));
    Node& spinner = Add(*theWorld, "Spinner", -300, -600, 120, 120);
    spinner.Add<Image>(Picture::FromAsset("spinner.svg"));
    TextLabel& count = Add(*theWorld, "Count", 200, 700, 300, 100).Add<TextLabel>("12");
    ASSERT_TRUE(Draw());
    for (int i = 1; i <= 5; ++i) {
        spinner.Rect.Rotation = -30.0f * i;
        count.Text = std::to_string(12 + i);
        ASSERT_TRUE(Draw());
        // The two changed rects, 120 x 120 and 300 x 100, are about 2% of the canvas. One
        // rectangle around both would span 710 x 1410 units, almost half of it, so this limit also
        // fails a renderer that joins distant changes into one repaint.
        EXPECT_LT(renderer->Statistics().LastPaintedPixels, ScreenPixels() / 10);
    }
    const std::vector<uint32_t> incremental = AllPixels();
    renderer->Invalidate();
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer->Statistics().LastPaintedPixels, ScreenPixels());
    EXPECT_EQ(AllPixels(), incremental);  // the patched canvas is exactly the whole frame
}

TEST_F(RendererTest, AnimatorAlphaMultipliesDownTheSubtree)
{
    Node& parent = Add(*theWorld, "Parent", 0, 0, 600, 600);
    Panel(parent, Color::FromRGBA8(0, 0, 0));
    Panel(Add(parent, "Child", 0, 0, 200, 200), Color::FromRGBA8(255, 255, 255));
    Animator& anim = parent.Add<Animator>();
    anim.States.push_back({"Half", {{0, 1, 0, 0, 0, 0.5f}}, false, ""});
    anim.States.push_back({"Gone", {{0, 1, 0, 0, 0, 0.0f}}, false, ""});
    anim.Play("Half");
    ASSERT_TRUE(Draw());
    const uint32_t child = PixelAt({540, 960});
    // Half of white's 255 is 127, and a quarter of whatever lies behind adds at most 64, so the
    // result is between about 127 and 191. A child that ignored its parent's alpha would be 255,
    // over the upper limit.
    EXPECT_GT(child & 0xFF, 0x20u);  // a half-transparent white over half-transparent black
    EXPECT_LT(child & 0xFF, 0xF0u);
    anim.Play("Gone");
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(renderer->LastFrame().empty());  // neither parent nor child drawn
}

TEST_F(RendererTest, AHeldButtonDrawsDarkerAndLetsGoWhenThePointerLeaves)
{
    Node& button = Add(*theWorld, "BtnPlay", 0, 0, 400, 160);
    Panel(button, Color::FromRGBA8(200, 200, 200));
    button.Add<Button>([] {});
    ASSERT_TRUE(Draw());
    const uint32_t up = PixelAt({540, 960});
    Step({{}, {{PointerEvent::Kind::Down, {540, 960}}}});
    ASSERT_TRUE(renderer->Draw(theEngine));
    const uint32_t held = PixelAt({540, 960});
    EXPECT_LT(held & 0xFF, up & 0xFF);
    // The left edge rests at 340, so 344 is 4 units inside it. The point falls off the button once
    // the held one is drawn at less than 98% of its width (196 of 200).
    EXPECT_NE(PixelAt({540 - 196, 960}), held);  // slightly smaller: the edge is off the button now
    Step({{}, {{PointerEvent::Kind::Move, {100, 100}}}});
    ASSERT_TRUE(renderer->Draw(theEngine));
    EXPECT_EQ(PixelAt({540, 960}), up);  // dragged off: drawn as it was
}

TEST_F(RendererTest, DissolveEatsThePictureAwayAndThenHidesIt)
{
    Node& gift = Add(*theWorld, "Gift", 0, 0, 400, 400);
    gift.Add<Image>(Picture::FromAsset("gift.svg"));
    Dissolve& dissolve = gift.Add<Dissolve>();
    ASSERT_TRUE(Draw());
    const uint64_t whole = renderer->LastFrame().back().TextureId;
    dissolve.SetFactor(0.5f);
    ASSERT_TRUE(Draw());
    ASSERT_EQ(renderer->LastFrame().size(), 1u);
    EXPECT_NE(renderer->LastFrame().back().TextureId, whole);
    EXPECT_FALSE(Draw());  // the same factor is the same texture
    dissolve.SetFactor(1.0f);
    // Losing the last of the picture still counts as a change: Draw has to present the frame that
    // clears the gift, though no command is left in it.
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(renderer->LastFrame().empty());
}

TEST_F(RendererTest, PicturesAreRasterisedAtTheirShownSizeAndKeepTheirAspect)
{
    Node& coin = Add(*theWorld, "Coin", 0, 0, 400, 200);  // a square picture in a wide rect
    coin.Add<Image>(Picture::FromAsset("coin.svg"));
    ASSERT_TRUE(Draw());
    ASSERT_EQ(renderer->LastFrame().size(), 1u);
    const DrawCommand& c = renderer->LastFrame()[0];
    const float s = window->Box().Scale();
    // A square in a 400 x 200 rect can be at most 200 units a side; filling the width would spill
    // over the height. At a scale of 0.5, for example, that makes a texture of 100 x 100 pixels.
    EXPECT_NEAR(c.W, 200 * s, 1.0f);  // fitted by height, square
    EXPECT_NEAR(c.H, 200 * s, 1.0f);
    int w = 0, h = 0;
    SDL_QueryTexture(static_cast<SDL_Texture*>(c.Handle), nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, static_cast<int>(c.W));  // drawn one texel to one pixel: crisp
    EXPECT_EQ(h, static_cast<int>(c.H));
}

TEST_F(RendererTest, ALabelsPillIsDrawnBehindItsTextInsideItsRect)
{
    Node& node = Add(*theWorld, "Note", 0, 0, 900, 200);
    TextLabel& label = node.Add<TextLabel>("Well done!");
    label.PillColor = Color::FromRGBA8(0, 0, 255);
    label.PillPaddingX = 2000;  // more than the rect allows: clamped to it
    ASSERT_TRUE(Draw());
    ASSERT_EQ(renderer->LastFrame().size(), 2u);
    const DrawCommand& pill = renderer->LastFrame()[0];
    const DrawCommand& text = renderer->LastFrame()[1];
    const float s = window->Box().Scale();
    // The padding of 2000 alone exceeds the rect, so its width of 900 is the limit. The pixel read
    // below, at 540 - 440 = 100, is 10 units inside the pill's left end at 90 and clear of the
    // text.
    EXPECT_NEAR(pill.W, 900 * s, 1.5f);
    EXPECT_LT(text.W, pill.W);
    EXPECT_EQ(PixelAt({540 - 440, 960}), 0x0000FFu);
    label.PillColor = Colors::Clear;
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer->LastFrame().size(), 1u);
}

TEST_F(RendererTest, TheOverlayIsDrawnAboveTheScene)
{
    Panel(Add(*theWorld, "Scene", 0, 0, 600, 600), Color::FromRGBA8(255, 0, 0));
    // Both panels are centred on the same point and the red one is larger, so green at the centre
    // can come from the order of drawing alone.
    Panel(Add(theEngine.Overlay(), "Sheet", 0, 0, 300, 300), Color::FromRGBA8(0, 255, 0));
    ASSERT_TRUE(Draw());
    EXPECT_EQ(PixelAt({540, 960}), 0x00FF00u);
}

TEST_F(RendererTest, AMissingOrEscapingPictureIsLoggedAndSkipped)
{
    auto log = std::make_shared<CapturingLogSink>();
    Log::AddSink(log);
    // Both errors are expected, so they are kept off standard error and read from the sink. These
    // settings outlive the test, which is why they are put back at its end.
    Log::SetStandardErrorEnabled(false);
    Add(*theWorld, "Missing", 0, 0, 100, 100).Add<Image>(Picture::FromAsset("no-such.svg"));
    Add(*theWorld, "Escaping", 0, 200, 100, 100).Add<Image>(Picture::FromAsset("../e2e/assets/coin.svg"));
    Draw();
    EXPECT_TRUE(renderer->LastFrame().empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no-such.svg"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "leaves the assets folder"));
    Log::RemoveSink(log);
    Log::SetStandardErrorEnabled(true);
}

}  // namespace

// The software renderer's turned pictures are drawn by SoftwareRotator, not by SDL: they must land
// where SDL's own rotation puts them, look the same, and repaint no more than their circle.
TEST_F(RendererTest, ATurnedPictureLandsWhereTheRenderersOwnRotationPutsIt)
{
    ASSERT_TRUE(window->IsSoftware());
    Image& back = Add(*theWorld, "Back", 0, 0, 1080, 1920).Add<Image>();
    back.Shape = ImageShape::RoundedRect;
    back.Tint = Color::FromRGBA8(250, 240, 220);
    Node& rays = Add(*theWorld, "Rays", 40, -30, 600, 600);
    rays.Add<Image>(Picture::FromAsset("spinner.svg"));
    rays.Rect.Rotation = -35.0f;
    ASSERT_TRUE(Draw());
    const std::vector<uint32_t> ours = AllPixels();
    const DrawCommand* turned = nullptr;
    // The backdrop is not turned, so the command with an angle is the one for the rays. The
    // pointer leads into the renderer's last frame: no further Draw may run while it is in use.
    for (const DrawCommand& c : renderer->LastFrame())
        if (c.Angle != 0.0f) turned = &c;
    ASSERT_NE(turned, nullptr);

    // The same frame by SDL alone: the backdrop, then the texture through SDL's rotation.
    SDL_Renderer* r = window->Renderer();
    // A clip left over from the last repaint could cut SDL's frame short, so it is lifted first.
    // Clearing in the backdrop's colour stands for the full-screen panel.
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 250, 240, 220, 255);
    SDL_RenderClear(r);
    const SDL_FRect to{turned->X, turned->Y, turned->W, turned->H};
    SDL_RenderCopyExF(r, static_cast<SDL_Texture*>(turned->Handle), nullptr, &to, turned->Angle, nullptr,
                      SDL_FLIP_NONE);
    SDL_RenderFlush(r);
    const std::vector<uint32_t> sdl = AllPixels();

    ASSERT_EQ(ours.size(), sdl.size());
    const int w = window->Box().PixelsW();
    int64_t total = 0, far = 0, covered = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        if (x < turned->Bounds.X || y < turned->Bounds.Y || x >= turned->Bounds.X + turned->Bounds.W ||
            y >= turned->Bounds.Y + turned->Bounds.H)
            continue;
        // A pixel counts by its worst channel: differences of 3 in red, 30 in green and 0 in blue
        // add 30 to the total and one to the far pixels.
        int worst = 0;
        for (int shift : {16, 8, 0})
            worst = std::max(worst, std::abs(int((ours[i] >> shift) & 255) - int((sdl[i] >> shift) & 255)));
        total += worst;
        far += worst > 24;  // the picture's edges, smoothed on premultiplied colour here and not by SDL
        covered += (sdl[i] & 0xFFFFFF) != 0xFAF0DCu;
    }
    const int64_t area = int64_t(turned->Bounds.W) * turned->Bounds.H;
    // At least 5% of the bounds must be drawn, or two empty frames would agree and pass. Pixels
    // off by more than 24 may be up to 2% of those drawn, which leaves room for smoothed edges but
    // not for a picture in the wrong place.
    EXPECT_GT(covered, area / 20) << "the picture is on screen";
    EXPECT_LT(total, area * 2) << "on average within two units a pixel";
    EXPECT_LT(far, covered / 50) << "and no part of it elsewhere";
}

TEST_F(RendererTest, ATurningRoundPictureRepaintsOnlyItsCircle)
{
    Image& back = Add(*theWorld, "Back", 0, 0, 1080, 1920).Add<Image>();
    back.Shape = ImageShape::RoundedRect;
    Node& rays = Add(*theWorld, "Rays", 0, 0, 600, 600);
    rays.Add<Image>(Picture::FromAsset("spinner.svg"));
    ASSERT_TRUE(Draw());
    rays.Rect.Rotation = 40.0f;
    ASSERT_TRUE(Draw());
    // The measured step goes from 40 to 45 degrees, so the picture is turned both before and after
    // it. From upright, the plain square it leaves would have to be repainted too.
    rays.Rect.Rotation = 45.0f;
    ASSERT_TRUE(Draw());
    // Turned 45 degrees its box is 1.41 times its side; its circle (the spinner's ring, 21 of its
    // 24 half-width) not quite its side.
    const double side = 600.0 * window->Box().PixelsW() / 1080.0;
    const auto painted = static_cast<double>(renderer->Statistics().LastPaintedPixels);
    // The circle is 21/24 = 0.875 of the side across, and the square around it about 0.77 of side
    // * side. That lies between the limits of 0.64 and 1, while the box turned by 45 degrees would
    // take about 2.
    EXPECT_LT(painted, side * side);
    EXPECT_GT(painted, 0.8 * side * 0.8 * side);
}
