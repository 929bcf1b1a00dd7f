// Hostile inputs against the Qt-free readers: each is refused, or read within its limits, and
// never reaches undefined behaviour (this binary also runs under the sanitizers).
#include "media/image/ImageLimits.h"
#include "media/image/metafile/Dib.h"
#include "media/image/metafile/Metafile.h"
#include "media/image/psd/PsdPixels.h"

#include "media/HostileFixtures.h"

#include <gtest/gtest.h>

using namespace metafile;

namespace {

TEST(HostileDecode, PenFloodFillsTheObjectTableAndEndsAtTheRecordLimit)
{
    // A million pens into a table of 16: every pen after the first 65536 finds no slot, and
    // finding that must not cost a walk over the table.
    const Bytes f = hostile::WmfPenFlood();
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    EXPECT_TRUE(p.commands.empty());
    EXPECT_EQ(p.recordsRead, kMaxRecords);
    EXPECT_TRUE(p.overLimit);
}

TEST(HostileDecode, DeletedWmfObjectsFreeTheirSlotsLowestFirst)
{
    // Brushes 0, 1, 2; delete 1 then 0; the next two brushes take slots 0 and 1 in that order,
    // so selecting slot 1 gives the second new brush (green) and slot 2 the old blue one.
    WmfWriter w;
    w.WindowOrg(0, 0);
    w.WindowExt(30, 10);
    w.SolidBrush(0xFF0000);
    w.SolidBrush(0x00FF00);
    w.SolidBrush(0x0000FF);
    w.Record(0x01F0, {1});
    w.Record(0x01F0, {0});
    w.SolidBrush(0xFFFF00);
    w.SolidBrush(0x00FF00);
    w.NullPen();
    w.Select(3);
    for (int slot : {0, 1, 2}) {
        w.Select(slot);
        w.Rectangle(slot * 10, 0, slot * 10 + 10, 10);
    }
    const Bytes f = w.Finish(false, 0, 0, 0, 0, 1440, 3);
    TPicture p;
    ASSERT_TRUE(ParseMetafile(f.data(), f.size(), &p));
    ASSERT_EQ(p.commands.size(), 3u);
    const uint32_t expected[3] = {0xFFFFFF00u, 0xFF00FF00u, 0xFF0000FFu};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::get<TShape>(p.commands[i]).brush.color, expected[i]) << i;
}

TEST(HostileDecode, HugeOneBitBitmapIsRefusedBeforeItsPixelsExist)
{
    // 10000 x 10000 would take 400 MB of pixels, above the memory budget of one picture.
    const Bytes f = hostile::HugeOneBitBmp();
    TDibImage dib;
    EXPECT_FALSE(DecodeBmpFile(f.data(), f.size(), TDibOptions{}, &dib));
    EXPECT_TRUE(dib.pixels.empty());
}

TEST(HostileDecode, HugeOneBitBitmapDecodedToTheNeededSizeFitsTheBudget)
{
    // At the size a 1024 x 1024 slide needs: averaged 9 x 9, 1112 x 1112. The one row that the
    // file holds (alternating white and black) comes out grey in the bottom row (five white
    // pixels of nine: 142); the missing rows stay black.
    const Bytes f = hostile::HugeOneBitBmp();
    TDibOptions options;
    options.atLeastWidth = 1024;
    options.atLeastHeight = 1024;
    TDibImage dib;
    ASSERT_TRUE(DecodeBmpFile(f.data(), f.size(), options, &dib));
    EXPECT_EQ(dib.width, 1112);
    EXPECT_EQ(dib.height, 1112);
    EXPECT_EQ(dib.pixels[size_t(1111) * 1112 + 500], 0xFF8E8E8Eu);
    EXPECT_EQ(dib.pixels[500], 0xFF000000u);
}

TEST(HostileDecode, ReducedDecodeAveragesBlocksOfRowsAndRuns)
{
    // 4 x 4 RLE8: the bottom row red, a delta over the second row (left in palette entry 0,
    // black), then two blue rows. Halved: red and black average in the bottom row, blue on top.
    DibLayout s;
    s.width = 4;
    s.height = 4;
    s.bits = 8;
    s.compression = 1;
    s.palette = {0x000000, 0xFF0000, 0x0000FF};
    s.rle = {4, 1, 0, 0, 0, 2, 0, 1, 4, 2, 0, 0, 4, 2, 0, 1};
    const Bytes dib = PackedDib(s);
    TDibOptions options;
    options.atLeastWidth = 2;
    options.atLeastHeight = 2;
    TDibImage out;
    ASSERT_TRUE(DecodePackedDib(dib.data(), dib.size(), options, &out));
    ASSERT_EQ(out.width, 2);
    ASSERT_EQ(out.height, 2);
    EXPECT_EQ(out.pixels[0], 0xFF0000FFu);
    EXPECT_EQ(out.pixels[1], 0xFF0000FFu);
    EXPECT_EQ(out.pixels[2], 0xFF800000u);
    EXPECT_EQ(out.pixels[3], 0xFF800000u);
    // Without a size wish: the full picture, row by row.
    ASSERT_TRUE(DecodePackedDib(dib.data(), dib.size(), TDibOptions{}, &out));
    ASSERT_EQ(out.pixels.size(), 16u);
    EXPECT_EQ(out.pixels[12], 0xFFFF0000u);
    EXPECT_EQ(out.pixels[8], 0xFF000000u);
    EXPECT_EQ(out.pixels[0], 0xFF0000FFu);
}

TEST(HostileDecode, PsdWithMissingRawPlanesIsRefused)
{
    const Bytes f = hostile::TruncatedRawPsd();
    TDibImage out;
    EXPECT_FALSE(DecodePsdPixels(f.data(), f.size(), &out));
    EXPECT_TRUE(out.pixels.empty());
}

TEST(HostileDecode, SemiTransparentPsdKeepsItsColoursOverWhite)
{
    // Colour 0x10 at half alpha is stored laid over white already: shown as it is stored.
    const Bytes f = hostile::SemiTransparentPsd();
    ASSERT_EQ(f.size(), 56u);
    TDibImage out;
    ASSERT_TRUE(DecodePsdPixels(f.data(), f.size(), &out));
    ASSERT_EQ(out.width, 4);
    ASSERT_EQ(out.height, 1);
    for (uint32_t px : out.pixels)
        EXPECT_EQ(px, 0xFF101010u);
}

TEST(HostileDecode, PackBitsPsdWithExtraChannelsReadsTheColourRows)
{
    // Four channels, 3 x 2, PackBits rows: red 0x20, green 0x40, blue 0x60, alpha 0xFF.
    Bytes f = hostile::PsdHeader(4, 3, 2, 1);
    for (int i = 0; i < 8; ++i)
        hostile::PutBe16(f, 2);
    for (uint8_t v : {0x20, 0x20, 0x40, 0x40, 0x60, 0x60, 0xFF, 0xFF}) {
        f.push_back(uint8_t(-2)); // repeat the next byte three times
        f.push_back(v);
    }
    TDibImage out;
    ASSERT_TRUE(DecodePsdPixels(f.data(), f.size(), &out));
    ASSERT_EQ(out.pixels.size(), 6u);
    for (uint32_t px : out.pixels)
        EXPECT_EQ(px, 0xFF204060u);
    // Without the alpha rows nothing is missing; with the last blue row cut off it is refused.
    f.resize(f.size() - 4);
    EXPECT_TRUE(DecodePsdPixels(f.data(), f.size(), &out));
    f.resize(f.size() - 1);
    EXPECT_FALSE(DecodePsdPixels(f.data(), f.size(), &out));
}

TEST(HostileDecode, MemoryBudgetCountsEveryBufferOfAReader)
{
    EXPECT_TRUE(PictureMemoryAllowed(8000, 8000, 4));
    EXPECT_FALSE(PictureMemoryAllowed(8000, 8000, 8));
    EXPECT_FALSE(PictureMemoryAllowed(10000, 10000, 4));
    EXPECT_FALSE(PictureMemoryAllowed(0, 10, 4));
}

} // namespace
