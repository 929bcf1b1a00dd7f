// The backdrop painter on small canvases, pixel by pixel.
#include "common/TempDir.h"
#include "player/Background.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Filled with (1, 2, 3), so any pixel still holding that colour was not painted.
QImage canvas(int w, int h, QColor fill = QColor(1, 2, 3))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// firstBand and lastBand are one pixel on the first and last line of the gradient, in its
// direction.
struct GradientCase {
    const char *name;
    uint8_t direction;
    QPoint firstBand, lastBand; // pixels expected at grey 192 and at 0
};

class GradientDirections : public ::testing::TestWithParam<GradientCase> {};

// With the painter's default colours, each of the four lines steps down by 64: 192, 128, 64 and
// then 0 at the far edge.
TEST_P(GradientDirections, WhiteToBlackOverFourLines)
{
    const auto &c = GetParam();
    QImage image = canvas(4, 4);
    TBackground painter(&image, 4, 4);
    painter.Direction = c.direction;
    ASSERT_TRUE(painter.Draw());
    EXPECT_EQ(qRed(image.pixel(c.firstBand)), 192);
    EXPECT_EQ(qRed(image.pixel(c.lastBand)), 0);
    // The middle lines, in order from the starting edge.
    const QPoint step = (c.lastBand - c.firstBand) / 3;
    // step is a third of the span; for leftToRight, ((3,1) - (0,1)) / 3 = (1,0), so x = 1 expects
    // 128 and x = 2 expects 64.
    EXPECT_EQ(qRed(image.pixel(c.firstBand + step)), 128);
    EXPECT_EQ(qRed(image.pixel(c.firstBand + 2 * step)), 64);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, GradientDirections,
    ::testing::Values(GradientCase{"leftToRight", gdLeftToRight, {0, 1}, {3, 1}},
                      GradientCase{"rightToLeft", gdRightToLeft, {3, 1}, {0, 1}},
                      GradientCase{"topToBottom", gdTopToBottom, {1, 0}, {1, 3}},
                      GradientCase{"bottomToTop", gdBottomToTop, {1, 3}, {1, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

// The begin colour is commented as red with 0x0000FF, which puts red in the low byte. Checks:
// every one of the 1024 columns is painted, the last pixel is exactly blue, and the first column
// is nearly pure red.
TEST(Background, WideGradientCoversEveryColumnAndEndsAtTheEndColour)
{
    QImage image = canvas(1024, 2);
    TBackground painter(&image, 1024, 2);
    painter.BeginColor = 0x0000FF; // red
    painter.EndColor = 0xFF0000;   // blue
    painter.Draw();
    for (int x = 0; x < 1024; ++x)
        ASSERT_NE(image.pixel(x, 0), qRgb(1, 2, 3)) << x;
    EXPECT_EQ(image.pixel(1023, 1), qRgb(0, 0, 255));
    EXPECT_GT(qRed(image.pixel(0, 0)), 250);
}

// Direction 7 and Style 9 are outside the known values; Draw leaves the canvas as it was, and its
// result is not checked.
TEST(Background, UnknownStyleOrDirectionLeavesTheCanvas)
{
    QImage image = canvas(8, 8);
    TBackground painter(&image, 8, 8);
    painter.Direction = 7;
    painter.Draw();
    EXPECT_EQ(image.pixel(4, 4), qRgb(1, 2, 3));
    painter.Style = 9;
    painter.Draw();
    EXPECT_EQ(image.pixel(4, 4), qRgb(1, 2, 3));
}

// Opening a FIFO for reading normally blocks until a writer appears; Draw must return false
// instead, without painting.
TEST(Background, FifoPictureFileFailsWithoutBlocking)
{
    TempDir dir;
    const std::string fifo = dir.file("back.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    QImage image = canvas(8, 8);
    TBackground painter(&image, 8, 8);
    painter.Style = 2;
    painter.PictureFile = QString::fromStdString(fifo);
    EXPECT_FALSE(painter.Draw());
    EXPECT_EQ(image.pixel(3, 3), QColor(1, 2, 3).rgb());
}

// SetStyle with the style already held does not paint. SetSolidColor with a new value paints at
// once, still as a gradient, so the pixel changes but is not green. Switching to bgSolid then
// paints green.
TEST(Background, SettersRepaintOnlyOnChange)
{
    QImage image = canvas(8, 8);
    TBackground painter(&image, 8, 8);
    painter.SetStyle(bgGradient); // the value it already holds: no paint
    EXPECT_EQ(image.pixel(4, 4), qRgb(1, 2, 3));
    painter.SetSolidColor(0x00FF00); // a change, painted with the gradient style in force
    EXPECT_NE(image.pixel(4, 4), qRgb(1, 2, 3));
    painter.SetStyle(bgSolid);
    EXPECT_EQ(image.pixel(4, 4), qRgb(0, 255, 0));
}

// Unlike an unreadable file, a missing one paints the whole canvas black.
TEST(Background, MissingPictureIsBlack)
{
    QImage image = canvas(8, 8);
    TBackground painter(&image, 8, 8);
    painter.Style = bgPicture;
    painter.PictureFile = "/nonexistent/picture.jpg";
    painter.Draw();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 0));
}

// A 100x50 red BMP whose green top-left pixel marks where each copy of the picture starts.
class PictureLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage picture(100, 50, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.setPixel(0, 0, qRgb(0, 255, 0));
        ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
    }
    // Paints a 1024x768 canvas with the given layout and expects Draw to succeed, even for an
    // unknown layout.
    QImage paint(uint8_t layout)
    {
        QImage image = canvas(1024, 768);
        TBackground painter(&image, 1024, 768);
        painter.Style = bgPicture;
        painter.PictureFile = QString::fromStdString(path);
        painter.PictureLayout = layout;
        EXPECT_TRUE(painter.Draw());
        return image;
    }
    TempDir dir;
    // Initialised after dir, which is declared first, so dir.file already has a directory to point
    // into.
    std::string path = dir.file("pic.bmp");
};

// 100x50 fitted to 1024 wide is 1024x512, centred at (768 - 512) / 2 = 128, so rows 128 to 639
// hold the picture. The probes avoid the edge rows, where scaling may blend the colours.
TEST_F(PictureLayouts, FitEnlargesAndCentresWithBlackBands)
{
    const QImage image = paint(plFit);
    EXPECT_EQ(image.pixel(512, 127), qRgb(0, 0, 0));
    EXPECT_EQ(qRed(image.pixel(512, 130)), 255);
    EXPECT_EQ(qRed(image.pixel(512, 637)), 255);
    EXPECT_EQ(image.pixel(512, 640), qRgb(0, 0, 0));
}

// The picture reaches the bottom-right corner and the top rows, leaving no bands.
TEST_F(PictureLayouts, StretchCoversTheWholeCanvas)
{
    const QImage image = paint(plStretch);
    EXPECT_EQ(qRed(image.pixel(1023, 767)), 255);
    EXPECT_EQ(qRed(image.pixel(512, 2)), 255);
}

// Copies start at multiples of 100 across and 50 down, so (100,50) and (1000,750) are green copy
// origins, and the next pixel to the right is red.
TEST_F(PictureLayouts, TileRepeatsFromTheTopLeft)
{
    const QImage image = paint(plTile);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(100, 50), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(1000, 750), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(1001, 750), qRgb(255, 0, 0));
}

TEST_F(PictureLayouts, UnknownLayoutPaintsNothing)
{
    const QImage image = paint(7);
    EXPECT_EQ(image.pixel(512, 384), qRgb(1, 2, 3));
}

// A JPEG header with no image data: Draw reports failure and, unlike a missing file, leaves the
// canvas untouched.
TEST(Background, UnreadablePictureIsReportedAndPaintsNothing)
{
    TempDir dir;
    const std::string path = dir.file("broken.jpg");
    WriteBytes(path, {0xFF, 0xD8, 0xFF, 0xE0, 0, 0});
    QImage image = canvas(8, 8);
    TBackground painter(&image, 8, 8);
    painter.Style = bgPicture;
    painter.PictureFile = QString::fromStdString(path);
    EXPECT_FALSE(painter.Draw());
    EXPECT_EQ(image.pixel(4, 4), qRgb(1, 2, 3));
}

} // namespace
