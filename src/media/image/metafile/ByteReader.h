#pragma once
// Bounds-checked little-endian reads from a byte range. A read past the end gives 0 and marks
// the reader as failed, so parsers can read a whole structure and check once.
#include <cstddef>
#include <cstdint>
#include <cstring>

class TByteReader {
public:
    TByteReader(const uint8_t *data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t size() const { return size_; }
    bool ok() const { return ok_; }
    bool Has(size_t offset, size_t length) const
    {
        return offset <= size_ && length <= size_ - offset;
    }
    const uint8_t *At(size_t offset) const { return offset <= size_ ? data_ + offset : nullptr; }

    uint8_t U8(size_t at) { return Has(at, 1) ? data_[at] : Fail(); }
    uint16_t U16(size_t at)
    {
        return Has(at, 2) ? uint16_t(data_[at] | data_[at + 1] << 8) : Fail();
    }
    int16_t I16(size_t at) { return int16_t(U16(at)); }
    uint32_t U32(size_t at)
    {
        if (!Has(at, 4))
            return Fail();
        return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8 | uint32_t(data_[at + 2]) << 16 |
               uint32_t(data_[at + 3]) << 24;
    }
    int32_t I32(size_t at) { return int32_t(U32(at)); }
    float F32(size_t at)
    {
        const uint32_t bits = U32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

private:
    uint8_t Fail()
    {
        ok_ = false;
        return 0;
    }

    const uint8_t *data_;
    size_t size_;
    bool ok_ = true;
};
