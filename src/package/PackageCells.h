#pragma once
// The three storage units of a package file: integer cells (complemented little-endian int32),
// string cells (plain byte count, then complemented bytes) and item records built from them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CellReader {
public:
    CellReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    // A read past the end marks the reader as failed and yields 0 or an empty text.
    bool failed() const { return failed_; }
    size_t remaining() const { return size_ - pos_; }

    int32_t integer()
    {
        if (remaining() < 4) {
            fail();
            return 0;
        }
        uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                     uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return static_cast<int32_t>(~v);
    }

    uint8_t byte() { return static_cast<uint8_t>(integer() & 0xFF); }

    // Reads a whole string cell. The text ends at the first decoded zero byte and keeps at most
    // maxLength bytes; the rest of the cell is consumed so that the following cells stay in step.
    std::string text(size_t maxLength)
    {
        if (remaining() < 4) {
            fail();
            return {};
        }
        const uint32_t count = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                               uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        // A negative or oversized count cannot be satisfied by the bytes that are left.
        if (count > remaining()) {
            fail();
            return {};
        }
        std::string out;
        const size_t keep = count < maxLength ? count : maxLength;
        for (size_t i = 0; i < keep; ++i) {
            const char c = static_cast<char>(~data_[pos_ + i]);
            if (c == 0)
                break;
            out.push_back(c);
        }
        pos_ += count;
        return out;
    }

private:
    void fail()
    {
        failed_ = true;
        pos_ = size_;
    }

    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

class CellWriter {
public:
    explicit CellWriter(std::vector<uint8_t> &out) : out_(out) {}

    void integer(int32_t value) { raw(~static_cast<uint32_t>(value)); }
    void byte(uint8_t value) { integer(value); }

    void text(const std::string &value)
    {
        raw(static_cast<uint32_t>(value.size()));
        for (char c : value)
            out_.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(c)));
    }

private:
    void raw(uint32_t v)
    {
        const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        out_.insert(out_.end(), bytes, bytes + 4);
    }

    std::vector<uint8_t> &out_;
};
