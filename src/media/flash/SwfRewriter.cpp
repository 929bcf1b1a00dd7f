/*
 * Checks a Flash movie's header and body, then writes an uncompressed FWS copy with reporting
 * actions added. A CWS body is inflated to exactly the declared size, after that size has been
 * checked against the cap, and LZMA movies are returned unchanged after a header check. A first
 * pass checks every tag length, finds the ActionScript 3 flag and picks the report mode from it
 * and the version. A second pass copies the tags and puts a DoAction tag before frame ends, as the
 * AVM1 helpers below build them. The output's length field is filled in last.
 */
#include "SwfRewriter.h"
#include "SwfFormat.h"

#include <string>
#include <zlib.h>

namespace {

// Callers must ensure the bytes exist; the little-endian value is built low byte first.
uint32_t le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

// Inflates exactly want bytes, or fails; never allocates more than want.
SwfError inflateBody(const uint8_t *data, size_t size, size_t want, std::vector<uint8_t> &out)
{
    // The buffer is sized to want before inflating, and avail_out limits inflate to it, so a
    // stream that inflates to more than declared cannot grow memory.
    out.assign(want, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return SwfError::BadCompression;
    z.next_in = const_cast<uint8_t *>(data);
    z.avail_in = uInt(std::min<size_t>(size, UINT32_MAX));
    z.next_out = out.data();
    z.avail_out = uInt(want);
    // One Z_FINISH call is enough because the whole output buffer is given at once; bytes past
    // want in the stream are ignored.
    const int rc = inflate(&z, Z_FINISH);
    const size_t got = want - z.avail_out;
    inflateEnd(&z);
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
        return SwfError::BadCompression;
    // A short result is Truncated when the stream ended early or all input was used, and
    // BadCompression otherwise.
    if (got < want)
        return rc == Z_STREAM_END ? SwfError::Truncated
                                  : (z.avail_in == 0 ? SwfError::Truncated : SwfError::BadCompression);
    return SwfError::None;
}

// ---- AVM1 bytecode ----

void pushString(swf::Writer &w, const std::string &s)
{
    // Push record: a 16-bit length covering the type byte, the string and its NUL (size + 2, so
    // "n" gives 3), then type 0 for a string.
    w.u8(swf::ActionPush);
    w.u16(uint16_t(s.size() + 2));
    w.u8(0); // string
    w.cstring(s);
}

void pushInt(swf::Writer &w, int32_t v)
{
    w.u8(swf::ActionPush);
    // Length 5 is the type byte plus the 4-byte integer.
    w.u16(5);
    w.u8(7); // integer
    w.u32(uint32_t(v));
}

void pushNull(swf::Writer &w)
{
    w.u8(swf::ActionPush);
    // Length 1: only the type byte, 2 for null.
    w.u16(1);
    w.u8(2);
}

void op(swf::Writer &w, uint8_t action) { w.u8(action); }

// ExternalInterface.addCallback(name, null, function (params) { body })
void addCallback(swf::Writer &w, const std::string &name, const std::vector<std::string> &params,
                 const std::vector<uint8_t> &body)
{
    w.u8(swf::ActionDefineFunction);
    // The record length covers the name's NUL, the parameter count, each parameter with its NUL
    // and the code size, but not the body, which follows the record; for {"n"} it is 1 + 2 + 2 + 2
    // = 7.
    size_t recordLength = 1 + 2 + 2; // empty name, parameter count, code size
    for (const auto &p : params)
        recordLength += p.size() + 1;
    w.u16(uint16_t(recordLength));
    w.cstring("");
    w.u16(uint16_t(params.size()));
    for (const auto &p : params)
        w.cstring(p);
    w.u16(uint16_t(body.size()));
    w.append(body);
    // The anonymous function stays on the stack, so with null, the name and the count 3 pushed
    // after it, CallMethod receives the arguments in order; the object is
    // flash.external.ExternalInterface, looked up by GetVariable and two GetMember steps, and the
    // call's result is popped.
    pushNull(w);
    pushString(w, name);
    pushInt(w, 3);
    pushString(w, "flash");
    op(w, swf::ActionGetVariable);
    pushString(w, "external");
    op(w, swf::ActionGetMember);
    pushString(w, "ExternalInterface");
    op(w, swf::ActionGetMember);
    pushString(w, "addCallback");
    op(w, swf::ActionCallMethod);
    op(w, swf::ActionPop);
}

std::vector<uint8_t> externalInterfaceActions()
{
    swf::Writer frame; // return _level0._currentframe
    pushString(frame, "_level0");
    op(frame, swf::ActionGetVariable);
    pushString(frame, "_currentframe");
    op(frame, swf::ActionGetMember);
    op(frame, swf::ActionReturn);

    swf::Writer jump; // _level0.gotoAndStop(n)
    // Argument n, an argument count of 1, the object _level0 and the method name are pushed in the
    // order CallMethod pops them.
    pushString(jump, "n");
    op(jump, swf::ActionGetVariable);
    pushInt(jump, 1);
    pushString(jump, "_level0");
    op(jump, swf::ActionGetVariable);
    pushString(jump, "gotoAndStop");
    op(jump, swf::ActionCallMethod);
    op(jump, swf::ActionPop);

    swf::Writer w;
    addCallback(w, kSwfFrameCallback, {}, frame.bytes);
    addCallback(w, kSwfGotoCallback, {"n"}, jump.bytes);
    // ActionEnd closes the DoAction body that holds both definitions.
    op(w, swf::ActionEnd);
    return w.bytes;
}

std::vector<uint8_t> traceActions(uint32_t frame)
{
    swf::Writer w;
    // For frame 3 the traced text is "sspframe 3".
    pushString(w, kSwfTracePrefix + std::to_string(frame));
    op(w, swf::ActionTrace);
    op(w, swf::ActionEnd);
    return w.bytes;
}

} // namespace

const char *SwfErrorText(SwfError error)
{
    switch (error) {
    case SwfError::None: return "no error";
    case SwfError::NotSwf: return "not a Flash movie";
    case SwfError::TooLarge: return "the movie is too large";
    case SwfError::BadCompression: return "the movie's compressed data is broken";
    case SwfError::Truncated: return "the movie is cut short";
    }
    return "unknown error";
}

SwfError RewriteSwf(const uint8_t *data, size_t size, SwfMovie &movie, size_t maxBytes)
{
    // On failure Bytes stays empty, though header fields read so far, such as Version, remain set.
    movie = SwfMovie{};
    if (size < 8 || data[1] != 'W' || data[2] != 'S' ||
        (data[0] != 'F' && data[0] != 'C' && data[0] != 'Z') || data[3] == 0)
        return SwfError::NotSwf;
    movie.Version = data[3];
    const size_t declared = le32(data + 4);
    // The declared length counts the 8-byte header plus the uncompressed body, so checking it here
    // bounds the allocation for inflating.
    if (declared > maxBytes)
        return SwfError::TooLarge;
    // The body must hold at least one RECT byte plus the frame rate and frame count.
    if (declared < 8 + 1 + 4)
        return SwfError::NotSwf;

    // The uncompressed body (everything after the 8-byte header).
    std::vector<uint8_t> inflated;
    const uint8_t *body = nullptr;
    size_t bodySize = declared - 8;
    if (data[0] == 'F') {
        // Bytes past the declared length are ignored.
        if (size < declared)
            return SwfError::Truncated;
        body = data + 8;
    } else if (data[0] == 'C') {
        if (const SwfError e = inflateBody(data + 8, size - 8, bodySize, inflated); e != SwfError::None)
            return e;
        body = inflated.data();
    } else {
        // LZMA: Ruffle reads it as it is; only the header is checked here, and play time tells
        // the frame.
        if (size < 8 + 4 + 5)
            return SwfError::Truncated;
        movie.Bytes.assign(data, data + size);
        movie.Report = SwfFrameReport::PlayTime;
        return SwfError::None;
    }

    // Stage rectangle, frame rate, frame count.
    const int nbits = body[0] >> 3;
    // The RECT takes 5 + 4 × nbits bits rounded up to bytes; for nbits 15 that is 65 bits, so 9
    // bytes.
    const size_t rectBytes = (5 + 4 * size_t(nbits) + 7) / 8;
    if (bodySize < rectBytes + 4)
        return SwfError::Truncated;
    {
        size_t bit = 5;
        const auto field = [&]() {
            int64_t v = 0;
            for (int i = 0; i < nbits; ++i, ++bit)
                v = v << 1 | ((body[bit / 8] >> (7 - bit % 8)) & 1);
            // Sign extension: with nbits 3 the raw value 7 (111) becomes -1.
            if (nbits > 0 && (v >> (nbits - 1)) & 1)
                v -= int64_t(1) << nbits;
            return v;
        };
        const int64_t xmin = field(), xmax = field(), ymin = field(), ymax = field();
        // Twips to pixels: 0 to 6400 gives 320; a negative extent is clamped to 0.
        movie.Width = int32_t(std::clamp<int64_t>((xmax - xmin) / 20, 0, INT32_MAX));
        movie.Height = int32_t(std::clamp<int64_t>((ymax - ymin) / 20, 0, INT32_MAX));
    }
    // 8.8 fixed point, fraction byte first: 0x80 then 0x18 gives 24.5.
    movie.FrameRate = body[rectBytes + 1] + body[rectBytes] / 256.0;
    movie.FrameCount = le16(body + rectBytes + 2);
    const size_t tagsStart = rectBytes + 4;

    // First pass: the ActionScript version, and every tag's length checked.
    size_t pos = tagsStart;
    bool sawEnd = false;
    bool firstTag = true;
    // The scan stops at the first End tag; anything after it is left out of the output, since
    // tagsEnd marks where copying stops.
    while (pos < bodySize) {
        if (bodySize - pos < 2)
            return SwfError::Truncated;
        const uint16_t header = le16(body + pos);
        const uint16_t code = header >> 6;
        size_t length = header & 0x3F;
        size_t headerSize = 2;
        if (length == 0x3F) {
            if (bodySize - pos < 6)
                return SwfError::Truncated;
            length = le32(body + pos + 2);
            headerSize = 6;
        }
        // Written as a subtraction so a huge 32-bit length cannot overflow; the earlier checks
        // keep pos + headerSize within bodySize.
        if (length > bodySize - pos - headerSize)
            return SwfError::Truncated;
        // The flag counts only when FileAttributes is the first tag and the version is 9 or above.
        if (firstTag && code == swf::TagFileAttributes && length >= 1 && movie.Version >= 9)
            movie.ActionScript3 = body[pos + headerSize] & swf::kFileAttrActionScript3;
        firstTag = false;
        pos += headerSize + length;
        if (code == swf::TagEnd) {
            sawEnd = true;
            break;
        }
    }
    const size_t tagsEnd = pos;

    // ActionScript 3 or versions 1 to 3 use play time, 8 and above ExternalInterface, 4 to 7
    // Trace.
    if (movie.ActionScript3 || movie.Version < 4)
        movie.Report = SwfFrameReport::PlayTime;
    else if (movie.Version >= 8)
        movie.Report = SwfFrameReport::ExternalInterface;
    else
        movie.Report = SwfFrameReport::Trace;

    // Second pass: copy the tags, adding the reporting actions.
    swf::Writer out;
    out.u8('F');
    out.u8('W');
    out.u8('S');
    out.u8(movie.Version);
    out.u32(0); // length, filled in below
    // The RECT, frame rate and frame count are copied unchanged.
    out.bytes.insert(out.bytes.end(), body, body + tagsStart);
    uint32_t frame = 0;
    bool callbacksAdded = false;
    // Runs before a frame's ShowFrame is copied, so each trace lands in the frame it names; the
    // callbacks are added only once, in the first frame.
    const auto beforeFrameEnd = [&]() {
        ++frame;
        // Frame numbers beyond 16 bits do not exist; a flood of ShowFrame tags adds nothing more.
        if (movie.Report == SwfFrameReport::Trace && frame <= 0xFFFF)
            out.tag(swf::TagDoAction, traceActions(frame));
        else if (movie.Report == SwfFrameReport::ExternalInterface && !callbacksAdded) {
            out.tag(swf::TagDoAction, externalInterfaceActions());
            callbacksAdded = true;
        }
    };
    pos = tagsStart;
    while (pos < tagsEnd) {
        const uint16_t header = le16(body + pos);
        const uint16_t code = header >> 6;
        size_t length = header & 0x3F;
        size_t headerSize = 2;
        if (length == 0x3F) {
            length = le32(body + pos + 2);
            headerSize = 6;
        }
        // A movie with no ShowFrame still gets its reporting actions before End; the End tag
        // itself is written once, after the loop.
        if (code == swf::TagShowFrame || (code == swf::TagEnd && frame == 0))
            beforeFrameEnd();
        if (code != swf::TagEnd)
            out.bytes.insert(out.bytes.end(), body + pos, body + pos + headerSize + length);
        pos += headerSize + length;
    }
    // Covers a movie with neither ShowFrame nor End.
    if (!sawEnd && frame == 0)
        beforeFrameEnd();
    out.tag(swf::TagEnd, {});
    // The length is the whole output, header included, written little-endian into bytes 4 to 7.
    const uint32_t total = uint32_t(out.bytes.size());
    for (int i = 0; i < 4; ++i)
        out.bytes[4 + i] = uint8_t(total >> (8 * i));
    movie.Bytes = std::move(out.bytes);
    return SwfError::None;
}
