#pragma once
// Windows metafiles (WMF, with or without the placeable header, and EMF) played into a display
// list: every record is interpreted against the device context state it changes (objects,
// mapping, transforms, paths, clipping, save/restore), and what it draws comes out as shapes,
// texts and bitmaps in the output picture's pixel coordinates. Free of Qt, so that the parser
// can be fuzzed on its own; MetafileRenderer replays the list onto a QPainter.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace metafile {

struct TPoint {
    double x = 0, y = 0;
};

enum class TPenStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Null };
enum class TLineCap : uint8_t { Round, Square, Flat };
enum class TLineJoin : uint8_t { Round, Bevel, Miter };

struct TPen {
    TPenStyle style = TPenStyle::Solid;
    double width = 1;     // output pixels; at least 1
    uint32_t color = 0xFF000000u; // 0xAARRGGBB
    TLineCap cap = TLineCap::Round;
    TLineJoin join = TLineJoin::Round;
};

enum class TBrushStyle : uint8_t { Null, Solid, Hatch, Pattern };

struct TBrush {
    TBrushStyle style = TBrushStyle::Solid;
    uint32_t color = 0xFFFFFFFFu;
    int hatch = 0;        // HS_HORIZONTAL 0 .. HS_DIAGCROSS 5
    int bitmap = -1;      // Pattern: index into TPicture::bitmaps
    // Pattern: how a pattern pixel maps to output pixels (the brush is not scaled by GDI, so
    // this is 1:1 unless the picture was scaled to fit the size limit).
    double patternScale = 1;
};

struct TShape {
    std::vector<std::vector<TPoint>> contours;
    bool closed = true;   // polygons; false for lines, arcs and polylines (never filled)
    bool winding = false; // fill rule: false = alternate, true = winding
    TPen pen;
    TBrush brush;
    bool opaqueBackground = false; // hatch gaps and dashes' gaps take backgroundColor
    uint32_t backgroundColor = 0xFFFFFFFFu;
};

struct TFont {
    double height = 16;   // em height in output pixels
    double width = 0;     // average character width in output pixels; 0 = natural
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int charset = 0;
    std::string face;     // UTF-8
};

// Text alignment as GDI's TA_ flags: the reference point is the left, centre or right and the
// top, baseline or bottom of the text.
enum class THAlign : uint8_t { Left, Center, Right };
enum class TVAlign : uint8_t { Top, Baseline, Bottom };

struct TText {
    TPoint origin;                // reference point, output pixels
    std::u16string text;
    std::vector<double> advances; // per character, output pixels along the baseline; may be empty
    TFont font;
    double angle = 0;             // degrees, counter-clockwise on screen
    uint32_t color = 0xFF000000u;
    bool opaqueBackground = false;
    uint32_t backgroundColor = 0xFFFFFFFFu;
    THAlign hAlign = THAlign::Left;
    TVAlign vAlign = TVAlign::Top;
    bool hasOpaqueRect = false;   // ETO_OPAQUE: fill rect with backgroundColor first
    bool hasClipRect = false;     // ETO_CLIPPED: clip the text to rect
    TPoint rect[4];               // that rectangle's corners, output pixels
};

// Where a bitmap's pixels live in the metafile: the BITMAPINFO and the bits, copied.
struct TBitmapData {
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
    bool paletteIndices = false; // DIB_PAL_COLORS
    bool alpha = false;          // 32-bit pixels carry (premultiplied) alpha
};

struct TImage {
    int bitmap = -1;          // index into TPicture::bitmaps
    // The source rectangle in the bitmap, top-down rows (already turned for bottom-up DIB
    // coordinates where the record counts rows from the bottom), and where its corners land:
    // topLeft, topRight, bottomLeft (a parallelogram; mirrored or rotated as the mapping says).
    double srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    bool srcFromBottom = false; // srcY counts rows from the bottom of the bitmap
    TPoint topLeft, topRight, bottomLeft;
    uint32_t rop = 0x00CC0020; // SRCCOPY
    double opacity = 1;        // AlphaBlend's constant alpha
    bool transparentKey = false; // TransparentBlt: pixels of keyColor are left out
    uint32_t keyColor = 0;
};

// The clip rectangle in output pixels; `on` false means no clipping.
struct TClip {
    bool on = false;
    double left = 0, top = 0, right = 0, bottom = 0;
};

using TCommand = std::variant<TShape, TText, TImage, TClip>;

struct TPicture {
    int width = 0;   // natural size in pixels (at 96 dpi)
    int height = 0;
    bool enhanced = false; // EMF (else WMF)
    std::vector<TCommand> commands;
    std::vector<TBitmapData> bitmaps;
    size_t recordsRead = 0;
    bool truncated = false; // ended before the end-of-file record, or hit a limit
    bool overLimit = false; // hit one of the limits below: too much work to show
};

// Limits that keep any input cheap: the parser stops (keeping what it has, and marking the
// picture overLimit) when it reaches one.
inline constexpr size_t kMaxRecords = 1'000'000;
inline constexpr size_t kMaxCommands = 200'000;
inline constexpr size_t kMaxPoints = 4'000'000;   // summed over all shapes
inline constexpr size_t kMaxTextChars = 1'000'000; // summed over all texts
inline constexpr int kMaxEdge = 4096;             // larger natural sizes are scaled down to this

// Parses WMF (placeable or not) or EMF data. False when the data is neither or its header is
// unusable (no size); a body that breaks off or misbehaves still gives the part before it.
bool ParseMetafile(const uint8_t *data, size_t size, TPicture *out);

// Converts Windows-1252 text to UTF-16.
std::u16string FromWindows1252(const uint8_t *text, size_t length);

} // namespace metafile
