#pragma once
// Which transition style is which: every style 1..127 names a family and its parameters.
#include <array>
#include <cstdint>

enum class TFamily : uint8_t {
    Instant, // style 0: the new picture at once
    Reveal,  // the new picture appears in place where an order value is below the progress
    Move,    // pictures slide: slide in, uncover, push, split
    Zoom,    // a picture scales in or out, or stretches from an edge
    Blend,   // cross-fade and fades through a colour
    Mosaic,  // blocks grow on the old picture and shrink on the new one
};

// What decides the order in which a Reveal uncovers pixels.
enum class TRevealOrder : uint8_t {
    Linear,       // along a direction: a = angle step (0 left..right, 1 right..left, 2 top..bottom,
                  // 3 bottom..top, 4..7 diagonals from top-left, top-right, bottom-left,
                  // bottom-right)
    Doors,        // a: 0 opens from the vertical centre line, 1 from the horizontal one,
                  // 2 closes towards the vertical centre line, 3 towards the horizontal one
    Blinds,       // a: 0 horizontal bands, 1 vertical bands; b: band count
    DiagonalBlinds, // a: 0 falling, 1 rising stripes; b: stripe count
    Checker,      // a: 0 cells wipe across, 1 down; b: cells along the longer edge
    Dissolve,     // b: block edge in pixels
    Shape,        // a: shape (0 rectangle, 1 diamond, 2 circle, 3 cross); b: origin (0 centre,
                  // 1..4 corners TL, TR, BL, BR); c: 0 expands, 1 shrinks
    Clock,        // a: start (0 twelve, 1 three, 2 six, 3 nine o'clock); b: 0 clockwise,
                  // 1 counter-clockwise; c: blades (1, 2 or 4)
    Fan,          // a: pivot (0 top, 1 bottom, 2 left, 3 right edge centre); b: 0 one sweep,
                  // 1 two halves from the middle
    Spiral,       // a: 0 inwards, 1 outwards; b: cells along the longer edge
    Strips,       // a: 0 from top, 1 bottom, 2 left, 3 right; b: strip count (random starts)
    Dots,         // a: 0 circles, 1 diamonds; b: cells along the longer edge
    SoftWipe,     // a: as Linear 0..3; a wide soft edge
};

enum class TMoveKind : uint8_t {
    SlideIn, // a: from edge/corner (0 left, 1 right, 2 top, 3 bottom, 4 TL, 5 TR, 6 BL, 7 BR)
    Uncover, // a: the old picture leaves towards edge 0..3 (left, right, top, bottom)
    Push,    // a: the new picture enters from edge 0..3 and pushes the old one out
    Split,   // a: 0 old halves slide apart left/right, 1 up/down
    Comb,    // a: 0 rows come alternately from left and right, 1 columns from top and bottom;
             // b: tooth count
};

enum class TZoomKind : uint8_t {
    ZoomIn,  // the new picture grows from an origin (a: 0 centre, 1..4 corners TL, TR, BL, BR)
    ZoomOut, // the old picture shrinks into an origin, uncovering the new one
    Stretch, // the new picture stretches in from an edge (a: 0 left, 1 right, 2 top, 3 bottom)
    Squeeze, // the new picture stretches in from edge a while the old one is squeezed away
};

enum class TBlendKind : uint8_t { CrossFade, ThroughBlack, ThroughWhite };

struct TTransitionInfo {
    TFamily family;
    uint8_t kind; // TRevealOrder, TMoveKind, TZoomKind or TBlendKind; for Mosaic unused
    int16_t a, b, c;
    const char *name;
};

inline constexpr int kTransitionCount = 128; // styles 0..127

// The table entry of a style in 0..127.
const TTransitionInfo &TransitionInfo(int normalizedStyle);

// Only the low 8 bits of a style count; 0..127 stand for themselves and 128..254 repeat
// 1..127, 255 being 1 again, so every value is a defined effect.
int NormalizeStyle(int style);
