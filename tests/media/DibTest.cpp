/*
 * Checks the DIB decoder against bitmaps built in memory by the fixture writers. The variants
 * cover every bit depth, 16-bit 5-5-5 and 5-6-5 layouts, top-down rows and the 12-byte core
 * header, each as a .bmp file and as a packed DIB without a file header. Each variant draws the
 * same 10 x 6 four-colour quadrant picture, so one check of opaque 0xFFRRGGBB pixels in top-down
 * row order covers them all. Further tests feed hand-encoded RLE8 and RLE4 streams, damaged or
 * lying headers, a bits offset beyond the file, palette indices past the table, and 32-bit alpha
 * with and without the option that keeps it.
 */
#include "media/image/metafile/Dib.h"

#include "FixtureWriters.h"

#include <gtest/gtest.h>

namespace {

// Colours as 0xRRGGBB without alpha; the decoded pixels compared below carry an opaque 0xFF top
// byte on top of these.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Quadrant colours of a w x h picture: red, green / blue, white (as in the other tests).
uint32_t Quadrant(int x, int y, int w, int h)
{
    // Integer halves: for 10 x 6, columns 0-4 are left and 5-9 right, rows 0-2 top and 3-5 bottom.
    const bool right = x >= w / 2, bottom = y >= h / 2;
    return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
}

// One parameter of the DibFormats suite: the name becomes the test name suffix and the layout
// feeds both fixture writers.
struct DibCase {
    const char *name;
    DibLayout layout;
};

// Builds the 10 x 6 quadrant picture at the given depth. Depths up to 8 use palette indices 0-3
// into a four-entry table, which fits 2, 4 and 8 bits; for one bit, Cases replaces both the table
// and the pixel function.
DibLayout Layout(int bits, uint32_t compression = 0)
{
    DibLayout s;
    s.width = 10;
    s.height = 6;
    s.bits = bits;
    s.compression = compression;
    if (bits <= 8) {
        s.palette = {kRed, kGreen, kBlue, kWhite};
        // Maps each quadrant colour back to its table position, so the decoded pixel equals the
        // quadrant colour.
        s.pixel = [w = s.width, h = s.height](int x, int y) {
            const uint32_t q = Quadrant(x, y, w, h);
            return q == kRed ? 0u : q == kGreen ? 1u : q == kBlue ? 2u : 3u;
        };
    } else if (bits == 16) {
        // 5-6-5 bit fields, or 5-5-5 without them.
        const bool fields = compression == 3;
        // With BI_BITFIELDS the masks describe 5-6-5; without them the decoder must assume 5-5-5,
        // so the pixel function packs to match.
        if (fields) {
            s.masks[0] = 0xF800;
            s.masks[1] = 0x07E0;
            s.masks[2] = 0x001F;
        }
        s.pixel = [w = s.width, h = s.height, fields](int x, int y) {
            const uint32_t q = Quadrant(x, y, w, h);
            // Keeps the top bits of each channel: green becomes 63 << 5 = 0x07E0 in 5-6-5 and 31
            // << 5 = 0x03E0 in 5-5-5. The exact match in ExpectQuadrants needs the decoder to
            // widen 31 and 63 back to 255.
            const uint32_t r = q >> 16 & 0xFF, g = q >> 8 & 0xFF, b = q & 0xFF;
            return fields ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                          : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        };
    } else {
        // 24 and 32 bits take 0xRRGGBB directly; PackedDib writes it low byte first, giving B, G,
        // R and, at 32 bits, a zero fourth byte.
        s.pixel = [w = s.width, h = s.height](int x, int y) { return Quadrant(x, y, w, h); };
    }
    return s;
}

std::vector<DibCase> Cases()
{
    std::vector<DibCase> c;
    c.push_back({"OneBit", Layout(1)});
    // Two table entries only: index 1 for the white quadrant and 0 for the rest, so the green and
    // blue quadrants decode red.
    c.back().layout.palette = {kRed, kWhite};
    c.back().layout.pixel = [](int x, int y) { return uint32_t(Quadrant(x, y, 10, 6) == kWhite); };
    c.push_back({"TwoBits", Layout(2)});
    c.push_back({"FourBits", Layout(4)});
    c.push_back({"EightBits", Layout(8)});
    c.push_back({"SixteenBits555", Layout(16)});
    c.push_back({"SixteenBits565Fields", Layout(16, 3)});
    c.push_back({"TwentyFourBits", Layout(24)});
    c.push_back({"ThirtyTwoBits", Layout(32)});
    c.push_back({"TopDown", Layout(24)});
    // Same bits as TwentyFourBits, but rows are stored from the top, announced by a negative
    // height.
    c.back().layout.topDown = true;
    c.push_back({"CoreHeader", Layout(8)});
    // The core header has no colour count, so PackedDib writes all 256 three-byte entries, padding
    // past the four colours with black.
    c.back().layout.coreHeader = true;
    return c;
}

class DibFormats : public ::testing::TestWithParam<DibCase> {};

// Each of the 60 pixels must be its quadrant colour with alpha 0xFF. Pixels are row-major from the
// top whatever the row order in the file.
void ExpectQuadrants(const TDibImage &img)
{
    ASSERT_EQ(img.width, 10);
    ASSERT_EQ(img.height, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(img.pixels[size_t(y) * 10 + x], 0xFF000000u | Quadrant(x, y, 10, 6))
                << x << "," << y;
}

TEST_P(DibFormats, BmpFileDecodesEveryPixel)
{
    DibLayout s = GetParam().layout;
    // Only the one-bit layout has a two-entry palette. Its picture is red except the white
    // bottom-right quadrant, so (0, 5), inside the blue quadrant, must decode red.
    if (GetParam().layout.palette.size() == 2) {
        // One bit: red and white only.
        TDibImage img;
        ASSERT_TRUE(DecodeBmpFile(BmpFile(s).data(), BmpFile(s).size(), {}, &img));
        EXPECT_EQ(img.pixels[0], 0xFFFF0000u);
        EXPECT_EQ(img.pixels[size_t(5) * 10 + 9], 0xFFFFFFFFu);
        EXPECT_EQ(img.pixels[size_t(5) * 10 + 0], 0xFFFF0000u);
        return;
    }
    const Bytes file = BmpFile(s);
    TDibImage img;
    ASSERT_TRUE(DecodeBmpFile(file.data(), file.size(), {}, &img));
    ExpectQuadrants(img);
    // Even 32-bit pixels come out opaque unless alphaFrom32 is set.
    EXPECT_FALSE(img.hasAlpha);
}

TEST_P(DibFormats, PackedDibWithoutFileHeaderDecodesTheSame)
{
    const DibLayout &s = GetParam().layout;
    const Bytes packed = PackedDib(s);
    TDibImage a, b;
    ASSERT_TRUE(DecodePackedDib(packed.data(), packed.size(), {}, &a));
    // DecodeBmpFile must also recognise a packed DIB that lacks the 14-byte file header, as stored
    // in .dib files.
    ASSERT_TRUE(DecodeBmpFile(packed.data(), packed.size(), {}, &b)); // .dib files
    const Bytes file = BmpFile(s);
    TDibImage c;
    ASSERT_TRUE(DecodeBmpFile(file.data(), file.size(), {}, &c));
    EXPECT_EQ(a.pixels, c.pixels);
    EXPECT_EQ(b.pixels, c.pixels);
}

TEST_P(DibFormats, TruncatedBitsKeepTheRowsThatArrived)
{
    const DibLayout &s = GetParam().layout;
    Bytes file = BmpFile(s);
    // Row size rounded up to 4 bytes: 10 pixels at 24 bits is 240 bits, (240 + 31) / 32 * 4 = 32
    // bytes; at 1 bit it is 4 bytes.
    const size_t stride = ((size_t(s.width) * s.bits + 31) / 32) * 4;
    file.resize(file.size() - 3 * stride); // the last three rows in file order are gone
    TDibImage img;
    ASSERT_TRUE(DecodeBmpFile(file.data(), file.size(), {}, &img));
    // Truncation still yields the full 10 x 6 picture; pixels whose bits are missing come out
    // opaque black.
    ASSERT_EQ(img.pixels.size(), 60u);
    // Rows in file order: bottom-up files lose their top rows, top-down ones their bottom rows.
    const int lostRow = s.topDown ? 5 : 0, keptRow = s.topDown ? 0 : 5;
    // Column 1 keeps clear of the quadrant border at x = 5.
    EXPECT_EQ(img.pixels[size_t(lostRow) * 10 + 1], 0xFF000000u);
    // Skipped for one bit, where the decoded colour is not the quadrant colour.
    if (s.palette.size() != 2) {
        EXPECT_EQ(img.pixels[size_t(keptRow) * 10 + 1], 0xFF000000u | Quadrant(1, keptRow, 10, 6));
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, DibFormats, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// RLE8: "3 x index 1" then a literal run, end of line, delta, end of bitmap.
TEST(DibRle, Rle8RunsLiteralsDeltaAndEnd)
{
    DibLayout s;
    s.width = 8;
    s.height = 3;
    s.bits = 8;
    s.compression = 1;
    s.palette = {0x000000, kRed, kGreen, kBlue};
    // Byte pairs: a run of 3 of index 1; a literal of 3 indices padded to an even length; end of
    // line (0, 0); a delta (0, 2) of 2 right and 1 up; a run of 2 of index 3; end of bitmap (0,
    // 1).
    s.rle = {3, 1, 0, 3, 2, 3, 2, 0, /* literal 2,3,2 padded */ 0, 0,
             0, 2, 2, 1, /* delta: x+2, y+1 */ 2, 3, 0, 1};
    const Bytes file = BmpFile(s);
    TDibImage img;
    ASSERT_TRUE(DecodeBmpFile(file.data(), file.size(), {}, &img));
    // Rows count from the bottom: the first row decoded is the picture's last.
    const uint32_t *bottom = &img.pixels[size_t(2) * 8];
    // x 0-2 are red from the run; x 3-5 are green, blue and green from the literal.
    EXPECT_EQ(bottom[0], 0xFFFF0000u);
    EXPECT_EQ(bottom[2], 0xFFFF0000u);
    EXPECT_EQ(bottom[3], 0xFF00FF00u);
    EXPECT_EQ(bottom[4], 0xFF0000FFu);
    EXPECT_EQ(bottom[5], 0xFF00FF00u);
    EXPECT_EQ(bottom[6], 0xFF000000u); // never written: colour 0
    // After the end of line the delta moved to (2, 2): the top row.
    const uint32_t *top = &img.pixels[0];
    EXPECT_EQ(top[2], 0xFF0000FFu);
    EXPECT_EQ(top[3], 0xFF0000FFu);
    EXPECT_EQ(top[1], 0xFF000000u);
}

TEST(DibRle, Rle4AlternatesNibbles)
{
    DibLayout s;
    s.width = 6;
    s.height = 1;
    s.bits = 4;
    s.compression = 2;
    s.palette = {0x000000, kRed, kGreen, kBlue};
    // A run of 4 with byte 0x12 alternates indices 1 and 2. The literal nibbles are 3, 0, 0, and
    // the third falls at x = 6, beyond width 6, so only blue and black land.
    s.rle = {4, 0x12, 0, 3, 0x30, 0x00, 0, 1}; // run of 4, literal of 3 nibbles
    const Bytes file = BmpFile(s);
    TDibImage img;
    ASSERT_TRUE(DecodeBmpFile(file.data(), file.size(), {}, &img));
    const std::vector<uint32_t> want = {0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u,
                                        0xFF00FF00u, 0xFF0000FFu, 0xFF000000u};
    EXPECT_EQ(img.pixels, want);
}

TEST(DibRle, RunsBeyondTheEdgesAreCut)
{
    DibLayout s;
    s.width = 4;
    s.height = 2;
    s.bits = 8;
    s.compression = 1;
    s.palette = {0, kRed};
    // At width 4 the 255-pixel run must stop after the bottom row's 4 pixels. The 200 by 200 delta
    // leaves the picture, and the later run and literal must neither write outside nor fail the
    // decode; the 300 extra bytes give the literal its data.
    s.rle = {255, 1, 0, 2, 200, 200, 255, 1, 0, 255}; // overlong run, delta far away, literal of 255 cut short
    for (uint8_t c : Bytes(300, 7))
        s.rle.push_back(c);
    const Bytes file = BmpFile(s);
    TDibImage img;
    ASSERT_TRUE(DecodeBmpFile(file.data(), file.size(), {}, &img));
    // Index 4 is (0, 1), the first pixel of the bottom row, written by the clipped run.
    EXPECT_EQ(img.pixels[4], 0xFFFF0000u);
}

TEST(DibLimits, SizeLiesAndBrokenHeadersAreRefused)
{
    DibLayout s = Layout(24);
    Bytes file = BmpFile(s);
    TDibImage img;
    // Width 60000 x height 60000 is above the pixel limit.
    Bytes huge = file;
    // Offsets 18 and 22 hold width and height after the 14-byte file header; 0x60, 0xEA is 60000
    // little-endian.
    huge[18] = 0x60;
    huge[19] = 0xEA;
    huge[22] = 0x60;
    huge[23] = 0xEA;
    EXPECT_FALSE(DecodeBmpFile(huge.data(), huge.size(), {}, &img));
    // A small limit of the caller counts as well.
    TDibOptions small;
    // 59 is one below the 60 pixels of 10 x 6.
    small.maxPixels = 59;
    EXPECT_FALSE(DecodeBmpFile(file.data(), file.size(), small, &img));
    // Zero width, unknown header size, unknown bit depth, JPEG inside: refused.
    Bytes zero = file;
    zero[18] = zero[19] = zero[20] = zero[21] = 0;
    EXPECT_FALSE(DecodeBmpFile(zero.data(), zero.size(), {}, &img));
    Bytes header = file;
    // Offset 14 is the info header size, written as 40.
    header[14] = 41;
    EXPECT_FALSE(DecodeBmpFile(header.data(), header.size(), {}, &img));
    Bytes depth = file;
    // Offset 28 is the bit count; offset 30 below is the compression, where 4 is the JPEG case.
    depth[28] = 7;
    EXPECT_FALSE(DecodeBmpFile(depth.data(), depth.size(), {}, &img));
    Bytes jpeg = file;
    jpeg[30] = 4;
    EXPECT_FALSE(DecodeBmpFile(jpeg.data(), jpeg.size(), {}, &img));
    // Headers alone, or less than one row of bits.
    Bytes cut(file.begin(), file.begin() + 54 + 10);
    EXPECT_FALSE(DecodeBmpFile(cut.data(), cut.size(), {}, &img));
    EXPECT_FALSE(DecodeBmpFile(file.data(), 20, {}, &img));
    EXPECT_FALSE(DecodeBmpFile(nullptr, 0, {}, &img));
}

TEST(DibLimits, WrongBitsOffsetFallsBackToTheColourTable)
{
    DibLayout s = Layout(8);
    Bytes file = BmpFile(s);
    // Offset 10 is the file header's bits offset. With bytes 12 and 13 still zero it reads 65535,
    // past the end, so the decoder must find the bits right after the colour table.
    file[10] = 0xFF; // offset far beyond the file
    file[11] = 0xFF;
    TDibImage img;
    ASSERT_TRUE(DecodeBmpFile(file.data(), file.size(), {}, &img));
    ExpectQuadrants(img);
}

TEST(DibLimits, PaletteIndexBeyondTheTableIsBlack)
{
    DibLayout s = Layout(8);
    // Only index 0 exists; index 200 elsewhere must come out opaque black instead of reading past
    // the table.
    s.palette = {kRed};
    s.pixel = [](int x, int) { return uint32_t(x == 0 ? 0 : 200); };
    const Bytes file = BmpFile(s);
    TDibImage img;
    ASSERT_TRUE(DecodeBmpFile(file.data(), file.size(), {}, &img));
    EXPECT_EQ(img.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(img.pixels[1], 0xFF000000u);
}

TEST(DibAlpha, ThirtyTwoBitsKeepAlphaOnlyWhenAsked)
{
    DibLayout s = Layout(32);
    // The top byte 0x80 is written as the fourth byte of every pixel.
    s.pixel = [](int, int) { return 0x80102030u; };
    const Bytes packed = PackedDib(s);
    TDibImage plain, alpha;
    ASSERT_TRUE(DecodePackedDib(packed.data(), packed.size(), {}, &plain));
    // Without alphaFrom32 the fourth byte is replaced by 0xFF.
    EXPECT_EQ(plain.pixels[0], 0xFF102030u);
    EXPECT_FALSE(plain.hasAlpha);
    TDibOptions o;
    o.alphaFrom32 = true;
    ASSERT_TRUE(DecodePackedDib(packed.data(), packed.size(), o, &alpha));
    EXPECT_EQ(alpha.pixels[0], 0x80102030u);
    EXPECT_TRUE(alpha.hasAlpha);
}

} // namespace
