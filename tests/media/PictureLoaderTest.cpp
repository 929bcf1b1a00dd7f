/*
 * Exercises LoadPicture on files written to a temporary folder: it picks readers by extension in
 * any letter case, reads by content when it doesn't know the extension, can shrink a JPEG toward a
 * target size, and flattens every result to opaque RGB32 on white. Each test encodes a known
 * picture, writes it out, and checks the size, format and sampled colours. Missing, empty or
 * unreadable files all come back as a null image.
 */
#include "media/image/PictureLoader.h"

#include "ImageTestUtil.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

namespace {

QString Q(const std::string &s)
{
    return QString::fromStdString(s);
}

TEST(LoadPicture, JpegByExtensionAnyCase)
{
    TempDir dir;
    const auto bytes = Encode(Quadrants(200, 100), "JPG");
    // Three spellings and letter cases of JPEG extensions, each expected to load the same image.
    for (const char *name : {"a.jpg", "b.JPEG", "c.Jpe"}) {
        WriteBytes(dir.file(name), bytes);
        const QImage img = LoadPicture(Q(dir.file(name)));
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_EQ(img.size(), QSize(200, 100));
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
        // (20, 20) lies in the red top-left quadrant; JPEG is lossy, hence the tolerance.
        EXPECT_TRUE(Near(img.pixel(20, 20), qRgb(255, 0, 0), 8));
    }
}

TEST(LoadPicture, JpegWithATargetMayComeSmallerButNotBelowIt)
{
    TempDir dir;
    WriteBytes(dir.file("big.jpg"), Encode(Quadrants(1600, 1200), "JPG"));
    const QImage img = LoadPicture(Q(dir.file("big.jpg")), QSize(390, 300));
    ASSERT_FALSE(img.isNull());
    // 400 x 300 is the source divided by four and still covers 390 x 300; dividing by eight would
    // give 200 x 150, which falls below the target.
    EXPECT_EQ(img.size(), QSize(400, 300));
    EXPECT_EQ(LoadPicture(Q(dir.file("big.jpg"))).size(), QSize(1600, 1200));
}

TEST(LoadPicture, UnknownExtensionIsReadByContent)
{
    TempDir dir;
    WriteBytes(dir.file("picture.dat"), Encode(Quadrants(40, 30), "PNG"));
    const QImage img = LoadPicture(Q(dir.file("picture.dat")));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(40, 30));
    // (30, 25) lies in the bottom-right quadrant, which Quadrants fills white.
    EXPECT_EQ(img.pixel(30, 25), qRgb(255, 255, 255));
}

TEST(LoadPicture, TransparentPartsComeOutWhite)
{
    // The image is fully transparent except for one opaque blue pixel, so the output shows both
    // the white fill and an opaque pixel passing through unchanged.
    QImage img(20, 20, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(5, 5, qRgba(0, 0, 255, 255));
    TempDir dir;
    WriteBytes(dir.file("t.png"), Encode(img, "PNG"));
    const QImage out = LoadPicture(Q(dir.file("t.png")));
    ASSERT_FALSE(out.isNull());
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(5, 5), qRgb(0, 0, 255));
}

TEST(LoadPicture, MissingEmptyOrMislabelledFilesGiveNull)
{
    TempDir dir;
    EXPECT_TRUE(LoadPicture(Q(dir.file("missing.jpg"))).isNull());
    EXPECT_TRUE(LoadPicture(QString()).isNull());
    WriteBytes(dir.file("empty.bmp"), {});
    EXPECT_TRUE(LoadPicture(Q(dir.file("empty.bmp"))).isNull());
    // The reader follows the extension: PNG data named .jpg is not a JPEG.
    WriteBytes(dir.file("png.jpg"), Encode(Quadrants(16, 16), "PNG"));
    // PNG bytes under a .jpg name go to the JPEG reader and fail, unlike the .dat case, which is
    // read by content.
    EXPECT_TRUE(LoadPicture(Q(dir.file("png.jpg"))).isNull());
    // Three hundred identical bytes match no format, so content detection finds nothing.
    WriteBytes(dir.file("noise.xyz"), std::vector<uint8_t>(300, 0x5A));
    EXPECT_TRUE(LoadPicture(Q(dir.file("noise.xyz"))).isNull());
}

} // namespace
