#pragma once
// Device-independent bitmaps, as .bmp/.dib/.rle files hold them and as metafiles embed them:
// 1, 2, 4, 8, 16, 24 and 32 bits per pixel, uncompressed, RLE4, RLE8 and bit fields, with the
// core (OS/2) and the info headers up to version 5. Free of Qt.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TDibImage {
    int width = 0;
    int height = 0;
    // Top-down rows of 0xAARRGGBB; alpha is 0xFF unless hasAlpha.
    std::vector<uint32_t> pixels;
    bool hasAlpha = false;
    // The bitmap's own row order: source rectangles in DIB coordinates count rows from the
    // bottom for bottom-up bitmaps.
    bool bottomUp = true;
};

struct TDibOptions {
    int64_t maxPixels = 0;     // refused above this many pixels, before allocating; 0 = the default
    bool alphaFrom32 = false;  // 32-bit BI_RGB bitmaps carry alpha (AlphaBlend sources)
    bool paletteIndices = false; // the colour table holds 16-bit palette indices (DIB_PAL_COLORS)
    // When both are set, the bitmap is decoded smaller by the largest whole factor (k x k pixels
    // averaged into one) that keeps it at least this size; the memory budget then applies to
    // the smaller size.
    int atLeastWidth = 0, atLeastHeight = 0;
};

struct TDibInfo {
    int width = 0;
    int height = 0; // always positive
    bool bottomUp = true;
    int bitCount = 0;
    uint32_t compression = 0;
    size_t headerSize = 0;
    size_t infoSize = 0; // header, masks and colour table: where the bits of a packed DIB start
};

// Reads a BITMAPINFO (header, masks, colour table) without decoding any pixel.
bool ReadDibInfo(const uint8_t *info, size_t infoSize, TDibInfo *out,
                 bool paletteIndices = false);

// Decodes a bitmap whose BITMAPINFO and pixel bits lie apart (as metafile records store them).
// Missing rows at the end (truncated bits) are left black; no rows at all fails.
bool DecodeDib(const uint8_t *info, size_t infoSize, const uint8_t *bits, size_t bitsSize,
               const TDibOptions &options, TDibImage *out);

// A packed DIB: the BITMAPINFO directly followed by the bits.
bool DecodePackedDib(const uint8_t *data, size_t size, const TDibOptions &options,
                     TDibImage *out);

// A bitmap file: BITMAPFILEHEADER ("BM") first, or a packed DIB without it.
bool DecodeBmpFile(const uint8_t *data, size_t size, const TDibOptions &options, TDibImage *out);
