#include <gtest/gtest.h>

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

}  // namespace
