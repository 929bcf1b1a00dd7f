/*
 * Tests RenderTransitionFrame as a pure function of style, old picture, new picture and progress
 * t, together with the style table (TransitionInfo, NormalizeStyle, kTransitionCount) and
 * RenderContactSheet. Frames come from two coded pictures: in each, red and green grow with x and
 * y, and blue is 0 in the old picture and 255 in the new one. So from any frame pixel a probe can
 * tell which picture it came from and roughly from where. Parameterised suites run every style
 * from 1 below kTransitionCount for end frames, tiny sizes and names, then probe chosen pixels,
 * recompute mosaic block averages and check that reveals never step back.
 */
#include "player/picshow/ContactSheet.h"
#include "player/picshow/Transition.h"
#include "player/picshow/TransitionTable.h"

#include <QCryptographicHash>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A 16:9 frame; the probe points below are picked for this size.
constexpr QSize kSize(160, 90);

// Pixels that tell where they come from: red and green carry x and y, blue says which picture
// (0 old, 255 new), with a little texture so that no two rows or columns are alike.
QImage Coded(QSize size, bool isNew)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1),
                                    isNew ? 255 : 0));
    return img;
}

const QImage &OldPicture()
{
    // Built once on first use and shared by every test.
    static const QImage img = Coded(kSize, false);
    return img;
}
const QImage &NewPicture()
{
    static const QImage img = Coded(kSize, true);
    return img;
}

QImage Frame(int style, double t)
{
    return RenderTransitionFrame(style, OldPicture(), NewPicture(), t);
}

std::string StyleName(int style)
{
    std::string name = std::to_string(style) + "_";
    for (const char *c = TransitionInfo(style).name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class EveryStyle : public ::testing::TestWithParam<int> {};

TEST_P(EveryStyle, StartsOnTheOldPictureEndsOnTheNewOneAndDiffersHalfway)
{
    const int style = GetParam();
    EXPECT_EQ(Frame(style, 0.0), OldPicture());
    EXPECT_EQ(Frame(style, 1.0), NewPicture());
    const QImage middle = Frame(style, 0.5);
    EXPECT_NE(middle, OldPicture());
    EXPECT_NE(middle, NewPicture());
    // The frames the view shows at 4% steps are not stuck on either end.
    EXPECT_NE(Frame(style, 0.2), Frame(style, 0.8));
}

TEST_P(EveryStyle, OddAndTinyFrameSizesWork)
{
    const int style = GetParam();
    for (QSize size : {QSize(1, 1), QSize(2, 3), QSize(7, 5), QSize(33, 1), QSize(1, 40)}) {
        QImage a(size, QImage::Format_RGB32), b(size, QImage::Format_RGB32);
        a.fill(qRgb(10, 20, 30));
        b.fill(qRgb(200, 150, 100));
        // Only the ends must match exactly at these sizes; in-between frames need only keep the
        // size.
        EXPECT_EQ(RenderTransitionFrame(style, a, b, 0.0), a) << size.width() << "x" << size.height();
        EXPECT_EQ(RenderTransitionFrame(style, a, b, 1.0), b) << size.width() << "x" << size.height();
        for (double t : {0.01, 0.33, 0.5, 0.99}) {
            const QImage f = RenderTransitionFrame(style, a, b, t);
            ASSERT_EQ(f.size(), size);
        }
    }
}

TEST_P(EveryStyle, HasAName)
{
    const char *name = TransitionInfo(GetParam()).name;
    ASSERT_NE(name, nullptr);
    EXPECT_GT(std::string(name).size(), 3u);
}

// The range is 1 to kTransitionCount - 1; style 0 is left out because its middle frame is the new
// picture itself.
INSTANTIATE_TEST_SUITE_P(Styles, EveryStyle, ::testing::Range(1, kTransitionCount),
                         [](const auto &info) { return StyleName(info.param); });

TEST(Transitions, NoTwoStylesShareAMiddleFrameOrAName)
{
    std::map<QByteArray, int> seen;
    std::set<std::string> names;
    for (int style = 1; style < kTransitionCount; ++style) {
        const QImage f = Frame(style, 0.5);
        // A SHA-1 of the middle frame's raw bytes serves as the map key; emplace fails on a
        // repeat, and it->second then names the earlier style with the same frame.
        const QByteArray hash = QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char *>(f.constBits()), f.sizeInBytes()),
            QCryptographicHash::Sha1);
        const auto [it, fresh] = seen.emplace(hash, style);
        EXPECT_TRUE(fresh) << "style " << style << " looks like style " << it->second;
        EXPECT_TRUE(names.insert(TransitionInfo(style).name).second) << style;
    }
}

TEST(Transitions, StyleZeroIsTheNewPictureAtOnce)
{
    EXPECT_EQ(TransitionInfo(0).family, TFamily::Instant);
    for (double t : {0.0, 0.5, 1.0})
        EXPECT_EQ(Frame(0, t), NewPicture());
}

TEST(Transitions, HighStyleNumbersAreDefinedEffects)
{
    for (int style : {128, 200, 254, 255, 1000, -7}) {
        // Any out-of-range number must land in 0..kTransitionCount-1 and render exactly like the
        // style it maps to.
        const int n = NormalizeStyle(style);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, kTransitionCount);
        EXPECT_EQ(Frame(style, 0.5), Frame(n, 0.5)) << style;
    }
}

// Where the frame's pixel comes from: the old or the new picture, or neither (a blend).
enum class Src { Old, New, Mixed };

Src SourceOf(QRgb p)
{
    // Blue 0 means the old picture, 255 the new one, anything else a blend of both.
    return qBlue(p) == 0 ? Src::Old : qBlue(p) == 255 ? Src::New : Src::Mixed;
}

struct Probe {
    const char *name;
    int style;
    double t;
    QPoint at;
    Src source;
    QPoint sourceAt; // the source pixel expected there; (-1, -1) when not checked
};

class StyleGeometry : public ::testing::TestWithParam<Probe> {};

TEST_P(StyleGeometry, PixelComesFromTheRightPlace)
{
    const Probe &p = GetParam();
    const QImage f = Frame(p.style, p.t);
    const QRgb px = f.pixel(p.at);
    EXPECT_EQ(SourceOf(px), p.source) << std::hex << px;
    if (p.sourceAt.x() >= 0) {
        const QImage &src = p.source == Src::New ? NewPicture() : OldPicture();
        const QRgb want = src.pixel(p.sourceAt);
        // Two levels of tolerance on red and green absorb the rounding of moved or scaled
        // sampling.
        EXPECT_NEAR(qRed(px), qRed(want), 2);
        EXPECT_NEAR(qGreen(px), qGreen(want), 2);
    }
}

const QPoint kNone(-1, -1);

// Worked example: at t = 0.5, slide-from-left (9) shows the new picture's right half on the left
// half of the frame, so (10,45) holds new (90,45). Push-from-right (22) moves the old picture 80
// to the left, so (10,45) holds old (90,45), and the new picture follows at an offset of 80, so
// (120,45) holds new (40,45).
INSTANTIATE_TEST_SUITE_P(
    Probes, StyleGeometry,
    ::testing::Values(
        Probe{"WipeFromLeftLeftPartNew", 1, 0.5, {20, 45}, Src::New, {20, 45}},
        Probe{"WipeFromLeftRightPartOld", 1, 0.5, {140, 45}, Src::Old, {140, 45}},
        Probe{"WipeFromBottomBottomNew", 4, 0.5, {80, 80}, Src::New, {80, 80}},
        Probe{"WipeFromBottomTopOld", 4, 0.5, {80, 10}, Src::Old, {80, 10}},
        Probe{"DiagonalFromTopLeftCornerNew", 5, 0.5, {3, 3}, Src::New, {3, 3}},
        Probe{"DiagonalFromTopLeftFarCornerOld", 5, 0.5, {156, 86}, Src::Old, {156, 86}},
        Probe{"SlideFromLeftShowsNewRightHalf", 9, 0.5, {10, 45}, Src::New, {90, 45}},
        Probe{"SlideFromLeftOldStaysPut", 9, 0.5, {120, 45}, Src::Old, {120, 45}},
        Probe{"SlideFromBottomRightCorner", 16, 0.5, {150, 80}, Src::New, {70, 35}},
        Probe{"UncoverToLeftOldMovedLeft", 17, 0.5, {10, 45}, Src::Old, {90, 45}},
        Probe{"UncoverToLeftNewInPlace", 17, 0.5, {120, 45}, Src::New, {120, 45}},
        Probe{"PushFromRightOldMovedLeft", 22, 0.5, {10, 45}, Src::Old, {90, 45}},
        Probe{"PushFromRightNewFollows", 22, 0.5, {120, 45}, Src::New, {40, 45}},
        Probe{"DoorsOpenSidewaysMiddleNew", 25, 0.5, {80, 45}, Src::New, {80, 45}},
        Probe{"DoorsOpenSidewaysEdgeOld", 25, 0.5, {2, 45}, Src::Old, {2, 45}},
        Probe{"DoorsCloseSidewaysEdgeNew", 27, 0.5, {2, 45}, Src::New, {2, 45}},
        Probe{"SplitSidewaysHalvesMoveOut", 29, 0.5, {10, 45}, Src::Old, {50, 45}},
        Probe{"SplitSidewaysMiddleNew", 29, 0.5, {80, 45}, Src::New, {80, 45}},
        Probe{"RectangleOutCentreNew", 57, 0.5, {80, 45}, Src::New, {80, 45}},
        Probe{"RectangleOutCornerOld", 57, 0.5, {2, 2}, Src::Old, {2, 2}},
        Probe{"CircleInCornerNew", 63, 0.5, {2, 2}, Src::New, {2, 2}},
        Probe{"CircleInCentreOld", 63, 0.5, {80, 45}, Src::Old, {80, 45}},
        Probe{"BoxOutFromBottomRight", 72, 0.5, {150, 85}, Src::New, {150, 85}},
        Probe{"ClockFromTwelveQuarterPastRightTopNew", 81, 0.3, {120, 20}, Src::New, {120, 20}},
        Probe{"ClockFromTwelveQuarterPastLeftOld", 81, 0.3, {40, 45}, Src::Old, {40, 45}},
        Probe{"ClockCounterClockwiseLeftTopNew", 82, 0.3, {40, 20}, Src::New, {40, 20}},
        Probe{"ZoomInCentreShowsWholeNewSmall", 104, 0.5, {80, 45}, Src::New, {80, 45}},
        Probe{"ZoomInCentreBorderOld", 104, 0.5, {5, 5}, Src::Old, {5, 5}},
        Probe{"ZoomInCentreScaledCorner", 104, 0.5, {41, 23}, Src::New, {2, 2}},
        Probe{"ZoomOutToCentreBorderNew", 109, 0.5, {5, 5}, Src::New, {5, 5}},
        Probe{"StretchFromLeftScaled", 114, 0.5, {40, 45}, Src::New, {80, 45}},
        Probe{"SqueezeOldPressedRight", 118, 0.5, {120, 45}, Src::Old, {80, 45}},
        Probe{"CrossFadeHalfway", 120, 0.5, {80, 45}, Src::Mixed, kNone},
        Probe{"CombRowsTopRowFromLeft", 126, 0.5, {10, 2}, Src::New, {90, 2}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Transitions, FadeThroughBlackIsBlackHalfway)
{
    const QImage f = Frame(121, 0.5);
    // Halfway through style 121 the whole frame is black, and halfway through 122 it is white.
    EXPECT_EQ(f.pixel(10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(f.pixel(150, 80) & 0xFFFFFF, 0u);
    const QImage w = Frame(122, 0.5);
    EXPECT_EQ(w.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
}

// Mosaic blocks take the exact rounded average of the pixels they cover, for small blocks (millions
// in a large frame), the largest ones, and the cut blocks at the edges of odd frame sizes.
struct MosaicCase {
    const char *name;
    int style;
    double t;
    int block; // the block size at t
    QSize size;
    int low;   // channel values are drawn from low..255: high values fill the sums most
};

class MosaicBlocks : public ::testing::TestWithParam<MosaicCase> {};

TEST_P(MosaicBlocks, EachBlockIsTheRoundedAverageOfItsPixels)
{
    const MosaicCase &c = GetParam();
    QImage picture(c.size, QImage::Format_RGB32);
    // A fixed seed makes the random picture the same on every run.
    std::srand(7);
    for (int y = 0; y < c.size.height(); ++y)
        for (int x = 0; x < c.size.width(); ++x) {
            // Values run from low to 255; with low 230 the sums come close to their largest.
            const auto channel = [&] { return c.low + std::rand() % (256 - c.low); };
            picture.setPixel(x, y, qRgb(channel(), channel(), channel()));
        }
    // The same picture at both ends: every mix of the two averages is the average itself.
    const QImage f = RenderTransitionFrame(c.style, picture, picture, c.t);
    const int w = c.size.width(), h = c.size.height(), b = c.block;
    std::vector<int> xs{0}, ys{0};
    // The grid is centred: with w = 97 and b = 6, 97 % 6 = 1 and 1 / 2 = 0, so boundaries are 0,
    // 6, 12 … 96, 97, with a one-pixel block at the right. With w = 101 and b = 16, 5 / 2 = 2, so
    // boundaries are 0, 2, 18 … 98, 101, with edge blocks 2 and 3 wide.
    for (int x = (w % b) / 2 == 0 ? b : (w % b) / 2; x < w; x += b)
        xs.push_back(x);
    for (int y = (h % b) / 2 == 0 ? b : (h % b) / 2; y < h; y += b)
        ys.push_back(y);
    xs.push_back(w);
    ys.push_back(h);
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            long sum[3] = {0, 0, 0};
            for (int y = ys[j]; y < ys[j + 1]; ++y)
                for (int x = xs[i]; x < xs[i + 1]; ++x) {
                    const QRgb p = picture.pixel(x, y);
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                }
            const long n = long(xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
            // Rounds half up in integers: (2·sum + n) / (2n) with sum 5 and n 2 gives 12 / 4 = 3
            // for an average of 2.5.
            const QRgb want = qRgb(int((sum[0] * 2 + n) / (2 * n)), int((sum[1] * 2 + n) / (2 * n)),
                                   int((sum[2] * 2 + n) / (2 * n)));
            for (int y = ys[j]; y < ys[j + 1]; ++y)
                for (int x = xs[i]; x < xs[i + 1]; ++x)
                    ASSERT_EQ(f.pixel(x, y), want) << "block at " << xs[i] << "," << ys[j];
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MosaicBlocks,
    ::testing::Values(MosaicCase{"SmallBlocksOfThree", 123, 0.2, 3, {200, 150}, 0},
                      MosaicCase{"SmallBlocksOddFrame", 123, 0.3, 6, {97, 61}, 0},
                      MosaicCase{"SmallBlocksBright", 123, 0.5, 16, {101, 67}, 200},
                      MosaicCase{"MediumBlocksOddFrame", 124, 0.5, 32, {131, 77}, 0},
                      MosaicCase{"LargestBlocksBright", 125, 0.5, 64, {200, 150}, 230},
                      MosaicCase{"LargeBlocksOfFiftyTwo", 125, 0.45, 52, {173, 109}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Reveals and blends only ever move a pixel towards the new picture.
class RevealStyles : public ::testing::TestWithParam<int> {};

TEST_P(RevealStyles, PixelsNeverGoBackToTheOldPicture)
{
    const int style = GetParam();
    QImage previous = Frame(style, 0.0);
    // The sum is a floating one: t runs 0.1, 0.2, … and ends just under 1.0, so ten frames are
    // compared.
    for (double t = 0.1; t < 1.0; t += 0.1) {
        const QImage f = Frame(style, t);
        for (int y = 0; y < kSize.height(); y += 3)
            for (int x = 0; x < kSize.width(); x += 3)
                ASSERT_GE(qBlue(f.pixel(x, y)), qBlue(previous.pixel(x, y)))
                    << "t " << t << " at " << x << "," << y;
        previous = f;
    }
}

std::vector<int> RevealAndCrossFadeStyles()
{
    std::vector<int> styles;
    for (int style = 1; style < kTransitionCount; ++style) {
        const TTransitionInfo &info = TransitionInfo(style);
        // Only whole Reveal-family styles and the cross-fade kind of the Blend family are held to
        // this rule.
        if (info.family == TFamily::Reveal ||
            (info.family == TFamily::Blend && TBlendKind(info.kind) == TBlendKind::CrossFade))
            styles.push_back(style);
    }
    return styles;
}

INSTANTIATE_TEST_SUITE_P(Styles, RevealStyles, ::testing::ValuesIn(RevealAndCrossFadeStyles()),
                         [](const auto &info) { return StyleName(info.param); });

TEST(ContactSheet, HoldsEveryStyleAndCanBeWritten)
{
    const QSize frame(320, 180), cell(80, 45);
    // The size checks require room for at least 8 cells across and 16 down.
    const QImage sheet = RenderContactSheet(ContactSheetOldPicture(frame),
                                            ContactSheetNewPicture(frame), 0.5, cell, 8);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GE(sheet.width(), 8 * cell.width());
    EXPECT_GE(sheet.height(), 16 * cell.height());
    // SS_CONTACT_SHEET=path writes the sheet for a person to look at.
    if (const char *path = std::getenv("SS_CONTACT_SHEET")) {
        EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(path), "PNG"));
    }
}

} // namespace
