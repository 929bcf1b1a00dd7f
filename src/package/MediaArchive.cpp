// Copying payload slices out of the media archive, into a file or into memory.
#include "ScreenSaverFile.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An open read-only archive descriptor with its length; closed when it goes out of scope.
class ArchiveFile {
public:
    // Only a regular file is an archive: anything else could block the open or the reads.
    explicit ArchiveFile(const std::string &path) : fd_(OpenRegularFile(path))
    {
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0)
            throw ArchiveError("cannot open media archive " + path + ": " + std::strerror(errno));
        length_ = st.st_size;
    }
    ~ArchiveFile() { ::close(fd_); }
    ArchiveFile(const ArchiveFile &) = delete;
    ArchiveFile &operator=(const ArchiveFile &) = delete;

    int fd() const { return fd_; }
    // A slice is readable only when it lies wholly inside the archive.
    bool holds(int32_t offset, int32_t size) const
    {
        return offset >= 0 && size >= 0 && int64_t(offset) + int64_t(size) <= length_;
    }

private:
    int fd_;
    int64_t length_ = 0;
};

bool isSafeEntryName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

std::string TScreenSaverFile::ExtractToFile(const std::string &archivePath,
                                            const std::string &destPath, int32_t offset,
                                            int32_t size)
{
    ArchiveFile archive(archivePath);
    // Replace, never append to or write through, whatever stands at the destination.
    ::unlink(destPath.c_str());
    const int out =
        ::open(destPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0)
        throw ArchiveError("cannot create " + destPath + ": " + std::strerror(errno));
    bool ok = archive.holds(offset, size) && CopyFileSlice(archive.fd(), out, offset, size);
    ok = ::close(out) == 0 && ok;
    return ok ? destPath : std::string();
}

bool TScreenSaverFile::ExtractToMemory(const std::string &archivePath, std::vector<uint8_t> &memory,
                                       int32_t offset, int32_t size)
{
    ArchiveFile archive(archivePath);
    memory.clear();
    if (!archive.holds(offset, size))
        return false;
    memory.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < memory.size()) {
        const ssize_t n = ::pread(archive.fd(), memory.data() + done, memory.size() - done,
                                  static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            memory.clear();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string TScreenSaverFile::ExtractEntryToFolder(const std::string &archivePath,
                                                   const std::string &folder,
                                                   const std::string &entryName, int32_t offset,
                                                   int32_t size)
{
    if (!isSafeEntryName(entryName))
        return {};
    return ExtractToFile(archivePath, folder + "/" + entryName, offset, size);
}
