// Camera photos turned upright: every EXIF orientation, the loader's paths, and the DCT scale
// chosen for the upright size.
#include "media/image/ExifOrientation.h"
#include "media/image/PictureLoader.h"

#include "ImageTestUtil.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct OrientationCase {
    const char *name;
    int orientation;
    QSize size;             // of the upright picture made from a 64 x 32 one
    QRgb corners[4];        // top left, top right, bottom left, bottom right
};

constexpr QRgb R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF;

class Orientations : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(Orientations, AreAppliedWhenDecoding)
{
    const OrientationCase &c = GetParam();
    // Quadrants: red top left, green top right, blue bottom left, white bottom right.
    const auto jpeg = WithExifOrientation(Encode(Quadrants(64, 32), "JPG"), c.orientation);
    const QImage img = DecodeUprightJpeg(jpeg.data(), jpeg.size());
    ASSERT_EQ(img.size(), c.size);
    const int r = img.width() - 4, b = img.height() - 4;
    const QPoint at[4] = {{3, 3}, {r, 3}, {3, b}, {r, b}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(img.pixel(at[i]), c.corners[i], 40))
            << "corner " << i << ": " << std::hex << img.pixel(at[i]);
    QSize read;
    ASSERT_TRUE(ReadUprightJpegSize(jpeg.data(), jpeg.size(), &read));
    EXPECT_EQ(read, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Exif, Orientations,
    ::testing::Values(OrientationCase{"Normal", 1, {64, 32}, {R, G, B, W}},
                      OrientationCase{"Mirrored", 2, {64, 32}, {G, R, W, B}},
                      OrientationCase{"UpsideDown", 3, {64, 32}, {W, B, G, R}},
                      OrientationCase{"Flipped", 4, {64, 32}, {B, W, R, G}},
                      OrientationCase{"Transposed", 5, {32, 64}, {R, B, G, W}},
                      OrientationCase{"TurnedRight", 6, {32, 64}, {B, R, W, G}},
                      OrientationCase{"Transversed", 7, {32, 64}, {W, G, B, R}},
                      OrientationCase{"TurnedLeft", 8, {32, 64}, {G, W, R, B}}),
    [](const auto &info) { return std::string(info.param.name); });

// A camera photo held sideways: 80 x 40 stored, red left and blue right, orientation 6.
std::vector<uint8_t> sidewaysPhoto(int w = 80, int h = 40)
{
    QImage stored(w, h, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    QPainter(&stored).fillRect(0, 0, w / 2, h, Qt::red);
    return WithExifOrientation(Encode(stored, "JPG"), 6);
}

void expectUpright(const QImage &img, QSize size)
{
    ASSERT_EQ(img.size(), size);
    EXPECT_TRUE(Near(img.pixel(size.width() / 2, 3), R, 40));                 // top red
    EXPECT_TRUE(Near(img.pixel(size.width() / 2, size.height() - 4), B, 40)); // bottom blue
}

TEST(UprightLoading, FilesAndBytesOfEveryJpegExtension)
{
    const auto jpeg = sidewaysPhoto();
    TempDir dir;
    for (const char *ext : {"jpg", "jpeg", "JPG", "jfif"}) {
        const std::string path = dir.file(std::string("photo.") + ext);
        WriteBytes(path, jpeg);
        expectUpright(LoadPicture(QString::fromStdString(path)), {40, 80});
    }
    expectUpright(LoadPictureData(jpeg.data(), jpeg.size(), "jpg"), {40, 80});
}

TEST(UprightLoading, TheReducedDecodeKeepsTheUprightSizeAsked)
{
    const auto jpeg = sidewaysPhoto(800, 400); // upright 400 x 800
    // At least 100 x 200 upright: the 1/4 decode (200 x 100 stored) is enough.
    const QImage img = DecodeUprightJpeg(jpeg.data(), jpeg.size(), QSize(100, 200));
    expectUpright(img, {100, 200});
    // Asked for more than a quarter in the upright height: a larger scale.
    const QImage bigger = DecodeUprightJpeg(jpeg.data(), jpeg.size(), QSize(100, 300));
    EXPECT_GE(bigger.height(), 300);
    EXPECT_LT(bigger.height(), 800);
}

TEST(UprightLoading, DataWithoutExifOrBrokenExifIsLeftAsStored)
{
    const auto plain = Encode(Quadrants(64, 32), "JPG");
    EXPECT_EQ(JpegOrientation(plain.data(), plain.size()), QImageIOHandler::TransformationNone);
    auto broken = WithExifOrientation(plain, 6);
    broken[12] = 'X'; // no longer a TIFF header
    EXPECT_EQ(DecodeUprightJpeg(broken.data(), broken.size()).size(), QSize(64, 32));
    const auto odd = WithExifOrientation(plain, 200); // not an orientation
    EXPECT_EQ(DecodeUprightJpeg(odd.data(), odd.size()).size(), QSize(64, 32));
    EXPECT_TRUE(DecodeUprightJpeg(plain.data(), 10).isNull());
}

} // namespace
