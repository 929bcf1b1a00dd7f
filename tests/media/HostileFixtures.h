#pragma once
// Small generated inputs that cost a reader or renderer far more work or memory than their size
// suggests, or that trip undefined behaviour in a decoder. Each stays under a few MB on disk.
// Free of Qt, so Qt-free tests, widget tests and tests of the real program can all write them.
#include "FixtureWriters.h"

#include <string>

namespace hostile {

// A 4096 x 4096 8-bit RLE bitmap of 46 bytes: header, one palette entry, "end of bitmap".
inline Bytes HugeRleDib(uint32_t colour = 0x3366CC)
{
    Bytes b;
    Put32(b, 40);
    Put32(b, 4096);
    Put32(b, 4096);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 1);              // BI_RLE8
    Put32(b, 2);              // size of the bits
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 1);              // one colour used
    Put32(b, 0);
    Put32(b, colour);         // palette entry (BGR0)
    b.push_back(0);           // end of bitmap
    b.push_back(1);
    return b;
}

// EMF: three pattern brushes, each a 46-byte 4096 x 4096 bitmap, then `rectangles` 2 x 2
// rectangles with the third brush (4.7 MB with the default count). The brush bitmaps, if decoded
// per use, cost 16.7 million pixels for every rectangle.
inline Bytes EmfPatternBrushFlood(int rectangles = 199000)
{
    EmfWriter e;
    const Bytes dib = HugeRleDib();
    const size_t infoSize = 44;
    for (int index = 1; index <= 3; ++index) {
        // CREATEDIBPATTERNBRUSHPT: index, usage, offBmi, cbBmi, offBits, cbBits, then the DIB.
        Bytes params = EmfWriter::Ints({index, 0, 32, int(infoSize), int(32 + infoSize),
                                        int(dib.size() - infoSize)});
        PutBytes(params, dib);
        e.Record(94, params);
    }
    e.NullPen(4);
    e.Select(4);
    e.Select(3);
    for (int i = 0; i < rectangles; ++i) {
        const int x = (i * 7) % 1000, y = (i * 13) % 1000;
        e.Rectangle(x, y, x + 2, y + 2);
    }
    return e.Finish(27093, 27093); // 1024 x 1024 pixels
}

// EMF: the largest picture there is (4096 x 4096), covered again and again by rectangles with a
// 4096 x 4096 pattern brush: every rectangle is real drawing work, so this one runs until the
// work budget of the picture is spent (the slowest input here, a few seconds).
inline Bytes EmfBudgetBurner(int rectangles = 1000)
{
    EmfWriter e;
    const Bytes dib = HugeRleDib(0x8040C0);
    Bytes params = EmfWriter::Ints({1, 0, 32, 44, 76, int(dib.size() - 44)});
    PutBytes(params, dib);
    e.Record(94, params);
    e.Select(1);
    for (int i = 0; i < rectangles; ++i)
        e.Rectangle(-i % 7, -i % 5, 5000, 5000);
    return e.Finish(108373, 108373);
}

// WMF: `records` STRETCHDIB records, each with its own 46-byte 4096 x 4096 bitmap (22 KB with
// the default count).
inline Bytes WmfStretchDibFlood(int records = 300)
{
    WmfWriter w;
    w.WindowOrg(0, 0);
    w.WindowExt(1024, 1024);
    const Bytes dib = HugeRleDib();
    for (int i = 0; i < records; ++i) {
        // rop (two words), usage, srcH, srcW, ySrc, xSrc, destH, destW, yDst, xDst, DIB
        w.Record(0x0F43, {0x0020, 0x00CC, 0, 4096, 4096, 0, 0, 64, 64, i % 960, i % 960}, dib);
    }
    return w.Finish(false);
}

// WMF: `records` CREATEPENINDIRECT records and nothing else (16 MB for a million); the header
// declares 16 objects, so the table fills and every further pen finds no slot.
inline Bytes WmfPenFlood(int records = 1000000)
{
    WmfWriter w;
    w.WindowOrg(0, 0);
    w.WindowExt(100, 100);
    for (int i = 0; i < records; ++i)
        w.Record(0x02FA, {0, 1, 0, 0, 0});
    return w.Finish(false);
}

// A 1-bit BMP of 10000 x 10000 pixels that holds one row of bits (1.3 KB).
inline Bytes HugeOneBitBmp()
{
    Bytes info;
    Put32(info, 40);
    Put32(info, 10000);
    Put32(info, 10000);
    Put16(info, 1);
    Put16(info, 1);
    for (int i = 0; i < 6; ++i)
        Put32(info, 0);
    Put32(info, 0x000000);
    Put32(info, 0xFFFFFF);
    Bytes b{'B', 'M'};
    const size_t row = 1252;
    Put32(b, uint32_t(14 + info.size() + row));
    Put32(b, 0);
    Put32(b, uint32_t(14 + info.size()));
    PutBytes(b, info);
    b.resize(b.size() + row, 0xAA);
    return b;
}

inline void PutBe16(Bytes &b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void PutBe32(Bytes &b, uint32_t v)
{
    PutBe16(b, v >> 16);
    PutBe16(b, v & 0xFFFF);
}

// A PSD header: version 1, channels, height, width, depth 8, RGB; empty sections; compression.
inline Bytes PsdHeader(int channels, int width, int height, int compression)
{
    Bytes b{'8', 'B', 'P', 'S'};
    PutBe16(b, 1);
    b.resize(b.size() + 6, 0);
    PutBe16(b, uint32_t(channels));
    PutBe32(b, uint32_t(height));
    PutBe32(b, uint32_t(width));
    PutBe16(b, 8);
    PutBe16(b, 3);
    for (int i = 0; i < 3; ++i)
        PutBe32(b, 0);
    PutBe16(b, uint32_t(compression));
    return b;
}

// A 10000 x 10000 PSD with raw pixel data of 1 KB: the planes the header promises are missing.
inline Bytes TruncatedRawPsd()
{
    Bytes b = PsdHeader(3, 10000, 10000, 0);
    b.resize(1024, 0x40);
    return b;
}

// 56 bytes: a 4 x 1 four-channel PSD with colour 0x10 and alpha 0x80. Taking the white matte
// back out of such colours gives values below zero.
inline Bytes SemiTransparentPsd()
{
    Bytes b = PsdHeader(4, 4, 1, 0);
    b.resize(b.size() + 12, 0x10);
    b.resize(b.size() + 4, 0x80);
    return b;
}

// A JPEG whose frame header (baseline or progressive) is changed to claim width x height: the
// scans that follow are far too short, but a decoder that sizes its buffers from the header
// allocates for the claimed size. Empty when no frame header is found.
inline Bytes WithJpegSize(Bytes jpeg, int width, int height)
{
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = uint8_t(height >> 8);
            jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8);
            jpeg[i + 8] = uint8_t(width);
            return jpeg;
        }
    }
    return {};
}

// The same JPEG with its last scan repeated until the stream holds `scans` scans. For a
// progressive JPEG every repeat is another pass over all the picture's blocks.
inline Bytes WithRepeatedLastScan(const Bytes &jpeg, int scans)
{
    size_t last = 0, count = 0;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            last = i;
            ++count;
        }
    if (!last || jpeg.size() < last + 2 || int(count) >= scans)
        return jpeg;
    const Bytes scan(jpeg.begin() + long(last), jpeg.end() - 2); // up to the end-of-image marker
    Bytes out(jpeg.begin(), jpeg.end() - 2);
    for (int i = int(count); i < scans; ++i)
        PutBytes(out, scan);
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

// The inputs above by name, for tables of tests and for real-program runs.
struct THostileFile {
    std::string name;       // file name with the extension the loader goes by
    Bytes (*make)();
};

inline const std::vector<THostileFile> &HostileFiles()
{
    static const std::vector<THostileFile> files = {
        {"brushes.emf", [] { return EmfPatternBrushFlood(); }},
        {"burner.emf", [] { return EmfBudgetBurner(); }},
        {"stretchdib.wmf", [] { return WmfStretchDibFlood(); }},
        {"pens.wmf", [] { return WmfPenFlood(); }},
        {"onebit.bmp", [] { return HugeOneBitBmp(); }},
        {"truncated.psd", [] { return TruncatedRawPsd(); }},
        {"matte.psd", [] { return SemiTransparentPsd(); }},
    };
    return files;
}

} // namespace hostile
