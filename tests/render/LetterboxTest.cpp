#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Letterbox.h"

namespace {

using engine::Letterbox;
using engine::PixelRect;
using engine::Vec2;

struct BoxCase {
    int W, H;
    float Scale;
    PixelRect Viewport;
};

TEST(Letterbox, KeepsThePortraitAspectAndCentresTheCanvas)
{
    const BoxCase cases[] = {
        {540, 960, 0.5f, {0, 0, 540, 960}},      // the default window: exact fit
        {1080, 960, 0.5f, {270, 0, 540, 960}},   // wider: bars left and right
        {540, 1200, 0.5f, {0, 120, 540, 960}},   // taller: bars above and below
        {1080, 1920, 1.0f, {0, 0, 1080, 1920}},  // the same window on a 2x screen
        {801, 960, 0.5f, {130, 0, 540, 960}},    // odd spare width: whole pixels
    };
    for (const BoxCase& c : cases) {
        const Letterbox box(c.W, c.H);
        EXPECT_FLOAT_EQ(box.Scale(), c.Scale) << c.W << "x" << c.H;
        EXPECT_EQ(box.Viewport(), c.Viewport) << c.W << "x" << c.H;
    }
}

TEST(Letterbox, AnEmptyWindowHasAnEmptyViewport)
{
    EXPECT_TRUE(Letterbox(0, 0).Viewport().Empty());
    EXPECT_TRUE(Letterbox(-5, 100).Viewport().Empty());
}

TEST(Letterbox, CanvasCornersLandOnTheViewportCornersWithYFlipped)
{
    const Letterbox box(1080, 960);                         // viewport 270..810 x 0..960
    EXPECT_EQ(box.ToPixels({0, 1920}), (Vec2{270, 0}));     // canvas top-left
    EXPECT_EQ(box.ToPixels({1080, 0}), (Vec2{810, 960}));   // canvas bottom-right
    EXPECT_EQ(box.ToPixels({540, 960}), (Vec2{540, 480}));  // centre
}

TEST(Letterbox, PointerPixelsMapBackToCanvasUnits)
{
    for (auto [w, h] : {std::pair{540, 960}, {1080, 960}, {700, 1500}, {2160, 3840}}) {
        const Letterbox box(w, h);
        for (Vec2 p : {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{123.5f, 1777}, Vec2{540, 960}}) {
            const Vec2 back = box.ToCanvas(box.ToPixels(p));
            EXPECT_NEAR(back.X, p.X, 1e-2) << w << "x" << h;
            EXPECT_NEAR(back.Y, p.Y, 1e-2) << w << "x" << h;
        }
    }
    // A click on a bar lands outside the canvas, where no button can be.
    const Vec2 bar = Letterbox(1080, 960).ToCanvas({100, 480});
    EXPECT_LT(bar.X, 0.0f);
}

TEST(Letterbox, HighDpiPointsAreScaledToPixels)
{
    EXPECT_EQ(engine::PointsToPixels({100, 200}, 540, 960, 1080, 1920), (Vec2{200, 400}));
    EXPECT_EQ(engine::PointsToPixels({100, 200}, 540, 960, 540, 960), (Vec2{100, 200}));
    EXPECT_EQ(engine::PointsToPixels({100, 200}, 0, 0, 540, 960), (Vec2{100, 200}));  // no window size yet
}

TEST(Letterbox, ABackdropGrowsAboutItsCentreJustEnoughToCoverTheWindow)
{
    struct CoverCase {
        const char* What;
        int W, H;
    };
    const CoverCase cases[] = {
        {"the exact shape", 540, 960},
        {"a tall phone, bars above and below", 1170, 2532},
        {"a tablet, bars at the sides", 1536, 2048},
        {"landscape", 844, 390},
        {"an odd spare width", 801, 960},
    };
    for (const CoverCase& c : cases) {
        const Letterbox box(c.W, c.H);
        const PixelRect v = box.Viewport();
        const Vec2 centre{v.X + v.W * 0.5f, v.Y + v.H * 0.5f};
        const float k = engine::CoverScale(centre, {float(v.W), float(v.H)}, {0, 0, c.W, c.H});
        const float left = centre.X - v.W * k / 2, right = centre.X + v.W * k / 2;
        const float top = centre.Y - v.H * k / 2, bottom = centre.Y + v.H * k / 2;
        // Every edge of the window is reached, with a pixel to spare...
        EXPECT_LE(left, -1.0f) << c.What;
        EXPECT_GE(right, c.W + 1.0f) << c.What;
        EXPECT_LE(top, -1.0f) << c.What;
        EXPECT_GE(bottom, c.H + 1.0f) << c.What;
        // ...and no more than that along the side that decides it (the rest is cut off).
        EXPECT_LE(std::min(std::max(-left, right - c.W), std::max(-top, bottom - c.H)), 2.0f) << c.What;
    }
    // A rect that already covers the window, or nothing to cover, stays as it is.
    EXPECT_EQ(engine::CoverScale({50, 50}, {300, 300}, {0, 0, 100, 100}), 1.0f);
    EXPECT_EQ(engine::CoverScale({50, 50}, {100, 100}, {}), 1.0f);
    EXPECT_EQ(engine::CoverScale({50, 50}, {0, 100}, {0, 0, 100, 100}), 1.0f);
}

}  // namespace
