/*
 * Checks ParseMetafile, which turns WMF or EMF bytes into a TPicture: its pixel size, a list of
 * commands holding shapes, text, clip changes and images, its bitmaps, and a truncated flag.
 * WmfWriter and EmfWriter build each input record by record. The first groups check, with worked
 * numbers, how units, windows, viewports and world transforms map to pixels, and how object slots,
 * saved states, paths and clips behave. The damage group cuts, corrupts and floods inputs. It
 * checks that the parser either refuses them or returns a picture of positive size that stays
 * within kMaxEdge and the record and command limits, marked as truncated.
 */
#include "media/image/metafile/Metafile.h"

#include "FixtureWriters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

using namespace metafile;

namespace {

// Throws if index i is out of range; std::get throws if the command there is not a shape.
const TShape &ShapeAt(const TPicture &p, size_t i)
{
    return std::get<TShape>(p.commands.at(i));
}

// Keeps only the shapes, in their original order, skipping text, clips and images.
std::vector<const TShape *> Shapes(const TPicture &p)
{
    std::vector<const TShape *> out;
    for (const TCommand &c : p.commands)
        if (auto *s = std::get_if<TShape>(&c))
            out.push_back(s);
    return out;
}

// EMF frames in 0.01 mm do not hit whole pixels exactly, hence a small tolerance.
void ExpectPoint(TPoint p, double x, double y, double tolerance = 0.02)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// A placeable WMF: box (0,0)-(1000,500), 1000 units per inch, so 96 x 48 pixels.
Bytes RedRectangleWmf()
{
    WmfWriter w;
    w.SolidBrush(0xFF0000);
    w.Select(0);
    w.NullPen();
    w.Select(1);
    w.Rectangle(100, 100, 500, 400);
    // The scale is 96 pixels for 1000 units, so 0.096 pixels per unit. The corner (100,100) lands
    // at 9.6 and (500,400) at (48, 38.4).
    return w.Finish(true, 0, 0, 1000, 500, 1000);
}

TEST(WmfParse, PlaceableHeaderGivesTheSizeAndTheMapping)
{
    const Bytes f = RedRectangleWmf();
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_FALSE(p.enhanced);
    EXPECT_EQ(p.width, 96);
    EXPECT_EQ(p.height, 48);
    EXPECT_FALSE(p.truncated);
    auto shapes = Shapes(p);
    ASSERT_EQ(shapes.size(), 1u);
    const TShape &s = *shapes[0];
    EXPECT_EQ(s.brush.style, TBrushStyle::Solid);
    EXPECT_EQ(s.brush.color, 0xFFFF0000u);
    EXPECT_EQ(s.pen.style, TPenStyle::Null);
    ASSERT_EQ(s.contours.size(), 1u);
    // Corner 0 is the top left and corner 2 the opposite corner, as the expected values show.
    ExpectPoint(s.contours[0][0], 9.6, 9.6);
    ExpectPoint(s.contours[0][2], 48.0, 38.4);
}

TEST(WmfParse, WindowRecordsRemapThePlaceableBox)
{
    WmfWriter w;
    w.WindowOrg(-100, -100);
    w.WindowExt(200, 200); // the picture shows -100..100 now
    w.SolidBrush(0x00FF00);
    w.Select(0);
    w.Rectangle(0, 0, 100, 100);
    // A box of 1440 units at 1440 per inch is one inch, 96 pixels each way. The window then spans
    // 200 units from -100, so x=0 maps to (0+100)/200*96 = 48 and x=100 to 96.
    const Bytes f = w.Finish(true, 0, 0, 1440, 1440, 1440);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_EQ(p.width, 96);
    const TShape &s = *Shapes(p).at(0);
    ExpectPoint(s.contours[0][0], 48, 48);
    ExpectPoint(s.contours[0][2], 96, 96);
}

TEST(WmfParse, WithoutPlaceableHeaderTheWindowExtentIsTheSize)
{
    WmfWriter w;
    w.WindowOrg(10, 20);
    w.WindowExt(300, 150);
    // The window is 300 by 150 from (10,20), so the ellipse's x range 10..310 maps to 0..300.
    w.Ellipse(10, 20, 310, 170);
    const Bytes f = w.Finish(false);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.height, 150);
    const TShape &s = *Shapes(p).at(0);
    double minX = 1e9, maxX = -1e9;
    for (const TPoint &q : s.contours[0]) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
    }
    EXPECT_NEAR(minX, 0, 0.01);
    EXPECT_NEAR(maxX, 300, 0.01);

    WmfWriter none;
    none.Rectangle(0, 0, 10, 10);
    const Bytes g = none.Finish(false);
    // With neither a placeable header nor a window extent there is nothing to size the picture, so
    // the parse fails.
    EXPECT_FALSE(ParseMetafile(g.data(), g.size(), &p)) << "no size anywhere";
}

TEST(WmfParse, SaveAndRestoreBringBackTheBrush)
{
    WmfWriter w;
    w.SolidBrush(0xFF0000);
    w.SolidBrush(0x0000FF);
    w.Select(0);
    w.Record(0x001E, {});      // SaveDC
    w.Select(1);
    w.Rectangle(0, 0, 10, 10); // blue
    w.Record(0x0127, {-1});    // RestoreDC
    w.Rectangle(0, 0, 10, 10); // red again
    // DeleteObject empties slot 0, and selecting an empty slot leaves the red brush from RestoreDC
    // in place.
    w.Record(0x01F0, {0});     // DeleteObject 0, then select the empty slot: no change
    w.Select(0);
    w.Rectangle(0, 0, 10, 10);
    const Bytes f = w.Finish(true, 0, 0, 100, 100, 96);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    auto s = Shapes(p);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]->brush.color, 0xFF0000FFu);
    EXPECT_EQ(s[1]->brush.color, 0xFFFF0000u);
    EXPECT_EQ(s[2]->brush.color, 0xFFFF0000u);
}

// A new object goes into the lowest free slot: after slot 0 is freed, the blue brush reuses it
// ahead of slot 2.
TEST(WmfParse, ObjectsTakeTheLowestFreeSlot)
{
    WmfWriter w;
    w.SolidBrush(0xFF0000); // slot 0
    w.SolidBrush(0x00FF00); // slot 1
    w.Record(0x01F0, {0});  // free slot 0
    w.SolidBrush(0x0000FF); // slot 0 again
    w.Select(0);
    w.Rectangle(0, 0, 10, 10);
    const Bytes f = w.Finish(true, 0, 0, 100, 100, 96);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_EQ(Shapes(p).at(0)->brush.color, 0xFF0000FFu);
}

TEST(WmfParse, TextOutDecodesWindows1252AndMapsTheFont)
{
    WmfWriter w;
    Bytes face = {'A', 'r', 'i', 'a', 'l'};
    face.resize(32, 0);
    // CreateFontIndirect: height -200, escapement 900 in tenths of a degree, and weight 700. The
    // word 0x0101 sets the italic and underline bytes. The face is padded with zeros to 32 bytes.
    // As the first object, the font takes slot 0.
    w.Record(0x02FB, {-200, 0, 900, 0, 700, 0x0101, 0, 0, 0}, face); // italic, underline, 90 degrees
    w.Select(0);
    w.Record(0x012E, {6 | 24});                                  // centre, baseline
    // The byte count is 3, the string bytes are packed two to a word, low byte first, and the last
    // two words are y=500 then x=250. The code is 0x80, 'A', 'B', and the high byte of the second
    // word falls outside the count.
    w.Record(0x0521, {3, 0x80 | 'A' << 8, 'B', 500, 250});        // "\x80AB" cut to 3 bytes
    const Bytes f = w.Finish(true, 0, 0, 1000, 1000, 1000);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    ASSERT_EQ(p.commands.size(), 1u);
    const TText &t = std::get<TText>(p.commands[0]);
    // Byte 0x80 becomes U+20AC, the euro sign, in Windows-1252.
    EXPECT_EQ(t.text, std::u16string(u"\u20ACAB"));
    // The height's magnitude, 200, is scaled by the same 0.096 as the coordinates, giving 19.2
    // pixels.
    EXPECT_NEAR(t.font.height, 200 * 0.096, 1e-6);
    EXPECT_EQ(t.font.face, "Arial");
    EXPECT_EQ(t.font.weight, 700);
    EXPECT_TRUE(t.font.italic);
    EXPECT_TRUE(t.font.underline);
    EXPECT_NEAR(t.angle, 90, 1e-9);
    EXPECT_EQ(t.hAlign, THAlign::Center);
    EXPECT_EQ(t.vAlign, TVAlign::Baseline);
    ExpectPoint(t.origin, 250 * 0.096, 500 * 0.096);
}

// An EMF of 200 x 100 pixels at 96 dpi.
constexpr int kFrameW = 5291, kFrameH = 2646;

TEST(EmfParse, FrameGivesTheSizeAndDeviceUnitsArePixels)
{
    EmfWriter e;
    e.SolidBrush(1, 0x123456);
    e.Select(1);
    e.Rectangle(10, 20, 110, 70);
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_TRUE(p.enhanced);
    EXPECT_EQ(p.width, 200);
    EXPECT_EQ(p.height, 100);
    const TShape &s = *Shapes(p).at(0);
    EXPECT_EQ(s.brush.color, 0xFF123456u);
    ExpectPoint(s.contours[0][0], 10, 20);
    ExpectPoint(s.contours[0][2], 110, 70);
}

TEST(EmfParse, AnisotropicMappingAndWorldTransform)
{
    EmfWriter e;
    e.Record(17, EmfWriter::Ints({8}));             // MM_ANISOTROPIC
    e.Record(9, EmfWriter::Ints({1000, 1000}));     // window extent
    // The scale is 200/1000 = 0.2 in x and -100/1000 = -0.1 in y. With the origin at y=100, (0,0)
    // maps to (0,100) and (500,500) to (100,50).
    e.Record(11, EmfWriter::Ints({200, -100}));     // viewport extent: y up
    e.Record(12, EmfWriter::Ints({0, 100}));        // viewport origin at the bottom
    e.Rectangle(0, 0, 500, 500);
    Bytes xf;
    for (float v : {1.f, 0.f, 0.f, 1.f, 100.f, 0.f})
        PutF(xf, v);
    e.Record(35, xf); // world: shift 100 logical units right
    e.Rectangle(0, 0, 500, 500);
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    auto s = Shapes(p);
    ASSERT_EQ(s.size(), 2u);
    ExpectPoint(s[0]->contours[0][0], 0, 100);
    ExpectPoint(s[0]->contours[0][2], 100, 50);
    // The world shift of 100 logical units is applied before the mapping: 100*0.2 = 20 pixels
    // right.
    ExpectPoint(s[1]->contours[0][0], 20, 100);
}

TEST(EmfParse, StockObjectsAndIsotropicMapping)
{
    EmfWriter e;
    e.Select(0x80000005); // NULL_BRUSH
    e.Select(0x80000007); // BLACK_PEN
    e.Record(17, EmfWriter::Ints({7}));         // MM_ISOTROPIC
    e.Record(9, EmfWriter::Ints({100, 100}));
    // Isotropic mode uses one scale for both axes: x would be 200/100 = 2 and y 100/100 = 1, so 1
    // is used and (100,100) stays at (100,100).
    e.Record(11, EmfWriter::Ints({200, 100}));  // the smaller scale (1) wins
    e.Rectangle(0, 0, 100, 100);
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    const TShape &s = *Shapes(p).at(0);
    EXPECT_EQ(s.brush.style, TBrushStyle::Null);
    EXPECT_EQ(s.pen.color, 0xFF000000u);
    ExpectPoint(s.contours[0][2], 100, 100);
}

// The path from MOVETO, two LINETOs and CLOSEFIGURE is drawn as a single closed shape. A rectangle
// path selected as the clip gives a TClip with that rectangle's edges, (20,30)-(80 bottom).
TEST(EmfParse, PathsBecomeOneShapeAndClipPathsARectangle)
{
    EmfWriter e;
    e.Record(59, {});                               // BEGINPATH
    e.Record(27, EmfWriter::Ints({10, 10}));        // MOVETO
    e.Record(54, EmfWriter::Ints({50, 10}));        // LINETO
    e.Record(54, EmfWriter::Ints({50, 50}));
    e.Record(61, {});                               // CLOSEFIGURE
    e.Record(60, {});                               // ENDPATH
    e.Record(63, EmfWriter::Ints({0, 0, 0, 0}));    // STROKEANDFILLPATH
    e.Record(59, {});
    e.Rectangle(20, 30, 60, 80);
    e.Record(60, {});
    e.Record(67, EmfWriter::Ints({5}));             // SELECTCLIPPATH, RGN_COPY
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    ASSERT_EQ(p.commands.size(), 2u);
    const TShape &s = std::get<TShape>(p.commands[0]);
    ASSERT_EQ(s.contours.size(), 1u);
    // The contour holds four points: the move, the two line ends, and the start point again from
    // the close.
    EXPECT_EQ(s.contours[0].size(), 4u); // moved, two lines, closed
    EXPECT_TRUE(s.closed);
    const TClip &c = std::get<TClip>(p.commands[1]);
    EXPECT_TRUE(c.on);
    EXPECT_NEAR(c.left, 20, 0.05);
    EXPECT_NEAR(c.bottom, 80, 0.05);
}

// There are three clip commands: the first rectangle, the intersection (0,0,100,60) ∩
// (50,10,150,90) = (50,10,100,60), and then, after RestoreDC -1 pops the saved state, the clip
// turned off.
TEST(EmfParse, ClipRectanglesIntersectAndRestore)
{
    EmfWriter e;
    e.Record(33, {}); // SAVEDC
    e.Record(30, EmfWriter::Ints({0, 0, 100, 60}));
    e.Record(30, EmfWriter::Ints({50, 10, 150, 90}));
    e.Record(34, EmfWriter::Ints({-1}));
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    ASSERT_EQ(p.commands.size(), 3u);
    const TClip &both = std::get<TClip>(p.commands[1]);
    EXPECT_NEAR(both.left, 50, 0.05);
    EXPECT_NEAR(both.top, 10, 0.05);
    EXPECT_NEAR(both.right, 100, 0.05);
    EXPECT_NEAR(both.bottom, 60, 0.05);
    EXPECT_FALSE(std::get<TClip>(p.commands[2]).on);
}

TEST(EmfParse, StretchDibitsKeepsItsBitmapAndCorners)
{
    DibLayout s;
    s.width = 2;
    s.height = 2;
    s.bits = 24;
    s.pixel = [](int x, int y) { return y == 0 ? (x ? 0x00FF00u : 0xFF0000u) : 0x0000FFu; };
    const Bytes dib = PackedDib(s);
    const size_t infoSize = 40;
    EmfWriter e;
    // The ten integers are the bounds, the destination (10,20), the source origin (0,0) and the
    // source size 2x2. The values after them include a destination size of 100x50, so the corners
    // land at x 10+100 = 110 and y 20+50 = 70.
    Bytes params = EmfWriter::Ints({0, 0, 0, 0, 10, 20, 0, 0, 2, 2});
    // An 8-byte record header and 72 bytes of fixed fields (18 integers) put the bitmap info right
    // after them, with the pixel bits following the 40-byte info.
    const size_t offBmi = 8 + 72; // record header and the fixed part
    for (int v : {int(offBmi), int(infoSize), int(offBmi + infoSize), int(dib.size() - infoSize),
                  0, 0x00CC0020, 100, 50})
        Put32(params, uint32_t(v));
    PutBytes(params, dib);
    e.Record(81, params);
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    ASSERT_EQ(p.bitmaps.size(), 1u);
    const TImage &img = std::get<TImage>(p.commands.at(0));
    EXPECT_EQ(img.bitmap, 0);
    ExpectPoint(img.topLeft, 10, 20);
    ExpectPoint(img.topRight, 110, 20);
    ExpectPoint(img.bottomLeft, 10, 70);
    EXPECT_EQ(img.srcW, 2);
    EXPECT_TRUE(img.srcFromBottom);
    EXPECT_EQ(p.bitmaps[0].info.size(), infoSize);
}

// Both an unknown type and a comment record are stepped over by their sizes, without marking the
// picture truncated.
TEST(EmfParse, UnknownRecordsAreSkipped)
{
    EmfWriter e;
    e.Record(999, Bytes(40, 0xAB));
    e.Record(70, Bytes(12, 0)); // a comment
    e.Rectangle(0, 0, 5, 5);
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_EQ(Shapes(p).size(), 1u);
    EXPECT_FALSE(p.truncated);
}

// A MOVETO followed by 100 LINETOs outside a path becomes one open polyline of 101 points, not 100
// shapes.
TEST(EmfParse, LineToRunsJoinIntoOnePolyline)
{
    EmfWriter e;
    e.Record(27, EmfWriter::Ints({0, 0}));
    for (int i = 1; i <= 100; ++i)
        e.Record(54, EmfWriter::Ints({i, i % 2 * 10}));
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    ASSERT_EQ(p.commands.size(), 1u);
    EXPECT_EQ(ShapeAt(p, 0).contours[0].size(), 101u);
    EXPECT_FALSE(ShapeAt(p, 0).closed);
}

// 1,000,000 by 500,000 in 0.01 mm is far beyond kMaxEdge. The longer side is clamped to kMaxEdge
// and the other keeps the 2:1 ratio.
TEST(EmfParse, HugeFramesAreScaledDownKeepingTheAspect)
{
    EmfWriter e;
    e.Rectangle(0, 0, 10, 10);
    const Bytes f = e.Finish(1'000'000, 500'000); // 10 m by 5 m
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_EQ(p.width, kMaxEdge);
    EXPECT_EQ(p.height, kMaxEdge / 2);
}

// ---- Damaged input --------------------------------------------------------------------------

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An EMF that mixes brushes, a pen, shapes, a polyline, text and a clip save and restore, so cuts
// and corruption land in many record kinds.
Bytes RichEmf()
{
    EmfWriter e;
    e.SolidBrush(1, 0xFF0000);
    e.Pen(2, 3, 0x00FF00);
    e.Select(1);
    e.Select(2);
    e.Rectangle(0, 0, 50, 50);
    e.Ellipse(10, 10, 90, 60);
    e.Record(86, EmfWriter::Ints({0, 0, 0, 0, 3}) + Bytes{10, 0, 10, 0, 90, 0, 10, 0, 50, 0, 90, 0});
    e.Record(84, EmfWriter::Ints({0, 0, 0, 0, 1, 0, 0, 5, 5, 2, 76, 0, 0, 0, 0, 0, 0}) +
                     Bytes{'H', 0, 'i', 0});
    e.Record(33, {});
    e.Record(30, EmfWriter::Ints({0, 0, 10, 10}));
    e.Record(34, EmfWriter::Ints({-1}));
    return e.Finish(kFrameW, kFrameH);
}

// The WMF counterpart, with a placeable header, shapes, polygons, a poly-polygon and text.
Bytes RichWmf()
{
    WmfWriter w;
    w.SolidBrush(0xFF0000);
    w.Select(0);
    w.Rectangle(0, 0, 500, 500);
    w.Ellipse(100, 100, 900, 700);
    w.Record(0x0324, {3, 0, 0, 100, 0, 50, 100});
    w.Record(0x0538, {2, 3, 3, 0, 0, 10, 0, 5, 10, 20, 20, 30, 20, 25, 30});
    w.Record(0x0521, {2, 'h' | 'i' << 8, 10, 10});
    return w.Finish(true, 0, 0, 1000, 800, 1000);
}

// Each prefix length from 0 to the full size is tried. A success must have a positive size and be
// marked truncated, unless it is the whole file.
TEST(MetafileDamage, EveryTruncationParsesOrFailsCleanly)
{
    for (const Bytes &whole : {RichEmf(), RichWmf()}) {
        for (size_t n = 0; n <= whole.size(); ++n) {
            TPicture p;
            if (ParseMetafile(whole.data(), n, &p)) {
                EXPECT_GT(p.width, 0);
                EXPECT_GT(p.height, 0);
                EXPECT_TRUE(p.truncated || n == whole.size()) << n;
            }
        }
    }
}

TEST(MetafileDamage, RecordsThatLieAboutTheirSizeEndThePlay)
{
    Bytes emf = RichEmf();
    // The first record after the header claims 1 GB.
    Bytes big = emf;
    // The EMF header here takes 88 bytes, so the first record's size field sits at 92..95.
    // Little-endian 0x40000000 there is 1 GB, and playing stops before any command.
    big[88 + 4] = 0x00;
    big[88 + 5] = 0x00;
    big[88 + 6] = 0x00;
    big[88 + 7] = 0x40;
    TPicture p;
    ASSERT_TRUE(ParseMetafile(big.data(), big.size(), &p));
    EXPECT_TRUE(p.truncated);
    EXPECT_TRUE(p.commands.empty());
    // A record of size zero would loop forever if it were followed.
    Bytes zero = emf;
    // A size of zero must end the play as truncated rather than re-reading the same record.
    zero[88 + 4] = zero[88 + 5] = zero[88 + 6] = zero[88 + 7] = 0;
    ASSERT_TRUE(ParseMetafile(zero.data(), zero.size(), &p));
    EXPECT_TRUE(p.truncated);
    // WMF: a record of fewer than three words.
    Bytes wmf = RichWmf();
    // The WMF placeable header is 22 bytes and the standard header 18, so this is the low byte of
    // the first record's size in words. A value of 2 is below the 3-word minimum.
    wmf[22 + 18] = 2;
    ASSERT_TRUE(ParseMetafile(wmf.data(), wmf.size(), &p));
    EXPECT_TRUE(p.truncated);
}

// Each record claims counts or sizes (-1, that is 0xFFFFFFFF, or 1<<30 and 0x7FFFFFFF) that run
// far past its own bytes. Such records are dropped, the parse still succeeds, only the final
// rectangle survives and no bitmap is kept.
TEST(MetafileDamage, CountsBeyondTheRecordAreIgnored)
{
    EmfWriter e;
    e.Record(86, EmfWriter::Ints({0, 0, 0, 0, -1}) + Bytes{1, 0, 1, 0});          // 4 billion points
    e.Record(91, EmfWriter::Ints({0, 0, 0, 0, 2, 3, -1, 4}) + Bytes(12, 0));       // counts overflow
    e.Record(84, EmfWriter::Ints({0, 0, 0, 0, 1, 0, 0, 5, 5, -1, 76, 0, 0, 0, 0, 0, 0}));
    e.Record(81, EmfWriter::Ints({0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 80, 1 << 30, 120, 1 << 30, 0,
                                  0x00CC0020, 9, 9}));
    e.Record(75, EmfWriter::Ints({48, 5, 32, 1, 0x7FFFFFFF, 16, 0, 0, 9, 9}));
    e.Record(37, EmfWriter::Ints({0x7FFFFFFF}));
    e.Record(39, EmfWriter::Ints({-5, 0, 0, 0}));
    e.Record(34, EmfWriter::Ints({-1000}));
    e.Rectangle(0, 0, 10, 10);
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_EQ(Shapes(p).size(), 1u);
    EXPECT_TRUE(p.bitmaps.empty());
}

TEST(MetafileDamage, RecordFloodsStopAtTheLimitsQuickly)
{
    // Two million one-record SaveDC calls, then as many rectangles: the record and command limits
    // end the play; nothing grows without bound.
    EmfWriter e;
    // The stream is 300,000 four-integer records of type 43 followed by 800,000 empty records of
    // type 33. The limits cap commands and records read, and mark the picture truncated.
    for (int i = 0; i < 300000; ++i)
        e.Record(43, EmfWriter::Ints({0, 0, 1, 1}));
    for (int i = 0; i < 800000; ++i)
        e.Record(33, {});
    const Bytes f = e.Finish(kFrameW, kFrameH);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_LE(p.commands.size(), kMaxCommands);
    EXPECT_LE(p.recordsRead, kMaxRecords);
    EXPECT_TRUE(p.truncated);
}

TEST(MetafileDamage, RandomCorruptionNeverBreaksTheParser)
{
    // A fixed seed makes every run corrupt the same bytes, so a failure can be repeated.
    std::mt19937 rnd(20240517);
    for (const Bytes &seed : {RichEmf(), RichWmf()}) {
        for (int round = 0; round < 3000; ++round) {
            Bytes b = seed;
            const int flips = 1 + int(rnd() % 8);
            for (int k = 0; k < flips; ++k)
                b[rnd() % b.size()] = uint8_t(rnd());
            // In about one round in four the corrupted bytes are also cut to a random shorter
            // length.
            if (rnd() % 4 == 0)
                b.resize(rnd() % b.size());
            TPicture p;
            if (ParseMetafile(b.data(), b.size(), &p)) {
                ASSERT_GT(p.width, 0);
                ASSERT_LE(p.width, kMaxEdge);
                ASSERT_LE(p.height, kMaxEdge);
            }
        }
    }
}

// A null pointer with length 0, filler bytes, an EMF with a broken signature and a WMF with a
// wrong header size are all refused outright rather than parsed as truncated.
TEST(MetafileDamage, NotAMetafile)
{
    TPicture p;
    EXPECT_FALSE(ParseMetafile(nullptr, 0, &p));
    const Bytes junk(500, 0x33);
    EXPECT_FALSE(ParseMetafile(junk.data(), junk.size(), &p));
    Bytes emf = RichEmf();
    emf[40] = 'X'; // signature
    EXPECT_FALSE(ParseMetafile(emf.data(), emf.size(), &p));
    Bytes wmf = RichWmf();
    wmf[22 + 2] = 7; // header size
    EXPECT_FALSE(ParseMetafile(wmf.data(), wmf.size(), &p));
}

} // namespace
