/*
 * Tests ResampleImage, TileImage and PlaceImage on synthetic pictures. ResampleImage is checked
 * for an exact copy at equal size, a null result on bad input, interpolation when enlarging and
 * averaging when shrinking. It is also checked for regions staying in place on both sides of its
 * thread split. TileImage is checked for repetition from the origin, and PlaceImage for clipping
 * on every side.
 */
#include "media/image/Resample.h"

#include "ImageTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Red rises from 0 to 255 across the width and green down the height, with blue fixed at 77; for w
// = 64, x = 63 gives 63 × 255 / 63 = 255. max(1, ...) keeps a one-pixel side from dividing by
// zero.
QImage Gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 77));
    return img;
}

TEST(ResampleImage, EqualSizeIsAPlainCopy)
{
    const QImage src = Gradient(64, 48);
    const QImage out = ResampleImage(src, src.size());
    EXPECT_EQ(out, src);
}

TEST(ResampleImage, NullSourceOrEmptyTargetGivesNull)
{
    EXPECT_TRUE(ResampleImage(QImage(), QSize(10, 10)).isNull());
    // A zero width alone is enough to make the result null.
    EXPECT_TRUE(ResampleImage(Gradient(8, 8), QSize(0, 10)).isNull());
}

TEST(ResampleImage, UpscaleInterpolatesBetweenPixels)
{
    // Two pixels, black and white, stretched to 8: a ramp, not two blocks of 4.
    QImage src(2, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(0, 0, 0));
    src.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage out = ResampleImage(src, QSize(8, 1));
    ASSERT_EQ(out.size(), QSize(8, 1));
    EXPECT_EQ(qRed(out.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(out.pixel(7, 0)), 255);
    // Counts changes between neighbours; on a ramp that never falls, four or more steps mean
    // blending rather than one hard jump.
    int distinct = 0;
    for (int x = 1; x < 8; ++x) {
        EXPECT_GE(qRed(out.pixel(x, 0)), qRed(out.pixel(x - 1, 0)));
        distinct += out.pixel(x, 0) != out.pixel(x - 1, 0);
    }
    EXPECT_GE(distinct, 4) << "nearest-neighbour would give one step";
    EXPECT_GT(qRed(out.pixel(3, 0)), 0);
    EXPECT_LT(qRed(out.pixel(3, 0)), 255);
}

TEST(ResampleImage, LargeReductionAveragesEverySourcePixel)
{
    // Fine black/white stripes reduced 8 times come out mid grey, not black or white.
    QImage src(512, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 512; ++x)
            src.setPixel(x, y, (x % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // Each output pixel covers 8 source columns, four black and four white, so the average is
    // about 127.5 in every channel.
    const QImage out = ResampleImage(src, QSize(64, 8));
    ASSERT_EQ(out.size(), QSize(64, 8));
    for (int x = 0; x < 64; ++x)
        EXPECT_TRUE(Near(out.pixel(x, 4), qRgb(128, 128, 128), 2)) << x;
}

TEST(ResampleImage, KeepsRegionsInPlaceAcrossTheThreadSplit)
{
    // The quadrant edge at source x = 800 maps to 800 × 1024 / 1600 = 512, the middle of the
    // output.
    const QImage out = ResampleImage(Quadrants(1600, 1200), QSize(1024, 768));
    ASSERT_EQ(out.size(), QSize(1024, 768));
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_TRUE(Near(out.pixel(100, 100), qRgb(255, 0, 0), 1));
    EXPECT_TRUE(Near(out.pixel(900, 100), qRgb(0, 255, 0), 1));
    EXPECT_TRUE(Near(out.pixel(100, 700), qRgb(0, 0, 255), 1));
    EXPECT_TRUE(Near(out.pixel(900, 700), qRgb(255, 255, 255), 1));
    // The boundary between the halves is blended over a pixel or two, not shifted.
    EXPECT_TRUE(Near(out.pixel(510, 100), qRgb(255, 0, 0), 1));
    EXPECT_TRUE(Near(out.pixel(513, 100), qRgb(0, 255, 0), 1));
}

TEST(ResampleImage, NonUniformStretch)
{
    // The width triples while the height shrinks to a fifth; corner samples must stay in their own
    // quadrants.
    const QImage out = ResampleImage(Quadrants(100, 100), QSize(300, 20));
    ASSERT_EQ(out.size(), QSize(300, 20));
    EXPECT_TRUE(Near(out.pixel(10, 2), qRgb(255, 0, 0), 1));
    EXPECT_TRUE(Near(out.pixel(290, 17), qRgb(255, 255, 255), 1));
}

TEST(TileImage, RepeatsFromTheTopLeftAndCutsAtTheEdges)
{
    QImage tile = Gradient(30, 20);
    QImage dest(100, 50, QImage::Format_RGB32);
    dest.fill(Qt::magenta);
    TileImage(dest, tile);
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(dest.pixel(x, y), tile.pixel(x % 30, y % 20)) << x << "," << y;
    // The last pixel, (99, 49), wraps to tile pixel (9, 9), inside a partial tile cut off at both
    // edges.
    EXPECT_EQ(dest.pixel(99, 49), tile.pixel(99 % 30, 49 % 20));
}

TEST(PlaceImage, ClipsOnEverySideWithNegativeOffsets)
{
    const QImage src = Gradient(40, 30);
    QImage dest(50, 40, QImage::Format_RGB32);
    dest.fill(Qt::black);
    // Offset (-10, -5) shifts the source up and left: dest (0, 0) shows source (10, 5), and the 30
    // x 25 part that fits ends at dest (29, 24), so column 30 and row 25 stay black.
    PlaceImage(dest, src, -10, -5);
    EXPECT_EQ(dest.pixel(0, 0), src.pixel(10, 5));
    EXPECT_EQ(dest.pixel(29, 24), src.pixel(39, 29));
    EXPECT_EQ(dest.pixel(30, 0), qRgb(0, 0, 0));
    EXPECT_EQ(dest.pixel(0, 25), qRgb(0, 0, 0));

    dest.fill(Qt::black);
    // At (30, 20), only the source's top-left 20 x 20 fits in the 50 x 40 destination.
    PlaceImage(dest, src, 30, 20);
    EXPECT_EQ(dest.pixel(30, 20), src.pixel(0, 0));
    EXPECT_EQ(dest.pixel(49, 39), src.pixel(19, 19));
    EXPECT_EQ(dest.pixel(29, 20), qRgb(0, 0, 0));

    const QImage before = dest;
    // An offset past the far edge, and one that moves the whole 40-pixel width off the left, both
    // leave the destination untouched.
    PlaceImage(dest, src, 500, 500);
    PlaceImage(dest, src, -40, 0);
    EXPECT_EQ(dest, before);
}

} // namespace
