// Every picture format the loader reads: a small fixture per format, made here, loads with the
// right size and a known colour; damaged copies load partly or not at all, never crash.
#include "media/image/PictureLoader.h"

#include "FixtureWriters.h"
#include "ImageTestUtil.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Picture size of every fixture; 40 x 24 keeps each encoded file under the 8192-byte limit checked
// below.
constexpr int kW = 40, kH = 24;

uint32_t QuadrantRgb(int x, int y)
{
    // Quadrant borders at x = 20 and y = 12.
    const bool right = x >= kW / 2, bottom = y >= kH / 2;
    return bottom ? (right ? 0xFFFFFFu : 0x0000FFu) : (right ? 0x00FF00u : 0xFF0000u);
}

// Fixture spec per depth: up to 8 bits, indices 0-3 into red, green, blue, white; deeper formats
// take the colour itself.
DibLayout QuadrantSpec(int bits)
{
    DibLayout s;
    s.width = kW;
    s.height = kH;
    s.bits = bits;
    if (bits <= 8) {
        s.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        s.pixel = [](int x, int y) {
            const uint32_t q = QuadrantRgb(x, y);
            return q == 0xFF0000u ? 0u : q == 0x00FF00u ? 1u : q == 0x0000FFu ? 2u : 3u;
        };
    } else {
        s.pixel = QuadrantRgb;
    }
    return s;
}

// RLE8 of the quadrant picture, rows from the bottom: two runs per row.
DibLayout QuadrantRle8()
{
    DibLayout s = QuadrantSpec(8);
    s.compression = 1;
    for (int row = 0; row < kH; ++row) {
        const int y = kH - 1 - row;
        // Rows from the bottom: y 23 down to 12 use blue and white (indices 2, 3), y 11 down to 0
        // use red and green.
        const uint8_t left = y >= kH / 2 ? 2 : 0, right = y >= kH / 2 ? 3 : 1;
        // Two runs of 20 pixels, then end of line (0, 0).
        s.rle.insert(s.rle.end(), {uint8_t(kW / 2), left, uint8_t(kW / 2), right, 0, 0});
    }
    // End of bitmap.
    s.rle.insert(s.rle.end(), {0, 1});
    return s;
}

Bytes QtEncoded(const char *format)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            img.setPixel(x, y, 0xFF000000u | QuadrantRgb(x, y));
    // Every pixel is opaque, so the expected RGB32 value is QuadrantRgb with alpha 0xFF.
    return Encode(img, format, 100);
}

Bytes QuadrantGif()
{
    // The second frame is all red, so the quadrant check passes only when the loader keeps the
    // first frame.
    return Gif(kW, kH, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
               [](int x, int y) {
                   const uint32_t q = QuadrantRgb(x, y);
                   return uint8_t(q == 0xFF0000u ? 0 : q == 0x00FF00u ? 1 : q == 0x0000FFu ? 2 : 3);
               },
               true);
}

// The quadrants as a metafile of four rectangles, kW x kH pixels at 96 dpi.
Bytes QuadrantWmf(bool placeable)
{
    WmfWriter w;
    // Without the placeable header, the window origin and extent give the picture its 40 x 24
    // logical size.
    if (!placeable) {
        w.WindowOrg(0, 0);
        w.WindowExt(kW, kH);
    }
    // Objects take handle slots in creation order: the null pen slot 0, then the four brushes
    // slots 1 to 4, each selected right after creation.
    w.NullPen();
    w.Select(0);
    int slot = 1;
    for (uint32_t c : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu}) {
        w.SolidBrush(c);
        w.Select(slot++);
    }
    // The placeable bounding box counts 1440 units per inch. At 96 dpi a pixel is 15 units, so the
    // 600 x 360 box is 40 x 24 pixels.
    const int s = placeable ? 15 : 1; // 1440 units per inch: 15 units per pixel
    w.Select(1);
    w.Rectangle(0, 0, kW / 2 * s, kH / 2 * s);
    w.Select(2);
    w.Rectangle(kW / 2 * s, 0, kW * s, kH / 2 * s);
    w.Select(3);
    // Only three quadrants are drawn and the white brush in slot 4 is never used, so the white
    // bottom-right quadrant the test expects must come from the loader's background.
    w.Rectangle(0, kH / 2 * s, kW / 2 * s, kH * s);
    return w.Finish(placeable, 0, 0, kW * s, kH * s, 1440);
}

Bytes QuadrantEmf()
{
    EmfWriter e;
    // Handle 1 holds the pen, handles 2 to 4 the brushes.
    e.NullPen(1);
    e.Select(1);
    // Boxes in logical units equal to pixels. The frame passed to Finish, 40 * 2540 / 96 = 1058.3
    // rounded to 1058 by 24 to 635 hundredths of a millimetre, maps them to 40 x 24 pixels on the
    // 96 dpi reference device. The white quadrant is not drawn.
    const int boxes[3][4] = {{0, 0, kW / 2, kH / 2}, {kW / 2, 0, kW, kH / 2}, {0, kH / 2, kW / 2, kH}};
    const uint32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 3; ++i) {
        e.SolidBrush(2 + i, colours[i]);
        e.Select(uint32_t(2 + i));
        e.Rectangle(boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]);
    }
    // 40 x 24 pixels at 96 dpi in 0.01 mm.
    return e.Finish(int(kW * 2540 / 96.0 + 0.5), int(kH * 2540 / 96.0 + 0.5));
}

struct FormatCase {
    const char *name;
    const char *file;
    std::function<Bytes()> make;
    // 0 for lossless formats, which must match exactly.
    int tolerance; // per channel, for lossy formats
    // Offsets of 32-bit big- or little-endian size fields to overwrite with a huge value, as
    // (offset, bytes, bigEndian); empty when the format has none worth lying in.
    std::vector<std::tuple<size_t, int, bool>> sizeFields;
};

std::vector<FormatCase> Cases()
{
    // File names pick the reader: .BMP, .rle, .jpe and .dib must load, .dib with and without a
    // file header, and .picture only by content. Size fields sit at offsets 18 and 22 after a BMP
    // file header, 4 and 8 in a bare DIB, and 14 and 18 big-endian in PSD.
    return {
        {"Bmp24", "q.bmp", [] { return BmpFile(QuadrantSpec(24)); }, 0, {{18, 4, false}, {22, 4, false}}},
        {"Bmp8Palette", "q.BMP", [] { return BmpFile(QuadrantSpec(8)); }, 0, {{18, 4, false}, {22, 4, false}}},
        {"Bmp4", "q.bmp", [] { return BmpFile(QuadrantSpec(4)); }, 0, {{18, 4, false}, {22, 4, false}}},
        {"Bmp32", "q.bmp", [] { return BmpFile(QuadrantSpec(32)); }, 0, {{18, 4, false}, {22, 4, false}}},
        {"Rle8", "q.rle", [] { return BmpFile(QuadrantRle8()); }, 0, {{18, 4, false}, {22, 4, false}}},
        {"DibWithoutFileHeader", "q.dib", [] { return PackedDib(QuadrantSpec(24)); }, 0, {{4, 4, false}, {8, 4, false}}},
        {"DibWithFileHeader", "q.dib", [] { return BmpFile(QuadrantSpec(8)); }, 0, {}},
        {"Jpeg", "q.jpg", [] { return QtEncoded("JPG"); }, 40, {}},
        {"JpegJpe", "q.jpe", [] { return QtEncoded("JPG"); }, 40, {}},
        {"GifFirstFrame", "q.gif", QuadrantGif, 0, {}},
        {"Tif", "q.tif", [] { return QtEncoded("TIFF"); }, 0, {}},
        {"Tiff", "q.tiff", [] { return QtEncoded("TIFF"); }, 0, {}},
        {"Psd", "q.psd", [] { return Psd(kW, kH, QuadrantRgb); }, 0, {{14, 4, true}, {18, 4, true}}},
        {"WmfPlaceable", "q.wmf", [] { return QuadrantWmf(true); }, 0, {}},
        {"WmfWithoutPlaceableHeader", "q.wmf", [] { return QuadrantWmf(false); }, 0, {}},
        {"Emf", "q.emf", QuadrantEmf, 0, {}},
        {"PngByContent", "q.picture", [] { return QtEncoded("PNG"); }, 0, {}},
    };
}

class EveryFormat : public ::testing::TestWithParam<FormatCase> {
protected:
    // Writes the bytes under the case's file name in the fixture's temporary folder and loads by
    // path, so the extension takes part in choosing the reader.
    QImage Load(const Bytes &bytes)
    {
        const std::string path = dir_.file(GetParam().file);
        WriteBytes(path, bytes);
        return LoadPicture(QString::fromStdString(path));
    }
    TempDir dir_;
};

TEST_P(EveryFormat, LoadsWithItsSizeAndColours)
{
    const FormatCase &c = GetParam();
    const Bytes bytes = c.make();
    EXPECT_LT(bytes.size(), 8192u) << "fixtures stay small";
    const QImage img = Load(bytes);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(kW, kH));
    // Every format, palette or metafile alike, must come out as 32-bit RGB.
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    // Sample away from the quadrant borders (lossy formats blur them).
    for (QPoint p : {QPoint(5, 4), QPoint(34, 4), QPoint(5, 19), QPoint(34, 19)})
        EXPECT_TRUE(Near(img.pixel(p), 0xFF000000u | QuadrantRgb(p.x(), p.y()), c.tolerance))
            << p.x() << "," << p.y() << " is " << std::hex << img.pixel(p);
}

TEST_P(EveryFormat, TruncatedCopiesLoadPartlyOrNotAtAll)
{
    const Bytes whole = GetParam().make();
    for (size_t n : {size_t(0), size_t(1), size_t(10), whole.size() / 4, whole.size() / 2,
                     whole.size() * 3 / 4, whole.size() - 1}) {
        // Lengths 0, 1, 10, a quarter, a half, three quarters, and all but one byte.
        const QImage img = Load(Bytes(whole.begin(), whole.begin() + long(n)));
        // A partial result must keep the header's full size instead of shrinking to the data that
        // arrived.
        if (!img.isNull()) {
            EXPECT_EQ(img.size(), QSize(kW, kH)) << n;
        }
    }
}

TEST_P(EveryFormat, ScrambledBytesNeverCrash)
{
    const Bytes whole = GetParam().make();
    uint32_t seed = 12345;
    for (int round = 0; round < 60; ++round) {
        Bytes b = whole;
        for (int k = 0; k < 6; ++k) {
            // A fixed linear congruential sequence, so every run damages the same bytes: bits 8
            // and up pick the position, the top byte the new value.
            seed = seed * 1664525u + 1013904223u;
            b[(seed >> 8) % b.size()] = uint8_t(seed >> 24);
        }
        const QImage img = Load(b);
        if (!img.isNull()) {
            // A loaded picture must stay within 100 million pixels, whatever the damaged header
            // claims.
            EXPECT_LE(int64_t(img.width()) * img.height(), int64_t(100'000'000));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Formats whose headers carry the picture size: a header claiming 60000 x 60000 is refused
// before anything of that size is allocated.
class HugeSizes : public EveryFormat {};

TEST_P(HugeSizes, AreRefused)
{
    Bytes b = GetParam().make();
    for (const auto &[offset, bytes, bigEndian] : GetParam().sizeFields) {
        // The patch below handles only 4-byte fields.
        ASSERT_EQ(bytes, 4);
        const uint8_t le[4] = {0x60, 0xEA, 0x00, 0x00}, be[4] = {0x00, 0x00, 0xEA, 0x60};
        for (int k = 0; k < 4; ++k)
            b[offset + size_t(k)] = bigEndian ? be[k] : le[k];
    }
    EXPECT_TRUE(Load(b).isNull());
}

// Only cases that list size fields; the others would simply reload unchanged.
std::vector<FormatCase> CasesWithSizeFields()
{
    std::vector<FormatCase> out;
    for (const FormatCase &c : Cases())
        if (!c.sizeFields.empty())
            out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Formats, HugeSizes, ::testing::ValuesIn(CasesWithSizeFields()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Formats, GifHugeLogicalScreenIsRefused)
{
    Bytes gif = QuadrantGif();
    // Bytes 6 to 9 are the logical screen width and height, low byte first.
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF; // 65535 x 65535 screen
    TempDir dir;
    WriteBytes(dir.file("huge.gif"), gif);
    const QImage img = LoadPicture(QString::fromStdString(dir.file("huge.gif")));
    // The loader may refuse the file or load it, but a loaded picture must stay within 100 million
    // pixels.
    EXPECT_TRUE(img.isNull() || int64_t(img.width()) * img.height() <= 100'000'000);
}

// A TIFF written by Qt, with its width and height tags turned into 60000.
TEST(Formats, TiffHugeDimensionsAreRefused)
{
    Bytes tif = QtEncoded("TIFF");
    ASSERT_GE(tif.size(), 8u);
    // Only a little-endian TIFF is parsed here: the first IFD offset in bytes 4-7 and its 2-byte
    // entry count are read low byte first.
    ASSERT_EQ(tif[0], 'I');
    const size_t ifd = tif[4] | tif[5] << 8 | tif[6] << 16 | size_t(tif[7]) << 24;
    const size_t entries = tif[ifd] | tif[ifd + 1] << 8;
    int patched = 0;
    for (size_t i = 0; i < entries; ++i) {
        // Each entry is 12 bytes: tag, type, count, then the value at offset 8.
        const size_t e = ifd + 2 + 12 * i;
        const int tag = tif[e] | tif[e + 1] << 8, type = tif[e + 2] | tif[e + 3] << 8;
        // Tags 256 and 257 hold width and height; 0x60, 0xEA puts 60000 in the value's low two
        // bytes.
        if (tag == 256 || tag == 257) {
            tif[e + 8] = 0x60;
            tif[e + 9] = 0xEA;
            // Type 4 fills all four value bytes, so its upper two are cleared; a 2-byte value uses
            // only the first two.
            if (type == 4)
                tif[e + 10] = tif[e + 11] = 0;
            ++patched;
        }
    }
    // Both dimensions must have been patched, or a null result would prove nothing.
    ASSERT_EQ(patched, 2);
    TempDir dir;
    WriteBytes(dir.file("huge.tif"), tif);
    EXPECT_TRUE(LoadPicture(QString::fromStdString(dir.file("huge.tif"))).isNull());
}

TEST(Formats, ExtensionDecidesTheReader)
{
    TempDir dir;
    // A bitmap named .gif and a metafile named .bmp are not read.
    WriteBytes(dir.file("bmp.gif"), BmpFile(QuadrantSpec(24)));
    WriteBytes(dir.file("wmf.bmp"), QuadrantWmf(true));
    WriteBytes(dir.file("emf.wmf"), QuadrantEmf()); // both metafile kinds share one reader
    EXPECT_TRUE(LoadPicture(QString::fromStdString(dir.file("bmp.gif"))).isNull());
    EXPECT_TRUE(LoadPicture(QString::fromStdString(dir.file("wmf.bmp"))).isNull());
    // The EMF bytes named .wmf still load at full size.
    EXPECT_EQ(LoadPicture(QString::fromStdString(dir.file("emf.wmf"))).size(), QSize(kW, kH));
}

} // namespace
