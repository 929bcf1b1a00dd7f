/*
 * Tests the JPEG decoder: full-size decoding into opaque RGB32 with the colours kept, scaled
 * decoding that picks the smallest scale still covering a wished size, progressive and greyscale
 * input, CMYK written the Adobe way, and refusal of truncated, foreign and oversized data.
 * Pictures are built in the test, encoded through Qt or straight through libjpeg, then checked at
 * single pixels with a tolerance, since JPEG is lossy. ReadJpegSize is checked beside DecodeJpeg,
 * including a header that claims far more than the decoder accepts.
 */
#include "media/image/JpegDecoder.h"

#include "ImageTestUtil.h"

#include <QImageWriter>

#include <gtest/gtest.h>

#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>

namespace {

// CMYK JPEG written the way Photoshop writes it: an Adobe marker and inverted ink values.
std::vector<uint8_t> CmykJpeg(int w, int h, const uint8_t inverted[4])
{
    // libjpeg's standard error manager is used as it is, so a fatal encoder error ends the test
    // process instead of returning here.
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *mem = nullptr;
    unsigned long memSize = 0;
    // libjpeg allocates the output buffer itself and reports it through mem and memSize when
    // compression finishes; the bytes are copied out before it is released with std::free.
    jpeg_mem_dest(&c, &mem, &memSize);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    // Called after in_color_space is set because the defaults depend on it: for CMYK input libjpeg
    // keeps a CMYK JPEG colour space and writes the Adobe marker.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    // Every pixel has the same colour, so one row is filled once and written for every scanline.
    std::vector<uint8_t> row(size_t(w) * 4);
    for (int x = 0; x < w; ++x)
        std::copy(inverted, inverted + 4, row.begin() + x * 4);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(mem, mem + memSize);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

// Offset of the SOF0 marker's height field.
size_t SofDimensions(const std::vector<uint8_t> &jpeg)
{
    // The bound keeps i + 5 to i + 8 inside the data. A marker at 100 gives the height at 105 and
    // 106 and the width at 107 and 108, after two marker bytes, two length bytes and one precision
    // byte. Progressive frames (0xC2) match too. Zero means not found, which no real hit can
    // return because the scan starts at 2.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
            return i + 5;
    return 0;
}

TEST(DecodeJpeg, FullSizeKeepsColoursAndGivesRgb32)
{
    const auto bytes = Encode(Quadrants(320, 240), "JPG");
    const QImage img = DecodeJpeg(bytes.data(), bytes.size());
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(320, 240));
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_TRUE(Near(img.pixel(40, 40), qRgb(255, 0, 0), 8));
    EXPECT_TRUE(Near(img.pixel(280, 40), qRgb(0, 255, 0), 8));
    EXPECT_TRUE(Near(img.pixel(40, 200), qRgb(0, 0, 255), 8));
    EXPECT_TRUE(Near(img.pixel(280, 200), qRgb(255, 255, 255), 8));
    // RGB32 is opaque, so the alpha is always full.
    EXPECT_EQ(qAlpha(img.pixel(10, 10)), 255);

    QSize size;
    ASSERT_TRUE(ReadJpegSize(bytes.data(), bytes.size(), &size));
    EXPECT_EQ(size, QSize(320, 240));
}

struct ScaleCase {
    const char *name;
    QSize full;
    QSize atLeast;
    QSize expected;
};

class DecodeJpegScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DecodeJpegScale, PicksTheSmallestScaleThatStillCoversTheTarget)
{
    const ScaleCase &c = GetParam();
    const auto bytes = Encode(Quadrants(c.full.width(), c.full.height()), "JPG");
    const QImage img = DecodeJpeg(bytes.data(), bytes.size(), c.atLeast);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), c.expected);
    // Quadrant centres a quarter in from the corners are sampled, so blur at the quadrant borders
    // after scaling does not matter.
    EXPECT_TRUE(Near(img.pixel(img.width() / 4, img.height() / 4), qRgb(255, 0, 0), 12));
    EXPECT_TRUE(Near(img.pixel(img.width() * 3 / 4, img.height() * 3 / 4), qRgb(255, 255, 255), 12));
}

// Scales go in eighths and a dimension rounds up. For 800 x 600 with 201 x 150 wished, two eighths
// give 200, one pixel short, so three eighths give 300 x 225. For 100 x 400, the height needs 400
// of 600, hence six eighths, 600 x 450. 801 / 8 is 100.125, giving 101.
INSTANTIATE_TEST_SUITE_P(
    Scales, DecodeJpegScale,
    ::testing::Values(ScaleCase{"NoTarget", {800, 600}, {}, {800, 600}},
                      ScaleCase{"Eighth", {800, 600}, {100, 75}, {100, 75}},
                      ScaleCase{"QuarterExactly", {800, 600}, {200, 150}, {200, 150}},
                      ScaleCase{"OnePixelMoreNeedsThreeEighths", {800, 600}, {201, 150}, {300, 225}},
                      ScaleCase{"HeightDecides", {800, 600}, {100, 400}, {600, 450}},
                      ScaleCase{"TargetAboveSourceStaysFull", {800, 600}, {1920, 1080}, {800, 600}},
                      ScaleCase{"OddSizeRoundsUp", {801, 601}, {100, 75}, {101, 76}},
                      ScaleCase{"PhotoToFullHd", {4000, 3000}, {1440, 1080}, {1500, 1125}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DecodeJpeg, ProgressiveScalesToo)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    ASSERT_TRUE(writer.write(Quadrants(640, 480)));
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const QImage full = DecodeJpeg(data, size_t(bytes.size()));
    ASSERT_EQ(full.size(), QSize(640, 480));
    const QImage quarter = DecodeJpeg(data, size_t(bytes.size()), QSize(160, 120));
    ASSERT_EQ(quarter.size(), QSize(160, 120));
    EXPECT_TRUE(Near(quarter.pixel(20, 20), qRgb(255, 0, 0), 12));
    EXPECT_TRUE(Near(quarter.pixel(140, 100), qRgb(255, 255, 255), 12));
    // Cut in the middle of the scans: refused like any truncated stream.
    EXPECT_TRUE(DecodeJpeg(data, size_t(bytes.size()) * 2 / 3).isNull());
}

TEST(DecodeJpeg, GrayscaleComesOutAsGrey)
{
    QImage gray(64, 32, QImage::Format_Grayscale8);
    gray.fill(100);
    const auto bytes = Encode(gray, "JPG");
    const QImage img = DecodeJpeg(bytes.data(), bytes.size());
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_TRUE(Near(img.pixel(10, 10), qRgb(100, 100, 100), 2));
}

TEST(DecodeJpeg, AdobeCmykIsConvertedToRgb)
{
    const uint8_t red[4] = {255, 0, 0, 255}; // no cyan, full magenta and yellow, no black
    const auto bytes = CmykJpeg(48, 32, red);
    const QImage img = DecodeJpeg(bytes.data(), bytes.size());
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(48, 32));
    EXPECT_TRUE(Near(img.pixel(20, 20), qRgb(255, 0, 0), 6));
}

TEST(DecodeJpeg, TruncatedDataFails)
{
    auto bytes = Encode(Quadrants(320, 240), "JPG");
    bytes.resize(bytes.size() / 2);
    EXPECT_TRUE(DecodeJpeg(bytes.data(), bytes.size()).isNull());
    // Twenty bytes hold no frame header, so even the size cannot be read.
    bytes.resize(20);
    EXPECT_TRUE(DecodeJpeg(bytes.data(), bytes.size()).isNull());
    QSize size;
    EXPECT_FALSE(ReadJpegSize(bytes.data(), bytes.size(), &size));
}

TEST(DecodeJpeg, DataThatIsNotJpegFails)
{
    const auto png = Encode(Quadrants(16, 16), "PNG");
    EXPECT_TRUE(DecodeJpeg(png.data(), png.size()).isNull());
    std::vector<uint8_t> junk(4000);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = uint8_t(i * 2654435761u >> 13);
    // The start-of-image marker is set so the junk gets past the signature and is refused while
    // parsing.
    junk[0] = 0xFF;
    junk[1] = 0xD8;
    EXPECT_TRUE(DecodeJpeg(junk.data(), junk.size()).isNull());
    EXPECT_TRUE(DecodeJpeg(nullptr, 0).isNull());
}

TEST(DecodeJpeg, HeaderClaimingAHugePictureIsRefusedBeforeDecoding)
{
    auto bytes = Encode(Quadrants(64, 64), "JPG");
    const size_t at = SofDimensions(bytes);
    ASSERT_NE(at, 0u);
    bytes[at] = 0xEA; // height 60000
    bytes[at + 1] = 0x60;
    bytes[at + 2] = 0xEA; // width 60000
    bytes[at + 3] = 0x60;
    QSize size;
    // ReadJpegSize reports the claimed size without judging it; only DecodeJpeg refuses it.
    ASSERT_TRUE(ReadJpegSize(bytes.data(), bytes.size(), &size));
    EXPECT_EQ(size, QSize(60000, 60000));
    EXPECT_TRUE(DecodeJpeg(bytes.data(), bytes.size()).isNull());
    // Scaled to an eighth it would still be 7500 x 7500: the full size is what counts.
    EXPECT_TRUE(DecodeJpeg(bytes.data(), bytes.size(), QSize(100, 100)).isNull());
}

} // namespace
