#pragma once
// Small pieces of the SWF file format shared by the movie writer and the rewriter: tag codes,
// AVM1 action codes and a little-endian byte and bit writer. Free of Qt.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <vector>

namespace swf {

enum Tag : uint16_t {
    TagEnd = 0,
    TagShowFrame = 1,
    TagDefineShape = 2,
    TagSetBackgroundColor = 9,
    TagDoAction = 12,
    TagPlaceObject2 = 26,
    TagFileAttributes = 69,
};

enum Action : uint8_t {
    ActionEnd = 0x00,
    ActionStop = 0x07,
    ActionPop = 0x17,
    ActionGetVariable = 0x1C,
    ActionTrace = 0x26,
    ActionReturn = 0x3E,
    ActionGetMember = 0x4E,
    ActionCallMethod = 0x52,
    ActionPush = 0x96,
    ActionDefineFunction = 0x9B,
};

// FileAttributes flag that marks an ActionScript 3 movie.
constexpr uint32_t kFileAttrActionScript3 = 0x08;

// Appends little-endian values, strings and SWF bit fields to a byte vector.
class Writer {
public:
    std::vector<uint8_t> bytes;

    void u8(uint8_t v) { flushBits(); bytes.push_back(v); }
    void u16(uint16_t v) { u8(uint8_t(v)); u8(uint8_t(v >> 8)); }
    void u32(uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); }
    void append(const std::vector<uint8_t> &v) { flushBits(); bytes.insert(bytes.end(), v.begin(), v.end()); }
    void cstring(const std::string &s) { flushBits(); bytes.insert(bytes.end(), s.begin(), s.end()); bytes.push_back(0); }

    // Unsigned and signed bit fields, most significant bit first.
    void ubits(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            bitByte_ = uint8_t(bitByte_ | (((v >> i) & 1u) << (7 - bitCount_)));
            if (++bitCount_ == 8)
                emitBitByte();
        }
    }
    void sbits(int32_t v, int n) { ubits(uint32_t(v), n); }
    void flushBits()
    {
        if (bitCount_ > 0)
            emitBitByte();
    }

    // A tag record: short form up to 62 bytes, long form otherwise.
    void tag(uint16_t code, const std::vector<uint8_t> &body)
    {
        flushBits();
        if (body.size() < 0x3F) {
            u16(uint16_t(code << 6 | body.size()));
        } else {
            u16(uint16_t(code << 6 | 0x3F));
            u32(uint32_t(body.size()));
        }
        append(body);
    }

private:
    void emitBitByte()
    {
        bytes.push_back(bitByte_);
        bitByte_ = 0;
        bitCount_ = 0;
    }
    uint8_t bitByte_ = 0;
    int bitCount_ = 0;
};

// Bits needed to hold v as a signed bit field.
inline int SignedBits(int32_t v)
{
    int n = 1;
    while (n < 32 && (v < -(int64_t(1) << (n - 1)) || v > (int64_t(1) << (n - 1)) - 1))
        ++n;
    return n;
}

// Bits for a RECT or MATRIX field holding all the given values.
inline int SignedBitsFor(std::initializer_list<int32_t> values)
{
    int n = 1;
    for (int32_t v : values)
        n = std::max(n, SignedBits(v));
    return n;
}

inline void Rect(Writer &w, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax)
{
    const int n = SignedBitsFor({xmin, xmax, ymin, ymax});
    w.ubits(uint32_t(n), 5);
    w.sbits(xmin, n);
    w.sbits(xmax, n);
    w.sbits(ymin, n);
    w.sbits(ymax, n);
    w.flushBits();
}

} // namespace swf
