#pragma once
// A read-only view of part of a regular file, mapped rather than copied: pages are read as they
// are used and the kernel can drop them again, so a payload of any size never has to fit in
// memory. Free of Qt.
#include <cstddef>
#include <cstdint>
#include <string>

class TFileSlice {
public:
    TFileSlice() = default;
    ~TFileSlice();
    TFileSlice(const TFileSlice &) = delete;
    TFileSlice &operator=(const TFileSlice &) = delete;

    // Maps size bytes at offset of the regular file path (opened without blocking). False, with
    // nothing mapped, when the file is not a regular file or the slice does not lie wholly in it.
    // A size of 0 maps nothing and succeeds.
    bool Map(const std::string &path, int64_t offset, int64_t size);

    const uint8_t *data() const { return data_; }
    size_t size() const { return size_; }

private:
    void Unmap();

    void *base_ = nullptr;
    size_t length_ = 0;
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
};
