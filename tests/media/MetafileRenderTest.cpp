// Metafiles drawn: records become the right pixels.
#include "media/image/MetafileRenderer.h"
#include "media/image/PictureLoader.h"

#include "FixtureWriters.h"
#include "ImageTestUtil.h"

#include <gtest/gtest.h>

using namespace metafile;

namespace {

// 200 x 100 pixels at 96 dpi.
constexpr int kFrameW = 5291, kFrameH = 2646;

// Parses and draws in one step; a parse failure comes back as a null image, the same result the
// flood test expects from an over-budget picture.
QImage Render(const Bytes &bytes)
{
    TPicture p;
    if (!ParseMetafile(bytes.data(), bytes.size(), &p))
        return {};
    return RenderMetafile(p);
}

// Builds the parameter bytes of a stretch-bits record, which the writer wraps in its 8-byte record
// header: four zero bounds, destination origin, source origin (0, 0) and source size, then offsets
// and sizes, usage, raster operation and destination size, then the DIB itself. Offsets count from
// the start of the record, header included.
Bytes StretchDibits(const Bytes &dib, size_t infoSize, int x, int y, int w, int h, int srcW,
                    int srcH, uint32_t rop = 0x00CC0020)
{
    Bytes params = EmfWriter::Ints({0, 0, 0, 0, x, y, 0, 0, srcW, srcH});
    // 72 is the 18 four-byte fields before the bitmap: the ten written above plus the eight in the
    // loop below. The bitmap info therefore starts at 8 + 72 = 80, and its bits start at 80 +
    // infoSize, which is 120 for a 40-byte header.
    const size_t offBmi = 8 + 72;
    // The bits size is everything in the packed DIB after its info block, and the 0 is the colour
    // usage field.
    for (int v : {int(offBmi), int(infoSize), int(offBmi + infoSize), int(dib.size() - infoSize), 0,
                  int(rop), w, h})
        Put32(params, uint32_t(v));
    PutBytes(params, dib);
    return params;
}

// Two by two: red, green on top; blue, yellow below.
DibLayout Corners(bool topDown)
{
    DibLayout s;
    s.width = 2;
    s.height = 2;
    s.bits = 24;
    s.topDown = topDown;
    // y == 0 is the row the tests expect on top, red then green; the row below is blue then
    // yellow.
    s.pixel = [](int x, int y) {
        return y == 0 ? (x ? 0x00FF00u : 0xFF0000u) : (x ? 0xFFFF00u : 0x0000FFu);
    };
    return s;
}

TEST(MetafileRender, ShapesFillWithTheSelectedBrushOnWhite)
{
    EmfWriter e;
    // Selecting a null pen first keeps outlines out of the sampled pixels, so each shape shows
    // only its brush colour.
    e.NullPen(1);
    e.Select(1);
    e.SolidBrush(2, 0x0000FF);
    e.Select(2);
    // The ellipse's box runs 20..120 by 10..90. Point (22, 12) lies inside that box but outside
    // the curve, which tells an ellipse apart from a filled rectangle.
    e.Ellipse(20, 10, 120, 90);
    e.SolidBrush(3, 0xFF0000);
    e.Select(3);
    e.Rectangle(150, 10, 190, 50);
    const QImage img = Render(e.Finish(kFrameW, kFrameH));
    // The frame of 5291 x 2646 hundredths of a millimetre is 200 x 100 pixels at 96 dpi, so record
    // coordinates land one to one on pixels.
    ASSERT_EQ(img.size(), QSize(200, 100));
    EXPECT_EQ(img.pixel(70, 50), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(22, 12), qRgb(255, 255, 255)) << "outside the ellipse, inside its box";
    EXPECT_EQ(img.pixel(170, 30), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(170, 80), qRgb(255, 255, 255));
}

// Runs each bitmap test with the DIB stored bottom-up (false) and top-down (true); the expected
// pixels are the same for both.
class BitmapOrientation : public ::testing::TestWithParam<bool> {};

TEST_P(BitmapOrientation, StretchDibitsShowsTheTopRowOnTop)
{
    const DibLayout s = Corners(GetParam());
    EmfWriter e;
    // A 2 x 2 bitmap stretched over the 200 x 100 picture makes each source pixel a 100 x 50
    // block. Samples 10 pixels in from each corner stay clear of blended edges, and the tolerance
    // of 8 allows for smoothing.
    e.Record(81, StretchDibits(PackedDib(s), 40, 0, 0, 200, 100, 2, 2));
    const QImage img = Render(e.Finish(kFrameW, kFrameH));
    ASSERT_FALSE(img.isNull());
    EXPECT_TRUE(Near(img.pixel(10, 10), qRgb(255, 0, 0), 8));
    EXPECT_TRUE(Near(img.pixel(190, 10), qRgb(0, 255, 0), 8));
    EXPECT_TRUE(Near(img.pixel(10, 90), qRgb(0, 0, 255), 8));
    EXPECT_TRUE(Near(img.pixel(190, 90), qRgb(255, 255, 0), 8));
}

TEST_P(BitmapOrientation, WmfStretchDibToo)
{
    const DibLayout s = Corners(GetParam());
    WmfWriter w;
    // rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDst, xDst, DIB
    w.Record(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 200, 0, 0}, PackedDib(s));
    // The placeable header gives bounds of 200 x 100 at 96 units per inch, which renders as 200 x
    // 100 pixels.
    const QImage img = Render(w.Finish(true, 0, 0, 200, 100, 96));
    ASSERT_EQ(img.size(), QSize(200, 100));
    EXPECT_TRUE(Near(img.pixel(10, 10), qRgb(255, 0, 0), 8));
    EXPECT_TRUE(Near(img.pixel(190, 90), qRgb(255, 255, 0), 8));
}

INSTANTIATE_TEST_SUITE_P(RowOrder, BitmapOrientation, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "TopDown" : "BottomUp"; });

TEST(MetafileRender, SourceRectanglePicksPartOfTheBitmap)
{
    // Only the bottom-right pixel (yellow); DIB coordinates count rows from the bottom.
    EmfWriter e;
    Bytes params = StretchDibits(PackedDib(Corners(false)), 40, 0, 0, 200, 100, 1, 1);
    Put32(params, 0);
    // xSrc = 1, ySrc = 0 (the bottom row in DIB coordinates).
    params[16 + 8] = 1;
    e.Record(81, params);
    const QImage img = Render(e.Finish(kFrameW, kFrameH));
    // A single source pixel is stretched over the whole picture, so the centre shows that pixel
    // alone.
    EXPECT_TRUE(Near(img.pixel(100, 50), qRgb(255, 255, 0), 8));
}

TEST(MetafileRender, IntersectClipRectLimitsDrawing)
{
    EmfWriter e;
    e.SolidBrush(1, 0x00FF00);
    e.Select(1);
    // Record 30 clips to 0..100 on both axes, and the rectangle after it covers more than the
    // picture, so only the left half of the 200-wide image turns green.
    e.Record(30, EmfWriter::Ints({0, 0, 100, 100}));
    e.Rectangle(-10, -10, 300, 300);
    const QImage img = Render(e.Finish(kFrameW, kFrameH));
    EXPECT_EQ(img.pixel(50, 50), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(150, 50), qRgb(255, 255, 255));
}

TEST(MetafileRender, DibPatternBrushTiles)
{
    DibLayout s;
    s.width = 2;
    s.height = 2;
    s.bits = 24;
    s.pixel = [](int x, int y) { return (x + y) % 2 ? 0x000000u : 0xFF00FFu; };
    const Bytes dib = PackedDib(s);
    EmfWriter e;
    // These are object index 5 and colour usage 0. Eight header bytes plus six four-byte fields
    // put the bitmap info at 32 and the bits 40 bytes later, at 72.
    Bytes params = EmfWriter::Ints({5, 0});
    for (int v : {8 + 24, 40, 8 + 24 + 40, int(dib.size() - 40)})
        Put32(params, uint32_t(v));
    PutBytes(params, dib);
    e.Record(94, params); // CREATEDIBPATTERNBRUSHPT as object 5
    e.Select(5);
    e.NullPen(6);
    e.Select(6);
    e.Rectangle(0, 0, 200, 100);
    const QImage img = Render(e.Finish(kFrameW, kFrameH));
    // The brush is a 2 x 2 checkerboard of magenta and black. One step sideways changes colour,
    // while two steps along or one diagonal step land on the same colour; both hold only if the
    // tile is drawn at one pixel per bitmap pixel.
    EXPECT_NE(img.pixel(40, 40), img.pixel(41, 40));
    EXPECT_EQ(img.pixel(40, 40), img.pixel(42, 40));
    EXPECT_EQ(img.pixel(40, 40), img.pixel(41, 41));
}

TEST(MetafileRender, TextLeavesInk)
{
    EmfWriter e;
    // These are object index 7, then the font height (-30), three zero fields and weight 700; the
    // eight zero bytes that follow are the one-byte font fields before the face name.
    Bytes font = EmfWriter::Ints({7, -30, 0, 0, 0, 700});
    for (int k = 0; k < 8; ++k)
        font.push_back(0);
    for (char16_t c : std::u16string(u"DejaVu Sans"))
        Put16(font, c);
    // Pads the face name with zeros to the record's fixed size.
    font.resize(12 + 92 - 8 + 4, 0);
    e.Record(82, font);
    e.Select(7);
    const std::u16string text = u"HELLO";
    // Seventeen four-byte fields, among them the reference point (20, 30) and the character count,
    // so the string begins at 8 header bytes + 17 × 4 = 76 from the record start.
    Bytes t = EmfWriter::Ints({0, 0, 0, 0, 1, 0, 0, 20, 30, int(text.size()), 76, 0, 0, 0, 0, 0, 0});
    for (char16_t c : text)
        Put16(t, c);
    e.Record(84, t);
    const QImage img = Render(e.Finish(kFrameW, kFrameH));
    // Counts pixels darker than grey 100 in a 130 x 35 box that starts at the reference point. A
    // blank picture gives 0.
    int dark = 0;
    for (int y = 30; y < 65; ++y)
        for (int x = 20; x < 150; ++x)
            dark += qGray(img.pixel(x, y)) < 100;
    EXPECT_GT(dark, 100);
    EXPECT_EQ(img.pixel(190, 90), qRgb(255, 255, 255));
}

TEST(MetafileRender, RasterOperationsCombineWithTheDestination)
{
    // Red background, then a white-and-black bitmap with SRCAND: white keeps red, black clears.
    DibLayout s;
    s.width = 2;
    s.height = 1;
    s.bits = 24;
    // x == 0 is white and x == 1 is black; stretched to 200 x 100, each one covers half the
    // picture.
    s.pixel = [](int x, int) { return x ? 0x000000u : 0xFFFFFFu; };
    EmfWriter e;
    e.SolidBrush(1, 0xFF0000);
    e.Select(1);
    // The rectangle reaches past every edge, so any outline falls outside the picture and the red
    // fill covers all of it.
    e.Rectangle(-1, -1, 201, 101);
    // 0x008800C6 is the SRCAND operation named above: red ANDed with white stays red, and red
    // ANDed with black gives black.
    e.Record(81, StretchDibits(PackedDib(s), 40, 0, 0, 200, 100, 2, 1, 0x008800C6));
    const QImage img = Render(e.Finish(kFrameW, kFrameH));
    EXPECT_EQ(img.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(150, 50), qRgb(0, 0, 0));
}

TEST(MetafileRender, FloodsOfFullPictureShapesFailAtTheBudget)
{
    EmfWriter e;
    e.SolidBrush(1, 0x336699);
    e.Select(1);
    // Draws 50000 shapes, each covering the largest picture; the renderer must give up and return
    // a null image.
    for (int i = 0; i < 50000; ++i)
        e.Rectangle(-100000, -100000, 100000, 100000);
    const Bytes f = e.Finish(1'000'000, 1'000'000); // the largest picture there is
    EXPECT_TRUE(Render(f).isNull());
    // A few of them are drawn.
    EmfWriter few;
    few.SolidBrush(1, 0x336699);
    few.Select(1);
    for (int i = 0; i < 10; ++i)
        few.Rectangle(-100000, -100000, 100000, 100000);
    const QImage img = Render(few.Finish(1'000'000, 1'000'000));
    // kMaxEdge caps the rendered size, so a 1,000,000-unit frame comes out at that edge length;
    // ten shapes stay within the budget.
    ASSERT_EQ(img.size(), QSize(kMaxEdge, kMaxEdge));
    EXPECT_EQ(img.pixel(10, 10), qRgb(0x33, 0x66, 0x99));
}

TEST(MetafileRender, LoadPictureDrawsMetafilesAtTheirNaturalSize)
{
    WmfWriter w;
    w.SolidBrush(0x00FF00);
    w.Select(0);
    w.Rectangle(0, 0, 720, 720);
    // 1440 units per inch makes the picture 1 x 0.5 inch, drawn at 96 dpi as 96 x 48. The
    // rectangle up to 720 covers the left 48 pixels, so x = 20 is green and x = 80 is white.
    const Bytes f = w.Finish(true, 0, 0, 1440, 720, 1440); // 1 x 0.5 inch
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    const QImage img = RenderMetafile(p);
    EXPECT_EQ(img.size(), QSize(96, 48));
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(20, 20), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(80, 20), qRgb(255, 255, 255));
}

} // namespace
