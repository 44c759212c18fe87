#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/render/DissolveMask.h"
#include "platform/render/ShapeRaster.h"

namespace {

using engine::Color;

int Alpha(uint32_t p)
{
    return static_cast<int>(p >> 24);
}
int Red(uint32_t p)
{
    return static_cast<int>((p >> 16) & 0xFF);
}
int Green(uint32_t p)
{
    return static_cast<int>((p >> 8) & 0xFF);
}
int Blue(uint32_t p)
{
    return static_cast<int>(p & 0xFF);
}

struct Raster {
    engine::ShapeDesc Shape;
    std::vector<uint32_t> Pixels = engine::RasterizeShape(Shape);
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Shape.W + x)]; }
};

TEST(ShapeRaster, RoundedRectangleHasClearCornersAFilledBodyAndSmoothEdges)
{
    const Raster r{{100, 60, false, 20, Color::FromRGBA8(214, 72, 24)}};
    ASSERT_EQ(r.Pixels.size(), 6000u);
    EXPECT_EQ(Alpha(r.At(0, 0)), 0);  // outside the rounded corner
    EXPECT_EQ(Alpha(r.At(99, 59)), 0);
    EXPECT_EQ(r.At(50, 30), engine::PackArgb(214 / 255.f, 72 / 255.f, 24 / 255.f, 1));
    EXPECT_EQ(Alpha(r.At(50, 0)), 255);  // a straight edge is a whole pixel row
    // Around the corner's curve the coverage steps from none to full: smooth, not jagged.
    int partial = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) partial += Alpha(r.At(x, y)) > 0 && Alpha(r.At(x, y)) < 255;
    EXPECT_GT(partial, 15);
}

// All four corners are rounded alike and nothing else is, whatever the size, radius and parity.
TEST(ShapeRaster, RoundedRectanglesAreMirrorSymmetricWithOnlyTheirCornersCut)
{
    struct Case {
        int W, H;
        float Radius;
    };
    for (Case c : {Case{100, 60, 20}, Case{7, 9, 3.5f}, Case{300, 41, 20.5f}, Case{64, 64, 32}, Case{50, 20, 0}}) {
        const Raster r{{c.W, c.H, false, c.Radius, Color::FromRGBA8(30, 120, 140)}};
        int cut = 0;
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) {
                const uint32_t p = r.At(x, y);
                ASSERT_EQ(p, r.At(c.W - 1 - x, y)) << c.W << "x" << c.H << " at " << x << "," << y;
                ASSERT_EQ(p, r.At(x, c.H - 1 - y)) << c.W << "x" << c.H << " at " << x << "," << y;
                const float cx = x + 0.5f, cy = y + 0.5f;
                const bool inCorner = (cx < c.Radius || cx > c.W - c.Radius) && (cy < c.Radius || cy > c.H - c.Radius);
                if (Alpha(p) < 255) {
                    ++cut;
                    EXPECT_TRUE(inCorner) << "only the corners are cut: " << x << "," << y;
                }
            }
        EXPECT_EQ(cut > 0, c.Radius >= 1.0f) << c.W << "x" << c.H;
    }
}

TEST(ShapeRaster, OutlineSitsInsideTheEdgeAroundTheFill)
{
    const Raster r{{80, 80, false, 0, engine::Colors::White, 6, Color::FromRGBA8(150, 134, 182)}};
    EXPECT_EQ(Red(r.At(2, 40)), 150);  // in the outline ring
    EXPECT_EQ(Blue(r.At(2, 40)), 182);
    EXPECT_EQ(Red(r.At(40, 40)), 255);  // the fill inside it
    EXPECT_EQ(Alpha(r.At(40, 40)), 255);
}

// A clear fill with an outline is a ring (the keyboard focus ring): whatever it surrounds shows
// through its middle, for rectangles and ellipses alike.
TEST(ShapeRaster, AnOutlineAroundAClearFillIsARingWithAClearMiddle)
{
    const Color accent = Color::FromRGBA8(204, 66, 20);
    for (bool ellipse : {false, true}) {
        const Raster r{{120, 80, ellipse, 20, engine::Colors::Clear, 7, accent}};
        EXPECT_EQ(Alpha(r.At(60, 40)), 0) << "the middle, ellipse " << ellipse;
        EXPECT_EQ(Alpha(r.At(60, 20)), 0);
        EXPECT_EQ(Alpha(r.At(60, 3)), 255) << "the ring at the top edge";
        EXPECT_EQ(Red(r.At(60, 3)), 204);
        EXPECT_EQ(Alpha(r.At(60, 76)), 255) << "and at the bottom";
    }
}

TEST(ShapeRaster, EllipseFillsItsMiddleAndLeavesItsCornersClear)
{
    const Raster r{{72, 40, true, 0, Color::FromRGBA8(200, 40, 40)}};
    EXPECT_EQ(Alpha(r.At(0, 0)), 0);
    EXPECT_EQ(Alpha(r.At(71, 39)), 0);
    EXPECT_EQ(Alpha(r.At(36, 20)), 255);
    EXPECT_GT(Alpha(r.At(36, 0)), 100);                  // the top edge is drawn
    EXPECT_EQ(Alpha(r.At(2, 20)), Alpha(r.At(69, 20)));  // symmetric
}

TEST(ShapeRaster, NothingForAnEmptySize)
{
    EXPECT_TRUE(engine::RasterizeShape({0, 10}).empty());
    EXPECT_TRUE(engine::RasterizeShape({10, -1}).empty());
}

// ---- the dissolve --------------------------------------------------------------------------

// A front end that stretches the slices of a panel must get the whole raster's pixels, bit for
// bit: the panels, pills and keys would look different in the browser otherwise.
TEST(ShapeRaster, SlicesStretchedBackAreTheWholeRasterExactly)
{
    struct Case {
        int W, H;
        float Radius;
        Color Fill;
        bool Cut;  // false: corners nearly all through, the whole raster is kept
    };
    const Color half = Color::FromRGBA8(255, 253, 248, 128);
    const Color panel = Color::FromRGBA8(255, 253, 248);
    for (Case c :
         {Case{975, 758, 61.5f, panel, true}, Case{780, 195, 97.5f, panel, true}, Case{249, 61, 30.5f, half, true},
          Case{1170, 40, 7.3f, panel, true}, Case{41, 900, 20.5f, half, true}, Case{600, 600, 0.0f, panel, true},
          Case{301, 301, 150.5f, panel, false}}) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " r" << c.Radius);
        const engine::ShapeDesc shape{c.W, c.H, false, c.Radius, c.Fill};
        const std::optional<engine::ShapeSlices> s = engine::SliceShape(shape);
        const std::vector<uint32_t> whole = engine::RasterizeShape(shape);
        ASSERT_EQ(s.has_value(), c.Cut);
        if (!s) continue;
        ASSERT_EQ(s->Pixels.size(), size_t(s->W) * size_t(s->H));
        ASSERT_LE(int64_t(s->W) * s->H * 4, int64_t(c.W) * c.H);
        auto from = [](int i, int whole, int before, int after) {
            if (i < before) return i;
            if (i >= whole - after) return before + 1 + i - (whole - after);
            return before;
        };
        int wrong = 0;
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) {
                const int sx = s->Left == c.W ? x : from(x, c.W, s->Left, s->Right);
                const int sy = s->Top == c.H ? y : from(y, c.H, s->Top, s->Bottom);
                wrong +=
                    s->Pixels[size_t(sy) * size_t(s->W) + size_t(sx)] != whole[size_t(y) * size_t(c.W) + size_t(x)];
            }
        EXPECT_EQ(wrong, 0);
    }
    // Shapes whose middle is not one value are never sliced.
    EXPECT_FALSE(engine::SliceShape({400, 400, true, 0, panel}));
    EXPECT_FALSE(engine::SliceShape({400, 400, false, 20, panel, 3.0f, Color::FromRGBA8(0, 0, 0)}));
    EXPECT_FALSE(engine::SliceShape({0, 400, false, 20, panel}));
}

class DissolveTest : public ::testing::Test {
protected:
    static constexpr int W = 120, H = 90;
    std::vector<float> noise = engine::DissolveNoise(W, H);
    std::vector<uint32_t> picture = std::vector<uint32_t>(W * H, engine::PackArgb(0.1f, 0.5f, 0.9f, 1));
    const Color rim = Color::FromRGBA8(255, 214, 102);

    std::vector<uint32_t> At(float factor)
    {
        std::vector<uint32_t> out(picture.size());
        engine::ApplyDissolve(picture.data(), out.data(), noise.data(), out.size(), factor, rim);
        return out;
    }
    static double ShareGone(const std::vector<uint32_t>& px)
    {
        return double(std::count_if(px.begin(), px.end(), [](uint32_t p) { return Alpha(p) == 0; })) / px.size();
    }
};

TEST_F(DissolveTest, NoFactorShowsThePictureAndAFullOneShowsNothing)
{
    EXPECT_EQ(At(0.0f), picture);
    EXPECT_DOUBLE_EQ(ShareGone(At(1.0f)), 1.0);
}

TEST_F(DissolveTest, EatsThePictureAwayEvenlyAndForGood)
{
    double last = 0.0;
    std::vector<uint32_t> previous = At(0.0f);
    for (float f : {0.25f, 0.5f, 0.75f}) {
        const std::vector<uint32_t> now = At(f);
        const double gone = ShareGone(now);
        EXPECT_NEAR(gone, f, 0.05) << "at " << f;  // evenly over its time, not all at once
        EXPECT_GT(gone, last);
        for (size_t i = 0; i < now.size(); ++i)  // what is gone never comes back
            if (Alpha(previous[i]) == 0) {
                ASSERT_EQ(Alpha(now[i]), 0);
            }
        previous = now;
        last = gone;
    }
}

TEST_F(DissolveTest, TheThresholdGlowsInTheRimColourAndTheRestIsUntouched)
{
    const std::vector<uint32_t> half = At(0.5f);
    int rimPixels = 0, untouched = 0;
    for (uint32_t p : half) {
        if (Alpha(p) == 0) continue;
        if (p == picture[0])
            ++untouched;
        else if (Red(p) > 200 && Green(p) > 150)
            ++rimPixels;
    }
    EXPECT_GT(rimPixels, W * H / 100);
    EXPECT_GT(untouched, W * H / 4);
}

TEST_F(DissolveTest, TheNoiseIsPatchyNotAFadeAndTheSameEveryTime)
{
    EXPECT_EQ(engine::DissolveNoise(W, H), noise);
    // Neighbours mostly agree (blobs), unlike white noise: a fade would have no pattern at all,
    // and pure grain would flicker.
    int close = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x + 1 < W; ++x) close += std::abs(noise[y * W + x] - noise[y * W + x + 1]) < 0.1f;
    EXPECT_GT(close, W * H * 6 / 10);
    const auto [lo, hi] = std::minmax_element(noise.begin(), noise.end());
    EXPECT_LT(*lo, 0.02f);
    EXPECT_GT(*hi, 0.98f);
}

}  // namespace
