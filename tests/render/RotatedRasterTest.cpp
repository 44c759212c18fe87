// Turning a picture into window pixels: exact where the answer is exact (no turn, a quarter
// turn), close to a plain double-precision bilinear reference at any angle and scale,
// the same pixels whatever part of the window is asked for, and no dark rim at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/RotatedRaster.h"

namespace {

using engine::Modulation;
using engine::PixelRect;
using engine::Placement;
using engine::RotationSource;

uint32_t Argb(int a, int r, int g, int b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
int Channel(uint32_t p, int shift)
{
    return int((p >> shift) & 255);
}

// A picture with something different in every pixel, some of it translucent.
std::vector<uint32_t> Pattern(int w, int h)
{
    std::vector<uint32_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y) * w + x] = Argb((x * 37 + y * 11) % 2 ? 255 : 96 + (x * 5) % 100, (x * 29) % 256,
                                        (y * 53) % 256, (x * y * 7) % 256);
    return p;
}

// The same turn in doubles: premultiplied, sampled at pixel centres with clear outside.
uint32_t Reference(const std::vector<uint32_t>& src, int w, int h, const Placement& at, int px, int py)
{
    const double a = at.Angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double dx = px + 0.5 - at.CenterX, dy = py + 0.5 - at.CenterY;
    const double u = (c * dx + s * dy) * w / at.W + w / 2.0 - 0.5;
    const double v = (-s * dx + c * dy) * h / at.H + h / 2.0 - 0.5;
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const double fu = u - x0, fv = v - y0;
    double acc[4] = {0, 0, 0, 0};  // premultiplied a, r, g, b
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i, y = y0 + j;
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const uint32_t p = src[size_t(y) * w + x];
            const double weight = (i ? fu : 1 - fu) * (j ? fv : 1 - fv), alpha = Channel(p, 24) / 255.0;
            acc[0] += weight * Channel(p, 24);
            for (int k = 0; k < 3; ++k) acc[k + 1] += weight * alpha * Channel(p, 16 - 8 * k);
        }
    auto round = [&](int k) { return int(std::lround(acc[k])); };
    return Argb(round(0), round(1), round(2), round(3));
}

uint32_t Premultiplied(uint32_t p)
{
    const int a = Channel(p, 24);
    auto pre = [a](int c) { return (c * a + 127) / 255; };
    return Argb(a, pre(Channel(p, 16)), pre(Channel(p, 8)), pre(Channel(p, 0)));
}

// A window of w x h clear pixels with the picture painted over the box.
struct Window {
    int W, H;
    std::vector<uint32_t> Pixels;
    Window(int w, int h, uint32_t fill = 0) : W(w), H(h), Pixels(size_t(w) * h, fill) {}
    PixelRect Paint(const RotationSource& source, const Placement& at, PixelRect box, Modulation mod = {})
    {
        return source.PaintOver(at, box, mod, Pixels.data(), W);
    }
    uint32_t At(int x, int y) const { return Pixels[size_t(y) * W + x]; }
};

int WorstChannel(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift : {24, 16, 8, 0}) worst = std::max(worst, std::abs(Channel(a, shift) - Channel(b, shift)));
    return worst;
}

TEST(RotatedRaster, NoTurnAtItsOwnSizeGivesThePictureBack)
{
    const std::vector<uint32_t> src = Pattern(7, 5);
    const RotationSource source(src, 7, 5);
    Window window(30, 30);
    const PixelRect painted = window.Paint(source, {13.5f, 22.5f, 7, 5, 0}, {10, 20, 7, 5});
    EXPECT_EQ(painted.X, 10);
    EXPECT_EQ(painted.Y, 20);
    EXPECT_EQ(painted.W, 7);
    EXPECT_EQ(painted.H, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(window.At(10 + x, 20 + y), Premultiplied(src[size_t(y) * 7 + x]));
}

TEST(RotatedRaster, AQuarterTurnClockwiseMovesEveryPixelWhereItBelongs)
{
    // 3 x 2, opaque: turned a quarter clockwise it stands 2 wide and 3 high, its first row down
    // the right-hand column.
    const std::vector<uint32_t> src = {Argb(255, 1, 0, 0), Argb(255, 2, 0, 0), Argb(255, 3, 0, 0),
                                       Argb(255, 4, 0, 0), Argb(255, 5, 0, 0), Argb(255, 6, 0, 0)};
    const RotationSource source(src, 3, 2);
    Window window(2, 3);
    window.Paint(source, {1.0f, 1.5f, 3, 2, 90}, {0, 0, 2, 3});
    const int expected[3][2] = {{4, 1}, {5, 2}, {6, 3}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(window.At(x, y), Argb(255, expected[y][x], 0, 0)) << x << "," << y;
}

TEST(RotatedRaster, AnyTurnAndScaleIsCloseToAPlainBilinearReference)
{
    const int w = 23, h = 17;
    const std::vector<uint32_t> src = Pattern(w, h);
    const RotationSource source(src, w, h);
    const Placement cases[] = {
        {40.0f, 30.0f, 23, 17, 33.0f},  {40.3f, 29.7f, 30, 22, -71.5f}, {40.0f, 30.0f, 12, 9, 145.0f},
        {41.5f, 31.5f, 23, 17, 180.0f}, {40.0f, 30.0f, 46, 17, 0.6f},
    };
    for (const Placement& at : cases) {
        SCOPED_TRACE(at.Angle);
        Window window(80, 60);
        window.Paint(source, at, {0, 0, 80, 60});
        int worst = 0;
        for (int y = 0; y < window.H; ++y)
            for (int x = 0; x < window.W; ++x)
                worst = std::max(worst, WorstChannel(window.At(x, y), Reference(src, w, h, at, x, y)));
        EXPECT_LE(worst, 2);  // eight-bit weights and premultiplied eight-bit channels
    }
}

TEST(RotatedRaster, APartOfTheWindowGetsTheSamePixelsAsTheWhole)
{
    const std::vector<uint32_t> src = Pattern(31, 19);
    const RotationSource source(src, 31, 19);
    const Placement at{50.0f, 40.0f, 31, 19, 27.0f};
    Window whole(100, 80), part(100, 80);
    const PixelRect all{0, 0, 100, 80}, some{37, 28, 20, 25};
    const PixelRect paintedAll = whole.Paint(source, at, all);
    const PixelRect painted = part.Paint(source, at, some);
    for (int y = 0; y < all.H; ++y)
        for (int x = 0; x < all.W; ++x) {
            const bool inside = x >= some.X && x < some.X + some.W && y >= some.Y && y < some.Y + some.H;
            ASSERT_EQ(part.At(x, y), inside ? whole.At(x, y) : 0u) << x << "," << y;
            if (whole.At(x, y) != 0) {  // what it says it painted holds every pixel it painted
                ASSERT_TRUE(x >= paintedAll.X && x < paintedAll.X + paintedAll.W && y >= paintedAll.Y &&
                            y < paintedAll.Y + paintedAll.H);
            }
        }
    EXPECT_GE(painted.X, some.X);
    EXPECT_LE(painted.X + painted.W, some.X + some.W);
    EXPECT_GT(paintedAll.W, 31);  // a turned picture is wider than it was
}

TEST(RotatedRaster, OverTheWindowItsEdgesBlendWithoutADarkRim)
{
    // Opaque orange on clear black, turned over white: every pixel lies between the two colours,
    // never darker than both (as straight-alpha smoothing against the clear black would make it).
    std::vector<uint32_t> src(size_t(20) * 20, 0u);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) src[size_t(y) * 20 + x] = Argb(255, 240, 140, 20);
    const RotationSource source(src, 20, 20);
    Window window(40, 40, Argb(255, 255, 255, 255));
    window.Paint(source, {20.0f, 20.0f, 20, 20, 17.0f}, {0, 0, 40, 40});
    int edges = 0;
    for (const uint32_t p : window.Pixels) {
        EXPECT_EQ(Channel(p, 24), 255);
        EXPECT_GE(Channel(p, 16), 239);
        EXPECT_GE(Channel(p, 8), 139);
        EXPECT_GE(Channel(p, 0), 19);
        if (p != Argb(255, 255, 255, 255) && p != Argb(255, 240, 140, 20)) ++edges;
    }
    EXPECT_GT(edges, 20) << "a smooth edge";
}

TEST(RotatedRaster, AModulationTintsAndFadesWhatIsPainted)
{
    const RotationSource source(std::vector<uint32_t>(16, Argb(255, 200, 100, 50)), 4, 4);
    Window window(4, 4);
    window.Paint(source, {2, 2, 4, 4, 0}, {0, 0, 4, 4}, {255, 128, 0, 128});
    EXPECT_EQ(WorstChannel(window.At(1, 1), Argb(128, 100, 25, 0)), 0) << std::hex << window.At(1, 1);
}

TEST(RotatedRaster, NothingToTurnPaintsNothing)
{
    Window window(10, 10, Argb(255, 1, 2, 3));
    const std::vector<uint32_t> before = window.Pixels;
    EXPECT_TRUE(window.Paint(RotationSource(), {5, 5, 4, 4, 10}, {0, 0, 10, 10}).Empty());
    const RotationSource tiny(std::vector<uint32_t>(4, Argb(255, 9, 9, 9)), 2, 2);
    EXPECT_TRUE(window.Paint(tiny, {5, 5, 0, 4, 10}, {0, 0, 10, 10}).Empty());    // no width
    EXPECT_TRUE(window.Paint(tiny, {50, 50, 2, 2, 10}, {0, 0, 10, 10}).Empty());  // elsewhere
    EXPECT_TRUE(RotationSource(std::vector<uint32_t>(3, 0u), 2, 2).Empty());      // too few words
    EXPECT_EQ(window.Pixels, before);
    EXPECT_FALSE(window.Paint(tiny, {5, 5, 2, 2, 45}, {0, 0, 10, 10}).Empty());
}

}  // namespace
