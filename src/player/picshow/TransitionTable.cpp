/*
 * Maps each transition style number to the family and parameters that drive it. A constexpr array
 * of kTransitionCount entries, indexed by style, is filled through one short helper per family.
 * Each helper stores the family, its kind enum narrowed to a byte, up to three int16 parameters
 * and a display name. NormalizeStyle folds any int into a table index, and TransitionInfo runs it
 * before indexing, so every int a caller passes lands on an entry. The table has static storage
 * and is never written, so the references handed out stay valid for the whole run.
 */
#include "player/picshow/TransitionTable.h"

#include <cstddef>

namespace {

using F = TFamily;
using R = TRevealOrder;
using M = TMoveKind;
using Z = TZoomKind;
using B = TBlendKind;

// Builds a Reveal entry: the order enum goes into kind, and a, b, c keep the per-order meaning
// listed in TRevealOrder. The same slot therefore means different things per order: b is a band
// count for Blinds but an origin corner for Shape. Values are narrowed to int16_t; every argument
// in the table is at most 32.
constexpr TTransitionInfo Rv(R order, int a, int b, int c, const char *name)
{
    return {F::Reveal, uint8_t(order), int16_t(a), int16_t(b), int16_t(c), name};
}
// Builds a Move entry; c is always 0 for Move, and b is non-zero only for Comb, where it is the
// tooth count.
constexpr TTransitionInfo Mv(M kind, int a, int b, const char *name)
{
    return {F::Move, uint8_t(kind), int16_t(a), int16_t(b), 0, name};
}
// Builds a Zoom entry with only a set: the origin (0 centre, 1..4 corners) for ZoomIn and ZoomOut,
// or the edge (0..3) for Stretch and Squeeze; b and c stay 0.
constexpr TTransitionInfo Zm(Z kind, int a, const char *name)
{
    return {F::Zoom, uint8_t(kind), int16_t(a), 0, 0, name};
}
// Builds a Blend entry; the blend kind alone selects the effect, so all three parameters are 0.
constexpr TTransitionInfo Bl(B kind, const char *name)
{
    return {F::Blend, uint8_t(kind), 0, 0, 0, name};
}
// Builds a Mosaic entry: kind is left 0 because the family has a single variant, and the block
// size goes into a; the table uses 16, 32 and 64.
constexpr TTransitionInfo Mo(int block, const char *name)
{
    return {F::Mosaic, 0, int16_t(block), 0, 0, name};
}

// Style number = index. Keep the groups together; the contact sheet shows them in this order.
constexpr std::array<TTransitionInfo, kTransitionCount> kTable = {{
    {F::Instant, 0, 0, 0, 0, "At once"},
    // 1-8 wipes
    Rv(R::Linear, 0, 0, 0, "Wipe from left"),
    Rv(R::Linear, 1, 0, 0, "Wipe from right"),
    Rv(R::Linear, 2, 0, 0, "Wipe from top"),
    Rv(R::Linear, 3, 0, 0, "Wipe from bottom"),
    Rv(R::Linear, 4, 0, 0, "Diagonal wipe from top left"),
    Rv(R::Linear, 5, 0, 0, "Diagonal wipe from top right"),
    Rv(R::Linear, 6, 0, 0, "Diagonal wipe from bottom left"),
    Rv(R::Linear, 7, 0, 0, "Diagonal wipe from bottom right"),
    // 9-16 slides
    Mv(M::SlideIn, 0, 0, "Slide in from left"),
    Mv(M::SlideIn, 1, 0, "Slide in from right"),
    Mv(M::SlideIn, 2, 0, "Slide in from top"),
    Mv(M::SlideIn, 3, 0, "Slide in from bottom"),
    Mv(M::SlideIn, 4, 0, "Slide in from top left"),
    Mv(M::SlideIn, 5, 0, "Slide in from top right"),
    Mv(M::SlideIn, 6, 0, "Slide in from bottom left"),
    Mv(M::SlideIn, 7, 0, "Slide in from bottom right"),
    // 17-20 uncover
    Mv(M::Uncover, 0, 0, "Uncover to left"),
    Mv(M::Uncover, 1, 0, "Uncover to right"),
    Mv(M::Uncover, 2, 0, "Uncover to top"),
    Mv(M::Uncover, 3, 0, "Uncover to bottom"),
    // 21-24 push
    Mv(M::Push, 0, 0, "Push from left"),
    Mv(M::Push, 1, 0, "Push from right"),
    Mv(M::Push, 2, 0, "Push from top"),
    Mv(M::Push, 3, 0, "Push from bottom"),
    // 25-30 barn doors
    Rv(R::Doors, 0, 0, 0, "Barn doors open sideways"),
    Rv(R::Doors, 1, 0, 0, "Barn doors open up and down"),
    Rv(R::Doors, 2, 0, 0, "Barn doors close sideways"),
    Rv(R::Doors, 3, 0, 0, "Barn doors close up and down"),
    Mv(M::Split, 0, 0, "Split apart sideways"),
    Mv(M::Split, 1, 0, "Split apart up and down"),
    // 31-42 blinds
    Rv(R::Blinds, 0, 4, 0, "Horizontal blinds, 4 bands"),
    Rv(R::Blinds, 0, 6, 0, "Horizontal blinds, 6 bands"),
    Rv(R::Blinds, 0, 8, 0, "Horizontal blinds, 8 bands"),
    Rv(R::Blinds, 0, 12, 0, "Horizontal blinds, 12 bands"),
    Rv(R::Blinds, 0, 16, 0, "Horizontal blinds, 16 bands"),
    Rv(R::Blinds, 0, 32, 0, "Horizontal blinds, 32 bands"),
    Rv(R::Blinds, 1, 4, 0, "Vertical blinds, 4 bands"),
    Rv(R::Blinds, 1, 6, 0, "Vertical blinds, 6 bands"),
    Rv(R::Blinds, 1, 8, 0, "Vertical blinds, 8 bands"),
    Rv(R::Blinds, 1, 12, 0, "Vertical blinds, 12 bands"),
    Rv(R::Blinds, 1, 16, 0, "Vertical blinds, 16 bands"),
    Rv(R::Blinds, 1, 32, 0, "Vertical blinds, 32 bands"),
    // 43-44 diagonal stripes
    Rv(R::DiagonalBlinds, 0, 12, 0, "Diagonal stripes, falling"),
    Rv(R::DiagonalBlinds, 1, 12, 0, "Diagonal stripes, rising"),
    // 45-50 checkerboards
    Rv(R::Checker, 0, 8, 0, "Checkerboard across, large cells"),
    Rv(R::Checker, 0, 12, 0, "Checkerboard across, medium cells"),
    Rv(R::Checker, 0, 16, 0, "Checkerboard across, small cells"),
    Rv(R::Checker, 1, 8, 0, "Checkerboard down, large cells"),
    Rv(R::Checker, 1, 12, 0, "Checkerboard down, medium cells"),
    Rv(R::Checker, 1, 16, 0, "Checkerboard down, small cells"),
    // 51-56 dissolves
    Rv(R::Dissolve, 0, 1, 0, "Dissolve, pixels"),
    Rv(R::Dissolve, 0, 2, 0, "Dissolve, 2-pixel blocks"),
    Rv(R::Dissolve, 0, 4, 0, "Dissolve, 4-pixel blocks"),
    Rv(R::Dissolve, 0, 8, 0, "Dissolve, 8-pixel blocks"),
    Rv(R::Dissolve, 0, 16, 0, "Dissolve, 16-pixel blocks"),
    Rv(R::Dissolve, 0, 32, 0, "Dissolve, 32-pixel blocks"),
    // 57-64 shapes from and to the centre
    Rv(R::Shape, 0, 0, 0, "Rectangle out from the centre"),
    Rv(R::Shape, 1, 0, 0, "Diamond out from the centre"),
    Rv(R::Shape, 2, 0, 0, "Circle out from the centre"),
    Rv(R::Shape, 3, 0, 0, "Cross out from the centre"),
    Rv(R::Shape, 0, 0, 1, "Rectangle in to the centre"),
    Rv(R::Shape, 1, 0, 1, "Diamond in to the centre"),
    Rv(R::Shape, 2, 0, 1, "Circle in to the centre"),
    Rv(R::Shape, 3, 0, 1, "Cross in to the centre"),
    // 65-80 shapes from and to the corners
    Rv(R::Shape, 2, 1, 0, "Circle out from top left"),
    Rv(R::Shape, 2, 2, 0, "Circle out from top right"),
    Rv(R::Shape, 2, 3, 0, "Circle out from bottom left"),
    Rv(R::Shape, 2, 4, 0, "Circle out from bottom right"),
    Rv(R::Shape, 0, 1, 0, "Box out from top left"),
    Rv(R::Shape, 0, 2, 0, "Box out from top right"),
    Rv(R::Shape, 0, 3, 0, "Box out from bottom left"),
    Rv(R::Shape, 0, 4, 0, "Box out from bottom right"),
    Rv(R::Shape, 2, 1, 1, "Circle in to top left"),
    Rv(R::Shape, 2, 2, 1, "Circle in to top right"),
    Rv(R::Shape, 2, 3, 1, "Circle in to bottom left"),
    Rv(R::Shape, 2, 4, 1, "Circle in to bottom right"),
    Rv(R::Shape, 0, 1, 1, "Box in to top left"),
    Rv(R::Shape, 0, 2, 1, "Box in to top right"),
    Rv(R::Shape, 0, 3, 1, "Box in to bottom left"),
    Rv(R::Shape, 0, 4, 1, "Box in to bottom right"),
    // 81-86 clock wipes
    Rv(R::Clock, 0, 0, 1, "Clock wipe from twelve"),
    Rv(R::Clock, 0, 1, 1, "Clock wipe from twelve, counter-clockwise"),
    Rv(R::Clock, 1, 0, 1, "Clock wipe from three"),
    Rv(R::Clock, 3, 0, 1, "Clock wipe from nine"),
    Rv(R::Clock, 0, 0, 2, "Clock wipe, two hands"),
    Rv(R::Clock, 0, 0, 4, "Windmill, four blades"),
    // 87-92 fan wipes
    Rv(R::Fan, 0, 0, 0, "Fan from the top"),
    Rv(R::Fan, 1, 0, 0, "Fan from the bottom"),
    Rv(R::Fan, 2, 0, 0, "Fan from the left"),
    Rv(R::Fan, 3, 0, 0, "Fan from the right"),
    Rv(R::Fan, 0, 1, 0, "Fan opening from the top"),
    Rv(R::Fan, 1, 1, 0, "Fan opening from the bottom"),
    // 93-96 spirals
    Rv(R::Spiral, 0, 8, 0, "Spiral inwards, large cells"),
    Rv(R::Spiral, 0, 16, 0, "Spiral inwards, small cells"),
    Rv(R::Spiral, 1, 8, 0, "Spiral outwards, large cells"),
    Rv(R::Spiral, 1, 16, 0, "Spiral outwards, small cells"),
    // 97-100 strips
    Rv(R::Strips, 0, 24, 0, "Strips from the top"),
    Rv(R::Strips, 1, 24, 0, "Strips from the bottom"),
    Rv(R::Strips, 2, 16, 0, "Strips from the left"),
    Rv(R::Strips, 3, 16, 0, "Strips from the right"),
    // 101-103 patterns and a soft wipe
    Rv(R::Dots, 0, 12, 0, "Growing dots"),
    Rv(R::Dots, 1, 12, 0, "Growing diamonds"),
    Rv(R::SoftWipe, 0, 0, 0, "Soft wipe from left"),
    // 104-113 zooms
    Zm(Z::ZoomIn, 0, "Zoom in from the centre"),
    Zm(Z::ZoomIn, 1, "Zoom in from top left"),
    Zm(Z::ZoomIn, 2, "Zoom in from top right"),
    Zm(Z::ZoomIn, 3, "Zoom in from bottom left"),
    Zm(Z::ZoomIn, 4, "Zoom in from bottom right"),
    Zm(Z::ZoomOut, 0, "Zoom out to the centre"),
    Zm(Z::ZoomOut, 1, "Zoom out to top left"),
    Zm(Z::ZoomOut, 2, "Zoom out to top right"),
    Zm(Z::ZoomOut, 3, "Zoom out to bottom left"),
    Zm(Z::ZoomOut, 4, "Zoom out to bottom right"),
    // 114-119 stretches
    Zm(Z::Stretch, 0, "Stretch from left"),
    Zm(Z::Stretch, 1, "Stretch from right"),
    Zm(Z::Stretch, 2, "Stretch from top"),
    Zm(Z::Stretch, 3, "Stretch from bottom"),
    Zm(Z::Squeeze, 0, "Squeeze to the right"),
    Zm(Z::Squeeze, 2, "Squeeze downwards"),
    // 120-122 blends
    Bl(B::CrossFade, "Cross-fade"),
    Bl(B::ThroughBlack, "Fade through black"),
    Bl(B::ThroughWhite, "Fade through white"),
    // 123-125 mosaics
    Mo(16, "Mosaic, small blocks"),
    Mo(32, "Mosaic, medium blocks"),
    Mo(64, "Mosaic, large blocks"),
    // 126-127 combs
    Mv(M::Comb, 0, 12, "Comb, rows"),
    Mv(M::Comb, 1, 16, "Comb, columns"),
}};

} // namespace

// Returns a reference into the static table. The style is normalized again here, which changes
// nothing for 0..127 since those map to themselves, and lets a raw style such as 300 be passed
// too: its low byte is 44, giving "Diagonal stripes, rising". The cast to size_t relies on
// NormalizeStyle returning only 0..127.
const TTransitionInfo &TransitionInfo(int normalizedStyle)
{
    return kTable[std::size_t(NormalizeStyle(normalizedStyle))];
}

// Maps any int to 0..127 in two steps: keep the low byte, then fold 128..255 back onto 1..127. The
// fold subtracts one before the modulo and adds it back after, so a high byte never yields 0, the
// Instant style.
int NormalizeStyle(int style)
{
    // Masking discards every higher bit, so 0x1005 behaves like 5, and with two's complement a
    // negative style also lands in 0..255 (-1 becomes 255).
    const int low = style & 0xFF;
    // Values 0..127 are valid indices already and are returned unchanged.
    if (low < kTransitionCount)
        return low;
    // Values 128..255 cycle through 1..127 with period 127. For example, 128 gives 127 % 127 + 1 =
    // 1, 200 gives 199 % 127 + 1 = 73, 254 gives 127, and 255 gives 254 % 127 + 1 = 1 again.
    return (low - 1) % (kTransitionCount - 1) + 1;
}
