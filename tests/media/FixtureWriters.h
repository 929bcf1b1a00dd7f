/*
 * Builds test pictures byte by byte into a std::vector. All multi-byte values go little-endian
 * through Put16 and Put32, except the big-endian PSD fields. PackedDib writes header, colour table
 * and bits from a DibLayout whose pixel callback is asked once per pixel. BmpFile prefixes the
 * 14-byte file header and uses DibInfoSize to point at the bits, so those two must agree on header
 * and table sizes. Gif and Psd produce whole files from an index or RGB callback, while WmfWriter
 * and EmfWriter gather records in body through their drawing calls and Finish wraps a copy in
 * headers and an end record.
 */
#pragma once
// Writers of small pictures in the formats the loader reads, for fixtures made by the tests:
// bitmaps in every DIB variant, GIF, PSD, and WMF/EMF record by record. Free of Qt.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Low byte first, as every BMP, GIF and metafile field here needs.
inline void Put16(Bytes &b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Low 16 bits first, so the four bytes run from low to high.
inline void Put32(Bytes &b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Writes the float's raw bit pattern little-endian; memcpy moves the bits without breaking
// aliasing rules.
inline void PutF(Bytes &b, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, v);
}
inline void PutBytes(Bytes &b, const Bytes &more)
{
    b.insert(b.end(), more.begin(), more.end());
}

// ---- Bitmaps --------------------------------------------------------------------------------

struct DibLayout {
    int width = 4, height = 3;
    int bits = 24;
    // Written only into the 40-byte header; the core header has no compression field.
    uint32_t compression = 0;       // BI_RGB 0, BI_RLE8 1, BI_RLE4 2, BI_BITFIELDS 3
    // Sent as a negative height in the 40-byte header; the core header ignores it.
    bool topDown = false;
    bool coreHeader = false;        // the 12-byte OS/2 header
    // The info header writes one four-byte B, G, R, 0 entry per element plus the element count.
    // The core header writes 2^bits three-byte entries and fills missing ones with black.
    std::vector<uint32_t> palette;  // 0xRRGGBB
    // Written after the info header only when compression is 3.
    uint32_t masks[3] = {0, 0, 0};  // BI_BITFIELDS
    // Pixel (x, y), y counted from the top: a palette index for <= 8 bits, else 0xRRGGBB.
    std::function<uint32_t(int, int)> pixel = [](int, int) { return 0u; };
    // Appended verbatim after the table in place of pixel rows; pixel is then never called.
    Bytes rle; // for RLE compressions: the encoded bits as they are
};

inline size_t CoreTableEntries(const DibLayout &s)
{
    // 2^bits for up to 8 bits (256 at 8) and 0 for deeper formats.
    return s.bits <= 8 ? size_t(1) << s.bits : 0;
}

// BITMAPINFO and bits as one packed DIB.
inline Bytes PackedDib(const DibLayout &s)
{
    Bytes b;
    // 12-byte header: size, 16-bit width and height, one plane, bit count.
    if (s.coreHeader) {
        Put32(b, 12);
        Put16(b, uint32_t(s.width));
        Put16(b, uint32_t(s.height));
        Put16(b, 1);
        Put16(b, uint32_t(s.bits));
        // The core header has no colour count: the table always has 2^bits entries.
        for (size_t i = 0; i < CoreTableEntries(s); ++i) {
            const uint32_t c = i < s.palette.size() ? s.palette[i] : 0;
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c >> 16));
        }
    } else {
        Put32(b, 40);
        Put32(b, uint32_t(s.width));
        // A negated height marks top-down rows; uint32_t stores its two's complement.
        Put32(b, uint32_t(s.topDown ? -s.height : s.height));
        Put16(b, 1);
        Put16(b, uint32_t(s.bits));
        Put32(b, s.compression);
        // Image size 0 is allowed for uncompressed bits; the resolution fields, colours used and
        // colours important follow.
        Put32(b, 0);
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, uint32_t(s.palette.size()));
        Put32(b, 0);
        if (s.compression == 3)
            for (uint32_t m : s.masks)
                Put32(b, m);
        // Put32 of 0xRRGGBB yields bytes B, G, R, 0, the order a table entry needs.
        for (uint32_t c : s.palette)
            Put32(b, c);
    }
    // RLE streams carry their own row structure, so no stride or padding is added.
    if (s.compression == 1 || s.compression == 2) {
        PutBytes(b, s.rle);
        return b;
    }
    // Each row is padded to a multiple of 4 bytes: 10 pixels at 4 bits gives (40 + 31) / 32 * 4 =
    // 8 bytes.
    const size_t stride = ((size_t(s.width) * s.bits + 31) / 32) * 4;
    for (int row = 0; row < s.height; ++row) {
        // Bottom-up files store the picture's last row first.
        const int y = s.topDown ? row : s.height - 1 - row;
        Bytes line(stride, 0);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.pixel(x, y);
            switch (s.bits) {
            case 1: case 2: case 4: case 8: {
                // The leftmost pixel sits in the high bits. At 2 bits, x = 1 starts at bit 2 and
                // shifts by 8 - 2 - 2 = 4, filling bits 5-4 of byte 0. The value is not masked, so
                // it must fit in bits.
                const size_t bit = size_t(x) * s.bits;
                line[bit / 8] |= uint8_t(v << (8 - s.bits - bit % 8));
                break;
            }
            // The 5-5-5 or 5-6-5 value, low byte first.
            case 16:
                line[2 * x] = uint8_t(v);
                line[2 * x + 1] = uint8_t(v >> 8);
                break;
            // 0xRRGGBB low byte first yields B, G, R.
            case 24:
                line[3 * x] = uint8_t(v);
                line[3 * x + 1] = uint8_t(v >> 8);
                line[3 * x + 2] = uint8_t(v >> 16);
                break;
            // Low byte first, so the value's top byte lands fourth, which is where the alpha test
            // puts 0x80.
            case 32:
                for (int k = 0; k < 4; ++k)
                    line[4 * x + k] = uint8_t(v >> (8 * k));
                break;
            }
        }
        PutBytes(b, line);
    }
    return b;
}

// Bytes PackedDib writes before the bits: header, masks and table. For 8 bits with four colours
// that is 40 + 16 = 56; for the core header at 8 bits it is 12 + 768.
inline size_t DibInfoSize(const DibLayout &s)
{
    if (s.coreHeader)
        return 12 + 3 * CoreTableEntries(s);
    return 40 + (s.compression == 3 ? 12 : 0) + 4 * s.palette.size();
}

// A .bmp file: BITMAPFILEHEADER and the packed DIB.
inline Bytes BmpFile(const DibLayout &s)
{
    const Bytes dib = PackedDib(s);
    Bytes b{'B', 'M'};
    // The file size counts the 14-byte file header plus the packed DIB.
    Put32(b, uint32_t(14 + dib.size()));
    Put32(b, 0);
    // The bits offset is the file header plus DibInfoSize, e.g. 14 + 40 = 54 at 24 bits.
    Put32(b, uint32_t(14 + DibInfoSize(s)));
    PutBytes(b, dib);
    return b;
}

// ---- GIF ------------------------------------------------------------------------------------

// A GIF of palette indices, LZW-coded with 9-bit codes and a clear code every 254 pixels (no
// compression, but valid for every decoder).
inline Bytes Gif(int w, int h, const std::vector<uint32_t> &palette256,
                 const std::function<uint8_t(int, int)> &index, bool twoFrames = false)
{
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, uint32_t(w));
    Put16(b, uint32_t(h));
    b.push_back(0xF7); // global colour table, 256 entries
    // Background index and aspect ratio, both 0.
    b.push_back(0);
    b.push_back(0);
    // Entries in R, G, B order, unlike the B, G, R bitmap tables; entries past the given palette
    // are black.
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = i < int(palette256.size()) ? palette256[size_t(i)] : 0;
        b.push_back(uint8_t(c >> 16));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c));
    }
    auto frame = [&](const std::function<uint8_t(int, int)> &idx) {
        b.push_back(0x2C);
        Put16(b, 0);
        Put16(b, 0);
        Put16(b, uint32_t(w));
        Put16(b, uint32_t(h));
        // No local table, not interlaced.
        b.push_back(0);
        b.push_back(8); // minimum code size
        Bytes codes;
        uint32_t acc = 0;
        int nbits = 0;
        // Packs 9-bit codes low bit first into bytes; leftover bits wait in acc for the next code
        // or the final flush.
        auto putCode = [&](uint32_t code) {
            acc |= code << nbits;
            nbits += 9;
            while (nbits >= 8) {
                codes.push_back(uint8_t(acc));
                acc >>= 8;
                nbits -= 8;
            }
        };
        int sinceClear = 0;
        // Each code stream opens with the clear code 256; 257 is the end code.
        putCode(256);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The decoder adds a dictionary entry for each code after the first one following
                // a clear. Clearing every 254 pixels keeps its next free code at 511 or below, so
                // 9-bit codes stay valid and every code here is a plain index.
                if (sinceClear == 254) {
                    putCode(256);
                    sinceClear = 0;
                }
                putCode(idx(x, y));
                ++sinceClear;
            }
        putCode(257);
        // Flushes the last partial byte; its unused high bits are zero.
        if (nbits > 0)
            codes.push_back(uint8_t(acc));
        // Splits the data into sub-blocks of at most 255 bytes, each behind its length byte; the 0
        // pushed afterwards ends the image data.
        for (size_t i = 0; i < codes.size(); i += 255) {
            const size_t n = std::min<size_t>(255, codes.size() - i);
            b.push_back(uint8_t(n));
            b.insert(b.end(), codes.begin() + long(i), codes.begin() + long(i + n));
        }
        b.push_back(0);
    };
    frame(index);
    // The second frame is all index 0, so a loader that showed it instead of the first would see
    // one colour.
    if (twoFrames)
        frame([](int, int) { return uint8_t(0); });
    // GIF trailer.
    b.push_back(0x3B);
    return b;
}

// ---- PSD ------------------------------------------------------------------------------------

// An 8-bit RGB Photoshop document with raw (uncompressed) image data.
inline Bytes Psd(int w, int h, const std::function<uint32_t(int, int)> &rgb)
{
    // Signature, version 1 big-endian, then six reserved zero bytes.
    Bytes b{'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    b.push_back(0);
    b.push_back(3); // channels
    auto be32 = [&](uint32_t v) {
        b.push_back(uint8_t(v >> 24));
        b.push_back(uint8_t(v >> 16));
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    };
    // Height before width, both big-endian, at offsets 14 and 18.
    be32(uint32_t(h));
    be32(uint32_t(w));
    b.push_back(0);
    b.push_back(8); // depth
    b.push_back(0);
    b.push_back(3); // RGB
    be32(0);        // colour mode data
    be32(0);        // image resources
    be32(0);        // layers and masks
    b.push_back(0);
    b.push_back(0); // raw
    // Planar data: all red bytes, then all green, then all blue. Channel 0 shifts by 16 for red, 1
    // by 8 for green, 2 by 0 for blue.
    for (int ch = 0; ch < 3; ++ch)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.push_back(uint8_t(rgb(x, y) >> (16 - 8 * ch)));
    return b;
}

// ---- Metafiles ------------------------------------------------------------------------------

// WMF records: parameters are 16-bit words in record order.
struct WmfWriter {
    Bytes body;
    // Each word keeps the low 16 bits of its int, so negative values wrap.
    void Record(uint16_t function, const std::vector<int> &words, const Bytes &tail = {})
    {
        Bytes params;
        for (int w : words)
            Put16(params, uint32_t(w) & 0xFFFF);
        PutBytes(params, tail);
        // Records are whole 16-bit words, so an odd tail gets one zero byte.
        if (params.size() % 2)
            params.push_back(0);
        // Record size in words: 3 for the size and function fields (6 bytes) plus the parameters.
        Put32(body, uint32_t(3 + params.size() / 2));
        Put16(body, function);
        PutBytes(body, params);
    }
    static std::vector<int> Colour(uint32_t rgb) // COLORREF as two words: 0x00BBGGRR
    {
        // Swaps 0xRRGGBB into 0x00BBGGRR: red 0xFF0000 becomes 0x0000FF, written as the words
        // 0x00FF and 0x0000.
        const uint32_t ref = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
        return {int(ref & 0xFFFF), int(ref >> 16)};
    }
    void SolidBrush(uint32_t rgb)
    {
        auto c = Colour(rgb);
        // Brush style 0 (solid), the two colour words, then hatch 0.
        Record(0x02FC, {0, c[0], c[1], 0});
    }
    void NullPen() { Record(0x02FA, {5, 0, 0, 0, 0}); }
    void Select(int index) { Record(0x012D, {index}); }
    // Parameters run in reverse order, bottom, right, top, left; the window calls below likewise
    // put y before x.
    void Rectangle(int l, int t, int r, int b) { Record(0x041B, {b, r, t, l}); }
    void Ellipse(int l, int t, int r, int b) { Record(0x0418, {b, r, t, l}); }
    void WindowOrg(int x, int y) { Record(0x020B, {y, x}); }
    void WindowExt(int x, int y) { Record(0x020C, {y, x}); }

    Bytes Finish(bool placeable, int left = 0, int top = 0, int right = 0, int bottom = 0,
                 int inch = 1440, int objects = 16) const
    {
        // Copies body so Finish is const and repeatable, then adds the 3-word end record with
        // function 0.
        Bytes records = body;
        Put32(records, 3);
        Put16(records, 0); // EOF
        Bytes b;
        if (placeable) {
            // Placeable header: key, handle 0, bounding box, units per inch, reserved 0, then a
            // checksum.
            Put32(b, 0x9AC6CDD7u);
            Put16(b, 0);
            for (int v : {left, top, right, bottom})
                Put16(b, uint32_t(v) & 0xFFFF);
            Put16(b, uint32_t(inch));
            Put32(b, 0);
            uint16_t sum = 0;
            // XORs the ten 16-bit words (20 bytes) written so far, each low byte first.
            for (size_t i = 0; i < b.size(); i += 2)
                sum ^= uint16_t(b[i] | b[i + 1] << 8);
            Put16(b, sum);
        }
        // Standard header: type 1, a 9-word header, version 0x0300.
        Put16(b, 1);
        Put16(b, 9);
        Put16(b, 0x0300);
        // Total size in words: the 18-byte header plus the records, including the end record.
        Put32(b, uint32_t((18 + records.size()) / 2));
        Put16(b, uint32_t(objects));
        Put32(b, 64);
        Put16(b, 0);
        PutBytes(b, records);
        return b;
    }
};

// EMF records: parameters are 32-bit values unless written otherwise.
struct EmfWriter {
    Bytes body;
    size_t count = 0;
    void Record(uint32_t type, const Bytes &params)
    {
        // Pads parameters to 4 bytes; the size field counts the 8 bytes of type and size plus the
        // padded parameters.
        Bytes p = params;
        while (p.size() % 4)
            p.push_back(0);
        Put32(body, type);
        Put32(body, uint32_t(8 + p.size()));
        PutBytes(body, p);
        // Feeds the header's record total.
        ++count;
    }
    static Bytes Ints(const std::vector<int> &v)
    {
        Bytes b;
        for (int x : v)
            Put32(b, uint32_t(x));
        return b;
    }
    // The same 0x00BBGGRR swap as WmfWriter::Colour, as one value.
    static uint32_t Ref(uint32_t rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }
    // index is the handle table slot that receives the object; style 0 is solid.
    void SolidBrush(int index, uint32_t rgb) { Record(39, Ints({index, 0, int(Ref(rgb)), 0})); }
    void NullPen(int index) { Record(38, Ints({index, 5, 0, 0, 0})); }
    void Pen(int index, int width, uint32_t rgb) { Record(38, Ints({index, 0, width, 0, int(Ref(rgb))})); }
    void Select(uint32_t index) { Record(37, Ints({int(index)})); }
    // Unlike WMF, the box is in natural order: left, top, right, bottom.
    void Rectangle(int l, int t, int r, int b) { Record(43, Ints({l, t, r, b})); }
    void Ellipse(int l, int t, int r, int b) { Record(42, Ints({l, t, r, b})); }

    // Frame in 0.01 mm; the reference device is 96 dpi (3780 pixels per metre).
    Bytes Finish(int frameRight, int frameBottom, int frameLeft = 0, int frameTop = 0) const
    {
        Bytes records = body;
        // Appends the 20-byte end-of-file record: no palette entries, offset 16, and the record
        // size repeated last.
        Put32(records, 14);
        Put32(records, 20);
        Put32(records, 0);
        Put32(records, 16);
        Put32(records, 20);
        Bytes b;
        Put32(b, 1);
        // Header record type 1 of 88 bytes; the bounds 0, 0, 100, 100 come first, then the frame.
        Put32(b, 88);
        for (int v : {0, 0, 100, 100, frameLeft, frameTop, frameRight, frameBottom})
            Put32(b, uint32_t(v));
        Put32(b, 0x464D4520u);
        Put32(b, 0x10000);
        // Total bytes: header plus records, including the end record.
        Put32(b, uint32_t(88 + records.size()));
        // The drawing records plus the header and the end record.
        Put32(b, uint32_t(count + 2));
        // 16 handle slots, a reserved 0, then no description (length and offset 0) and no palette
        // entries.
        Put16(b, 16);
        Put16(b, 0);
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, 0);
        // 3780 x 3780 pixels over 1000 x 1000 mm is 3.78 pixels per millimetre, which is 96 dpi.
        for (int v : {3780, 3780, 1000, 1000}) // pixels and millimetres of the reference device
            Put32(b, uint32_t(v));
        PutBytes(b, records);
        return b;
    }
};
