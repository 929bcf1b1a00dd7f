/*
 * Builds a small Flash movie from a design: the stage RECT, frame rate and frame count, an
 * optional FileAttributes for version 8 and above, the background colour, then one DefineShape per
 * shape with id i + 1. Each frame places every shape at depth i + 1, at a position interpolated
 * between its start and end, and adds the optional actions before ShowFrame. The body is built
 * first so its length is known for the header, then it is written as is or zlib-compressed after
 * the 8-byte header.
 */
#include "SwfWriter.h"
#include "SwfFormat.h"

#include <stdexcept>
#include <zlib.h>

namespace {

// Twips per pixel; every coordinate in the movie is in twips.
constexpr int32_t kTwips = 20;

std::vector<uint8_t> defineShape(uint16_t id, const SwfShape &shape)
{
    swf::Writer w;
    w.u16(id);
    const int32_t wt = shape.Width * kTwips, ht = shape.Height * kTwips;
    // Shape bounds start at its own origin; where it is drawn comes from the PlaceObject2 matrix.
    swf::Rect(w, 0, wt, 0, ht);
    w.u8(1);    // one fill style
    w.u8(0x00); // solid
    w.u8(uint8_t(shape.Rgb >> 16));
    w.u8(uint8_t(shape.Rgb >> 8));
    w.u8(uint8_t(shape.Rgb));
    w.u8(0);    // no line styles
    w.ubits(1, 4); // fill bits
    w.ubits(0, 4); // line bits
    // Style change: move to (0, 0) with fill style 1.
    w.ubits(0, 1);
    w.ubits(0, 1); // new styles
    w.ubits(0, 1); // line style
    w.ubits(1, 1); // fill style 1
    w.ubits(0, 1); // fill style 0
    w.ubits(1, 1); // move to
    // The move uses 1-bit coordinates, both 0.
    w.ubits(1, 5);
    w.sbits(0, 1);
    w.sbits(0, 1);
    w.ubits(1, 1); // fill style 1 = 1
    // Four straight edges around the rectangle, each vertical or horizontal.
    const auto edge = [&](bool vertical, int32_t delta) {
        // The 4-bit field holds n - 2, so n is at least 2; a 40-pixel edge (800 twips) needs 11
        // bits, stored as 9.
        const int n = std::max(2, swf::SignedBits(delta));
        w.ubits(1, 1); // edge
        w.ubits(1, 1); // straight
        w.ubits(uint32_t(n - 2), 4);
        w.ubits(0, 1); // not general
        w.ubits(vertical ? 1 : 0, 1);
        w.sbits(delta, n);
    };
    // The four edges end back at the origin, closing the rectangle.
    edge(false, wt);
    edge(true, ht);
    edge(false, -wt);
    edge(true, -ht);
    w.ubits(0, 6); // end of shape
    w.flushBits();
    return w.bytes;
}

std::vector<uint8_t> placeObject(uint16_t depth, uint16_t id, bool first, int32_t x, int32_t y)
{
    swf::Writer w;
    // 0x06 sets matrix and character to place a new object; 0x05 sets matrix and move to shift the
    // one already at that depth.
    w.u8(first ? 0x06 : 0x05); // matrix + character, or matrix + move
    w.u16(depth);
    if (first)
        w.u16(id);
    w.ubits(0, 1); // no scale
    w.ubits(0, 1); // no rotation
    const int n = swf::SignedBitsFor({x, y});
    w.ubits(uint32_t(n), 5);
    w.sbits(x, n);
    w.sbits(y, n);
    w.flushBits();
    return w.bytes;
}

int32_t lerp(int32_t a, int32_t b, int frame, int frames)
{
    // Integer steps truncate: 0 to 100 over 24 frames puts frame 12 at 100 × 12 / 23 = 52; a
    // single frame stays at the start.
    return frames <= 1 ? a : a + int32_t(int64_t(b - a) * frame / (frames - 1));
}

} // namespace

std::vector<uint8_t> WriteSwf(const SwfMovieDesign &movie)
{
    swf::Writer body;
    swf::Rect(body, 0, movie.Width * kTwips, 0, movie.Height * kTwips);
    // The frame rate is 8.8 fixed point: fraction 0, then the whole number.
    body.u8(0);
    body.u8(movie.FrameRate);
    // DeclaredFrames lets the header claim a frame count other than the frames written.
    body.u16(uint16_t(movie.DeclaredFrames >= 0 ? movie.DeclaredFrames : movie.Frames));
    if (movie.Version >= 8)
        body.tag(swf::TagFileAttributes,
                 {uint8_t(movie.ActionScript3 ? swf::kFileAttrActionScript3 : 0), 0, 0, 0});
    body.tag(swf::TagSetBackgroundColor, {uint8_t(movie.BackgroundRgb >> 16),
                                          uint8_t(movie.BackgroundRgb >> 8),
                                          uint8_t(movie.BackgroundRgb)});
    for (size_t i = 0; i < movie.Shapes.size(); ++i)
        body.tag(swf::TagDefineShape, defineShape(uint16_t(i + 1), movie.Shapes[i]));
    for (int f = 0; f < movie.Frames; ++f) {
        for (size_t i = 0; i < movie.Shapes.size(); ++i) {
            const SwfShape &s = movie.Shapes[i];
            body.tag(swf::TagPlaceObject2,
                     placeObject(uint16_t(i + 1), uint16_t(i + 1), f == 0,
                                 lerp(s.FromX, s.ToX, f, movie.Frames) * kTwips,
                                 lerp(s.FromY, s.ToY, f, movie.Frames) * kTwips));
        }
        if (f == 0 && !movie.FirstFrameActions.empty()) {
            std::vector<uint8_t> actions = movie.FirstFrameActions;
            actions.push_back(swf::ActionEnd);
            body.tag(swf::TagDoAction, actions);
        }
        if (movie.StopAtEnd && f == movie.Frames - 1)
            body.tag(swf::TagDoAction, {swf::ActionStop, swf::ActionEnd});
        body.tag(swf::TagShowFrame, {});
    }
    body.tag(swf::TagEnd, {});

    swf::Writer out;
    out.u8(movie.Compressed ? 'C' : 'F');
    out.u8('W');
    out.u8('S');
    out.u8(movie.Version);
    // The length field is the uncompressed size, even when the body is compressed.
    out.u32(uint32_t(8 + body.bytes.size()));
    if (!movie.Compressed) {
        out.append(body.bytes);
        return out.bytes;
    }
    // compressBound sizes the buffer for the worst case; compress2 then sets packedSize to the
    // real size.
    uLongf packedSize = compressBound(uLong(body.bytes.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, body.bytes.data(), uLong(body.bytes.size()), 9) != Z_OK)
        throw std::runtime_error("cannot compress the movie");
    packed.resize(packedSize);
    out.append(packed);
    return out.bytes;
}
