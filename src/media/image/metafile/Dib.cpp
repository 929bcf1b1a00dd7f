/*
 * Decodes device-independent bitmaps into 0xAARRGGBB pixels in a TDibImage. ReadLayout checks the
 * header and builds the colour table and channel masks. DecodeDib checks the size limits, picks a
 * whole reduction factor and feeds rows from DecodeRows (plain and bitfield data) or DecodeRle
 * (RLE4/RLE8) into a TRowSink, which writes them in place or averages k x k blocks. DecodeBmpFile
 * and DecodePackedDib only find the header and bits before calling DecodeDib. Short pixel data is
 * no error: rows never reached keep the fill colour.
 */
#include "media/image/metafile/Dib.h"

#include "media/image/ImageLimits.h"
#include "media/image/metafile/ByteReader.h"

#include <algorithm>

namespace {

enum : uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiAlphaBitfields = 6,
};

// The table has 2^bitCount entries up to 8 bits and 256 above; a mask stays zero when the header
// gives none.
struct TLayout {
    TDibInfo info;
    std::vector<uint32_t> palette; // 0xFFRRGGBB
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
};

// A short header fails, but a short colour table only leaves black entries. info.infoSize comes
// out as the offset of the bits: a 40-byte header, 8 bits and clrUsed 0 give 40 + 256 * 4 = 1064.
bool ReadLayout(const uint8_t *data, size_t size, bool paletteIndices, TLayout *out)
{
    TByteReader r(data, size);
    const uint32_t headerSize = r.U32(0);
    if (!r.ok())
        return false;
    TDibInfo &info = out->info;
    size_t paletteAt, entrySize;
    // Held in 64 bits so that negating the smallest 32-bit height below cannot overflow.
    int64_t width, height;
    uint32_t clrUsed = 0;
    if (headerSize == 12) { // BITMAPCOREHEADER
        width = r.U16(4);
        height = r.U16(6);
        info.bitCount = r.U16(10);
        info.compression = kBiRgb;
        paletteAt = 12;
        entrySize = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
               headerSize == 108 || headerSize == 124) { // info, V2, V3, OS/2 v2, V4, V5
        width = r.I32(4);
        height = r.I32(8);
        info.bitCount = r.U16(14);
        info.compression = r.U32(16);
        clrUsed = r.U32(32);
        paletteAt = headerSize;
        entrySize = 4;
        // Headers of 52 bytes and up hold the masks; after the 40-byte header three or four masks
        // follow it and move the colour table back by their size.
        if (info.compression == kBiBitfields || info.compression == kBiAlphaBitfields) {
            if (headerSize >= 52) {
                for (int i = 0; i < 3; ++i)
                    out->masks[i] = r.U32(40 + 4 * i);
                if (headerSize >= 56)
                    out->masks[3] = r.U32(52);
            } else {
                const int n = info.compression == kBiAlphaBitfields ? 4 : 3;
                for (int i = 0; i < n; ++i)
                    out->masks[i] = r.U32(headerSize + 4 * size_t(i));
                paletteAt += 4 * size_t(n);
            }
        } else if (headerSize >= 56 && info.bitCount == 32) {
            out->masks[3] = r.U32(52); // V4/V5 headers may name an alpha mask for BI_RGB
            if (out->masks[3] != 0xFF000000u)
                out->masks[3] = 0;
        }
    } else {
        return false;
    }
    if (!r.ok())
        return false;
    info.headerSize = headerSize;
    // A positive height means the bottom row is stored first.
    info.bottomUp = height > 0;
    height = height < 0 ? -height : height;
    if (!PictureSizeAllowed(width, height))
        return false;
    info.width = int(width);
    info.height = int(height);
    switch (info.bitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    switch (info.compression) {
    case kBiRgb: break;
    case kBiRle8: if (info.bitCount != 8 || !info.bottomUp) return false; break;
    case kBiRle4: if (info.bitCount != 4 || !info.bottomUp) return false; break;
    case kBiBitfields:
    case kBiAlphaBitfields: if (info.bitCount != 16 && info.bitCount != 32) return false; break;
    default: return false; // embedded JPEG/PNG and the rest
    }

    // clrUsed counts when nonzero, capped at 2^bitCount: 4 bits with clrUsed 20 gives 16.
    size_t colours = 0;
    if (info.bitCount <= 8)
        colours = clrUsed ? std::min<size_t>(clrUsed, size_t(1) << info.bitCount)
                          : size_t(1) << info.bitCount;
    // Bitmaps above 8 bits may still carry a (useless) colour table that the bits follow.
    const size_t tableEntries = info.bitCount <= 8 ? colours : std::min<size_t>(clrUsed, 4096);
    const size_t tableEntrySize = paletteIndices && info.bitCount <= 8 ? 2 : entrySize;
    info.infoSize = paletteAt + tableEntries * tableEntrySize;
    // Entries not read stay opaque black; above 8 bits nothing indexes them.
    out->palette.assign(size_t(1) << std::min(info.bitCount, 8), 0xFF000000u);
    for (size_t i = 0; i < colours; ++i) {
        const size_t at = paletteAt + i * tableEntrySize;
        if (!r.Has(at, tableEntrySize))
            break; // a short table leaves the rest black
        if (paletteIndices) {
            // Indices into a logical palette the metafile does not carry: a grey ramp keeps
            // the picture legible.
            const uint32_t g = uint32_t(r.U16(at) & 0xFF);
            out->palette[i] = 0xFF000000u | g << 16 | g << 8 | g;
        } else {
            // Entries are stored blue, green, red; a fourth byte is ignored.
            out->palette[i] = 0xFF000000u | uint32_t(r.U8(at + 2)) << 16 |
                              uint32_t(r.U8(at + 1)) << 8 | r.U8(at);
        }
    }
    // 16-bit BI_RGB is fixed at 5 bits per channel and goes through the same mask path as
    // bitfields.
    if (info.compression == kBiRgb && info.bitCount == 16) {
        out->masks[0] = 0x7C00;
        out->masks[1] = 0x03E0;
        out->masks[2] = 0x001F;
    }
    return true;
}

// Shift and width of a contiguous bit mask; a mask of zero has width 0.
struct TChannel {
    int shift = 0;
    int bits = 0;
    uint32_t mask = 0;
    explicit TChannel(uint32_t m) : mask(m)
    {
        if (!m)
            return;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        while (m & 1) {
            m >>= 1;
            ++bits;
        }
    }
    // Gives 0..255: wider channels keep their top 8 bits (10-bit 1023 gives 255), narrower ones
    // are scaled, 5-bit 16 giving 16 * 255 / 31 = 131.
    uint32_t Extract(uint32_t v) const
    {
        if (!bits)
            return 0;
        const uint32_t x = (v & mask) >> shift;
        if (bits >= 8)
            return x >> (bits - 8);
        // Scale 1..7-bit values to 0..255 exactly at both ends.
        return x * 255 / ((1u << bits) - 1);
    }
};

// Where decoded rows go: straight into the picture, or, when the picture is decoded smaller by
// a whole factor k, summed k x k into the picture's rows, so a large bitmap never exists at
// full size. Rows are handed out one at a time (top-down index y) and committed when complete.
class TRowSink {
public:
    TRowSink(TDibImage *out, int width, int factor, uint32_t fill)
        : out_(out), width_(width), k_(factor), fill_(fill)
    {
        if (k_ > 1) {
            row_.resize(size_t(width_));
            sums_.resize(size_t(out_->width) * 4);
        }
    }

    // With k = 1 this is the picture's own row, so pixels must be allocated at full width.
    // Otherwise entering a new group of k rows first averages the previous group into the picture;
    // rows must therefore arrive group by group, top-down or bottom-up. The scratch row comes back
    // cleared to the fill colour.
    uint32_t *Row(size_t y)
    {
        if (k_ == 1)
            return out_->pixels.data() + y * size_t(width_);
        if (y / size_t(k_) != group_) {
            Flush();
            group_ = y / size_t(k_);
        }
        std::fill(row_.begin(), row_.end(), fill_);
        return row_.data();
    }

    // Adds the row's four bytes into the sums of column x / k; a row handed out without Commit is
    // left out of the average.
    void Commit()
    {
        if (k_ == 1)
            return;
        for (int x = 0; x < width_; ++x) {
            const uint32_t v = row_[size_t(x)];
            uint32_t *s = &sums_[size_t(x / k_) * 4];
            s[0] += v >> 24;
            s[1] += v >> 16 & 0xFF;
            s[2] += v >> 8 & 0xFF;
            s[3] += v & 0xFF;
        }
        ++rows_;
    }

    void Finish() { Flush(); }

private:
    // Divides by the pixels actually summed: committed rows times the columns of the block. With
    // width 10 and k = 4 the last column averages 2 columns, and a short last group only its own
    // rows.
    void Flush()
    {
        if (k_ == 1 || rows_ == 0)
            return;
        uint32_t *dst = out_->pixels.data() + group_ * size_t(out_->width);
        for (int ox = 0; ox < out_->width; ++ox) {
            const uint32_t n = uint32_t(rows_) * uint32_t(std::min(k_, width_ - ox * k_));
            uint32_t *s = &sums_[size_t(ox) * 4];
            dst[ox] = (s[0] + n / 2) / n << 24 | (s[1] + n / 2) / n << 16 |
                      (s[2] + n / 2) / n << 8 | (s[3] + n / 2) / n;
            s[0] = s[1] = s[2] = s[3] = 0;
        }
        rows_ = 0;
    }

    TDibImage *out_;
    int width_, k_;
    uint32_t fill_;
    // With k at most 256, as DecodeDib clamps it, one sum stays below 256 * 256 * 255, inside 32
    // bits.
    std::vector<uint32_t> row_, sums_;
    size_t group_ = 0;
    int rows_ = 0;
};

// Rows are padded to 4 bytes: width 3 at 24 bits is 72 bits, rounded to 96, a 12-byte stride. Rows
// beyond bitsSize are never visited.
void DecodeRows(const TLayout &lay, const uint8_t *bits, size_t bitsSize, bool alpha32,
                TRowSink &sink)
{
    const TDibInfo &info = lay.info;
    const int w = info.width, h = info.height;
    const size_t stride = ((size_t(w) * info.bitCount + 31) / 32) * 4;
    const size_t rowsAvailable = stride ? bitsSize / stride : 0;
    const TChannel r(lay.masks[0]), g(lay.masks[1]), b(lay.masks[2]), a(lay.masks[3]);
    // 16-bit pixels always use masks; 32-bit ones only with bitfield compression.
    const bool useMasks = info.bitCount == 16 || (info.bitCount == 32 && info.compression != kBiRgb);
    for (size_t row = 0; row < size_t(h) && row < rowsAvailable; ++row) {
        const uint8_t *src = bits + row * stride;
        const size_t y = info.bottomUp ? size_t(h) - 1 - row : row;
        uint32_t *dst = sink.Row(y);
        switch (info.bitCount) {
        case 1: case 2: case 4: case 8: {
            const int bpp = info.bitCount;
            const uint32_t m = (1u << bpp) - 1;
            for (int x = 0; x < w; ++x) {
                const size_t bit = size_t(x) * bpp;
                // Indices are packed from the top bit: at 4 bits pixel 1 is the low nibble of byte
                // 0.
                const uint32_t idx = (src[bit / 8] >> (8 - bpp - int(bit % 8))) & m;
                dst[x] = lay.palette[idx];
            }
            break;
        }
        case 16:
            for (int x = 0; x < w; ++x) {
                const uint32_t v = uint32_t(src[2 * x] | src[2 * x + 1] << 8);
                dst[x] = (a.bits ? a.Extract(v) << 24 : 0xFF000000u) | r.Extract(v) << 16 |
                         g.Extract(v) << 8 | b.Extract(v);
            }
            break;
        case 24:
            for (int x = 0; x < w; ++x)
                dst[x] = 0xFF000000u | uint32_t(src[3 * x + 2]) << 16 |
                         uint32_t(src[3 * x + 1]) << 8 | src[3 * x];
            break;
        case 32:
            for (int x = 0; x < w; ++x) {
                const uint32_t v = uint32_t(src[4 * x]) | uint32_t(src[4 * x + 1]) << 8 |
                                   uint32_t(src[4 * x + 2]) << 16 | uint32_t(src[4 * x + 3]) << 24;
                if (useMasks)
                    dst[x] = (a.bits ? a.Extract(v) << 24 : 0xFF000000u) | r.Extract(v) << 16 |
                             g.Extract(v) << 8 | b.Extract(v);
                else
                    dst[x] = alpha32 ? v : (v | 0xFF000000u);
            }
            break;
        }
        sink.Commit();
    }
    sink.Finish();
}

// RLE4 and RLE8: runs and literal stretches of palette indices, rows from the bottom.
void DecodeRle(const TLayout &lay, const uint8_t *bits, size_t size, TRowSink &sink)
{
    const int w = lay.info.width, h = lay.info.height;
    const bool four = lay.info.compression == kBiRle4;
    int64_t x = 0, row = 0; // row counted from the bottom; it only ever grows
    int64_t current = -1;   // the row `line` holds
    uint32_t *line = nullptr;
    // Writes one index at (x, row) and advances x. The first pixel of a new row commits the open
    // row and hands the sink every row skipped by end-of-line or delta codes, empty, so rows reach
    // it in order; pixels outside the picture only move x.
    auto put = [&](uint32_t index) {
        if (row != current && row < h) {
            if (line)
                sink.Commit();
            for (int64_t skipped = current + 1; skipped < row; ++skipped) {
                sink.Row(size_t(h - 1 - skipped));
                sink.Commit();
            }
            current = row;
            line = sink.Row(size_t(h - 1 - row));
        }
        if (x >= 0 && x < w && row >= 0 && row < h)
            line[x] = lay.palette[index & 0xFF];
        ++x;
    };
    // Commits the open row and flushes the sink on every way out, including the early returns.
    struct TFinish {
        TRowSink &sink;
        uint32_t *&line;
        ~TFinish()
        {
            if (line)
                sink.Commit();
            sink.Finish();
        }
    } finish{sink, line};
    size_t i = 0;
    while (i + 1 < size && row < h) {
        const uint8_t count = bits[i], value = bits[i + 1];
        i += 2;
        // A run repeats value count times, clipped at the row's end; RLE4 alternates nibbles, so
        // count 3 with 0x12 gives 1, 2, 1.
        if (count > 0) {
            for (int k = 0; k < count && x < w; ++k)
                put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++row;
            break;
        case 1: // end of bitmap
            return;
        case 2: // delta
            if (i + 1 >= size)
                return;
            x += bits[i];
            row += bits[i + 1];
            i += 2;
            break;
        default: { // literal run of `value` pixels, padded to a 16-bit boundary
            // Literals are padded to an even byte count: 5 RLE4 pixels take 3 bytes and advance i
            // by 4.
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (i + bytes > size)
                return;
            for (int k = 0; k < value; ++k) {
                const uint8_t byte = bits[i + (four ? size_t(k) / 2 : size_t(k))];
                put(four ? ((k & 1) ? byte & 0x0F : byte >> 4) : byte);
            }
            i += (bytes + 1) & ~size_t(1);
        }
        }
    }
}

} // namespace

// Checks a header without decoding; out may be null when only the check is wanted.
bool ReadDibInfo(const uint8_t *info, size_t infoSize, TDibInfo *out, bool paletteIndices)
{
    TLayout lay;
    if (!ReadLayout(info, infoSize, paletteIndices, &lay))
        return false;
    if (out)
        *out = lay.info;
    return true;
}

bool DecodeDib(const uint8_t *info, size_t infoSize, const uint8_t *bits, size_t bitsSize,
               const TDibOptions &options, TDibImage *out)
{
    if (!out || !info || !bits || bitsSize == 0)
        return false;
    TLayout lay;
    if (!ReadLayout(info, infoSize, options.paletteIndices, &lay))
        return false;
    // The pixel limit applies to the full size, even when decoding smaller.
    const int64_t limit = options.maxPixels > 0 ? options.maxPixels : kMaxPicturePixels;
    const int64_t pixels = int64_t(lay.info.width) * lay.info.height;
    const bool alpha = lay.masks[3] != 0 ||
                       (options.alphaFrom32 && lay.info.bitCount == 32 && lay.info.compression == kBiRgb);
    // Decoded smaller by a whole factor when the caller needs less than the full size.
    int factor = 1;
    // The factor is how many whole times the picture fits both wanted sizes, within 1..256: 4000 x
    // 3000 for 1920 x 1080 gives 2 and a 2000 x 1500 result.
    if (options.atLeastWidth > 0 && options.atLeastHeight > 0)
        factor = std::clamp(std::min(lay.info.width / options.atLeastWidth,
                                     lay.info.height / options.atLeastHeight), 1, 256);
    const int outW = (lay.info.width + factor - 1) / factor;
    const int outH = (lay.info.height + factor - 1) / factor;
    // A picture with alpha is laid over white afterwards, in a second buffer.
    if (pixels > limit || !PictureMemoryAllowed(outW, outH, alpha ? 8 : 4))
        return false;
    const bool rle = lay.info.compression == kBiRle4 || lay.info.compression == kBiRle8;
    if (!rle) {
        const size_t stride = ((size_t(lay.info.width) * lay.info.bitCount + 31) / 32) * 4;
        if (bitsSize < stride)
            return false; // not even one row
    }
    out->width = outW;
    out->height = outH;
    out->bottomUp = lay.info.bottomUp;
    out->hasAlpha = alpha;
    // Pixels never written keep this colour: table entry 0 for RLE data, opaque black otherwise.
    const uint32_t fill = rle ? lay.palette[0] : 0xFF000000u;
    out->pixels.assign(size_t(outW) * size_t(outH), fill);
    TRowSink sink(out, lay.info.width, factor, fill);
    if (rle)
        DecodeRle(lay, bits, bitsSize, sink);
    else
        DecodeRows(lay, bits, bitsSize, options.alphaFrom32, sink);
    return true;
}

// Header, colour table and bits in one block; a block with nothing after the table fails.
bool DecodePackedDib(const uint8_t *data, size_t size, const TDibOptions &options, TDibImage *out)
{
    TDibInfo info;
    if (!ReadDibInfo(data, size, &info, options.paletteIndices) || info.infoSize >= size)
        return false;
    return DecodeDib(data, info.infoSize, data + info.infoSize, size - info.infoSize, options, out);
}

// Data not starting with BM is read as a packed DIB. The bits offset at byte 10 is used when it
// lies past the info header and inside the data, otherwise the end of the colour table.
bool DecodeBmpFile(const uint8_t *data, size_t size, const TDibOptions &options, TDibImage *out)
{
    if (!data || size < 16)
        return false;
    if (data[0] != 'B' || data[1] != 'M')
        return DecodePackedDib(data, size, options, out);
    TByteReader r(data, size);
    const uint32_t offBits = r.U32(10);
    const uint8_t *info = data + 14;
    const size_t infoSize = size - 14;
    TDibInfo layout;
    if (!ReadDibInfo(info, infoSize, &layout, false))
        return false;
    // A file whose offset is missing or wrong: the bits follow the colour table.
    size_t at = offBits;
    if (at < 14 + layout.headerSize || at >= size)
        at = 14 + layout.infoSize;
    if (at >= size)
        return false;
    return DecodeDib(info, infoSize, data + at, size - at, options, out);
}
