/*
 * Compares the draw lists of two frames and checks which parts of the screen must be painted
 * again. Quads are built with their bounds filled in, an old and a new list go to DiffFrames, and
 * the tests ask whether the rectangles it writes cover the quads that changed. The output vector
 * is reused between calls, so each call must replace what the last one left.
 */
#include <gtest/gtest.h>

#include "platform/render/DisplayList.h"

namespace {

using engine::DiffFrames;
using engine::DrawCommand;
using engine::PixelRect;

DrawCommand Quad(uint64_t texture, float x, float y, float w, float h, float angle = 0)
{
    DrawCommand c;
    c.TextureId = texture;
    c.X = x;
    c.Y = y;
    c.W = w;
    c.H = h;
    c.Angle = angle;
    // Computed last, from the fields set above. A test that later changes position, size or angle
    // must build a new quad, or the bounds go stale.
    c.Bounds = engine::ComputeBounds(c);
    return c;
}

// True only if a single rectangle holds all of `r`; one covered by two rectangles together does
// not count.
bool Covers(const std::vector<PixelRect>& rects, PixelRect r)
{
    for (const PixelRect& d : rects)
        if (engine::Intersection(d, r) == r) return true;
    return false;
}

const PixelRect Screen{0, 0, 540, 960};

class DisplayListDiff : public ::testing::Test {
protected:
    std::vector<DrawCommand> before{Quad(1, 0, 0, 540, 960), Quad(2, 100, 100, 50, 50), Quad(3, 300, 700, 80, 40)};
    // Copied from `before`, which must therefore stay declared first.
    std::vector<DrawCommand> after = before;
    std::vector<PixelRect> dirty;
};

TEST_F(DisplayListDiff, TheSameFrameIsNotRepainted)
{
    DiffFrames(before, after, Screen, dirty);
    EXPECT_TRUE(dirty.empty());
}

TEST_F(DisplayListDiff, AMovedQuadDirtiesWhereItWasAndWhereItIs)
{
    after[1] = Quad(2, 400, 500, 50, 50);
    DiffFrames(before, after, Screen, dirty);
    EXPECT_TRUE(Covers(dirty, before[1].Bounds));
    EXPECT_TRUE(Covers(dirty, after[1].Bounds));
    EXPECT_FALSE(Covers(dirty, after[2].Bounds));  // untouched elsewhere
}

TEST_F(DisplayListDiff, NewPixelsOrANewAlphaInPlaceDirtyThatQuadOnly)
{
    after[2].TextureId = 9;  // its text changed
    after[1].A = 128;        // it fades
    DiffFrames(before, after, Screen, dirty);
    EXPECT_TRUE(Covers(dirty, after[1].Bounds));
    EXPECT_TRUE(Covers(dirty, after[2].Bounds));
    int64_t area = 0;
    for (const PixelRect& r : dirty) area += int64_t(r.W) * r.H;
    // The two bounds are 52 x 52 and 82 x 42, 6148 pixels in all. The limit of 25920 leaves room
    // for merging but not for a full repaint of 518400.
    EXPECT_LT(area, 540 * 960 / 20);
}

TEST_F(DisplayListDiff, AddedAndRemovedQuadsAreDirty)
{
    after.push_back(Quad(4, 10, 10, 20, 20));
    DiffFrames(before, after, Screen, dirty);
    EXPECT_TRUE(Covers(dirty, after.back().Bounds));
    // With the lists swapped the quad is only in the old frame, so the place it left must be
    // painted.
    DiffFrames(after, before, Screen, dirty);
    EXPECT_TRUE(Covers(dirty, after.back().Bounds));
}

TEST_F(DisplayListDiff, DirtyRectanglesAreMergedClippedAndCapped)
{
    after[1] = Quad(2, 110, 110, 50, 50);  // overlaps where it was: one rectangle
    DiffFrames(before, after, Screen, dirty);
    ASSERT_EQ(dirty.size(), 1u);
    // Bounds reach one pixel past the quad on each side: 99 to 151 and 109 to 161 join into 99 to
    // 161 both ways.
    EXPECT_EQ(dirty[0], engine::Union(before[1].Bounds, after[1].Bounds));

    after[1] = Quad(2, 520, 940, 50, 50);  // half off screen
    DiffFrames(before, after, Screen, dirty);
    for (const PixelRect& r : dirty) EXPECT_EQ(engine::Intersection(r, Screen), r);

    std::vector<DrawCommand> many, moved;
    // Each quad moves 2 pixels and overlaps its old place, but its neighbours are far off, which
    // leaves 20 separate areas. That is over the cap of 8, so they become one rectangle around
    // them all.
    for (int i = 0; i < 20; ++i) {
        many.push_back(Quad(10 + i, 20.0f + 20.0f * i, 20.0f + 40.0f * i, 5, 5));
        moved.push_back(Quad(10 + i, 22.0f + 20.0f * i, 20.0f + 40.0f * i, 5, 5));
    }
    DiffFrames(many, moved, Screen, dirty, 8);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_TRUE(Covers(dirty, moved.front().Bounds));
    EXPECT_TRUE(Covers(dirty, moved.back().Bounds));
}

TEST(DisplayListBounds, ATurnedQuadCoversItsRotatedCorners)
{
    const DrawCommand flat = Quad(1, 100, 100, 100, 20);
    const DrawCommand turned = Quad(1, 100, 100, 100, 20, 90);
    EXPECT_EQ(flat.Bounds, (PixelRect{99, 99, 102, 22}));
    // Turned a quarter about its centre (150, 110): 20 wide, 100 tall.
    EXPECT_LE(turned.Bounds.X, 140);
    // Bounds may be larger than the corners, so only the least extent is checked: 140 to 160
    // across and 60 to 160 down.
    EXPECT_GE(turned.Bounds.X + turned.Bounds.W, 160);
    EXPECT_LE(turned.Bounds.Y, 60);
    EXPECT_GE(turned.Bounds.Y + turned.Bounds.H, 160);
}

}  // namespace
