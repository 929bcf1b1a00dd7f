/*
 * Maps a byte range of a regular file read-only with mmap and hands out a pointer and size for
 * exactly that range. Map always calls Unmap first, and the destructor calls it too, so one object
 * holds at most one mapping. The page-aligned span that was really mapped (base_, length_) is kept
 * apart from the requested bytes (data_, size_).
 */
#include "FileSlice.h"

#include "FileSystem.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

TFileSlice::~TFileSlice()
{
    Unmap();
}

void TFileSlice::Unmap()
{
    // The unmap uses the page-aligned span, not data_ and size_, which may start partway into the
    // first page.
    if (base_)
        ::munmap(base_, length_);
    base_ = nullptr;
    length_ = 0;
    data_ = nullptr;
    size_ = 0;
}

bool TFileSlice::Map(const std::string &path, int64_t offset, int64_t size)
{
    Unmap();
    if (offset < 0 || size < 0)
        return false;
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && offset <= st.st_size && size <= st.st_size - offset;
    if (ok && size > 0) {
        // mmap wants a page-aligned offset: map from the page that holds the first byte.
        const int64_t page = ::sysconf(_SC_PAGESIZE);
        // Example: offset 5000 with 4096-byte pages gives start 4096, length_ = 904 + size and
        // data_ = base + 904.
        const int64_t start = offset - offset % page;
        length_ = size_t(offset - start + size);
        void *base = ::mmap(nullptr, length_, PROT_READ, MAP_PRIVATE, fd, start);
        ok = base != MAP_FAILED;
        if (ok) {
            base_ = base;
            ::madvise(base_, length_, MADV_SEQUENTIAL);
            data_ = static_cast<const uint8_t *>(base_) + (offset - start);
            size_ = size_t(size);
        } else {
            length_ = 0;
        }
    }
    ::close(fd);
    return ok;
}
