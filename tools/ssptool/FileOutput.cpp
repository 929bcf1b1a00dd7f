/*
 * Reads files whole and stages outputs so that a final name receives a file only once it is
 * complete. Each output is written to a mkstemp file beside its final name and is recorded in
 * staged_ as soon as that file exists. One file is written through fd_ and current_ by BeginFile,
 * then Append or AppendFileContents, then FinishFile; AddBytes and AddCopy run that same sequence.
 * Commit renames the staged files in order and drops each one from staged_, and the destructor
 * unlinks whatever is still listed, so an exception before or during Commit removes the unfinished
 * files.
 */
#include "FileOutput.h"
#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string reason() { return std::strerror(errno); }

mode_t currentUmask()
{
    // umask can only be read by replacing it, so it is set to 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

void writeAll(int fd, const uint8_t *data, size_t size, const fs::path &what)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A write interrupted by a signal is retried; a short write advances data and loops for
        // the rest.
        if (n < 0 && errno == EINTR)
            continue;
        // A zero count is also treated as a failure, so the loop cannot spin without progress.
        if (n <= 0)
            throw ToolError("cannot write " + what.string() + ": " + reason());
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// The mode a new output gets: that of the file it replaces, else the usual mode of a new file.
unsigned modeFor(const fs::path &finalPath, unsigned fresh)
{
    struct stat st {};
    // lstat does not follow a link, so a link at the final name gets the fresh mode; only a
    // regular file passes on its permission bits, including setuid, setgid and sticky.
    if (::lstat(finalPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    // For example, fresh 0666 with umask 022 gives 0644.
    return fresh & ~currentUmask();
}

} // namespace

std::vector<uint8_t> ReadWholeFile(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ToolError("cannot open " + path.string() + ": " + reason());
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The message is taken before close, which may change errno.
            const std::string why = reason();
            ::close(fd);
            throw ToolError("cannot read " + path.string() + ": " + why);
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

StagedOutputs::~StagedOutputs()
{
    if (fd_ >= 0)
        ::close(fd_);
    // After Commit, only entries whose rename did not happen remain here, so committed outputs are
    // never unlinked.
    for (const Staged &s : staged_)
        ::unlink(s.temp.c_str());
}

int StagedOutputs::createTemp(const fs::path &finalPath, std::string &tempName)
{
    // A hidden name beside the final one, so the rename stays within one file system.
    tempName = (finalPath.parent_path() / ("." + finalPath.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the XXXXXX in tempName's buffer in place, so tempName ends up holding the
    // real name.
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        throw ToolError("cannot create a file in " + finalPath.parent_path().string() + ": " +
                        reason());
    // Recorded at once, so that any later failure still leaves this file for the destructor to
    // remove.
    staged_.push_back({tempName, finalPath});
    return fd;
}

void StagedOutputs::finishFd(int fd, const fs::path &finalPath, unsigned mode)
{
    bool ok = ::fchmod(fd, mode) == 0;
    // Each step runs even when an earlier one failed, so the descriptor is always closed; fsync
    // puts the content on disk before Commit's rename can expose it.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        throw ToolError("cannot write " + finalPath.string() + ": " + reason());
}

void StagedOutputs::AddBytes(const fs::path &finalPath, const uint8_t *data, size_t size)
{
    BeginFile(finalPath);
    Append(data, size);
    FinishFile();
}

void StagedOutputs::BeginFile(const fs::path &finalPath)
{
    std::string temp;
    // Expects no file in progress, because fd_ is simply overwritten.
    fd_ = createTemp(finalPath, temp);
    current_ = finalPath;
    written_ = 0;
}

void StagedOutputs::Append(const uint8_t *data, size_t size)
{
    writeAll(fd_, data, size, current_);
    written_ += size;
}

void StagedOutputs::AppendFileContents(const fs::path &source, uint64_t size)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw ToolError("cannot open " + source.string() + ": " + reason());
    std::vector<uint8_t> buffer(1 << 20);
    uint64_t left = size;
    while (left > 0) {
        // Each read takes at most 1 MiB and never goes past size, so a longer source contributes
        // only its first size bytes.
        const ssize_t n = ::read(in, buffer.data(), std::min<uint64_t>(left, buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        // Reaching end of file before size bytes is an error, just as a failed read is.
        if (n <= 0) {
            ::close(in);
            throw ToolError("cannot read " + source.string() +
                            (n == 0 ? std::string(": it became shorter while being packed")
                                    : ": " + reason()));
        }
        // If Append fails, the input descriptor is closed before the error is passed on.
        try {
            Append(buffer.data(), static_cast<size_t>(n));
        } catch (...) {
            ::close(in);
            throw;
        }
        left -= static_cast<uint64_t>(n);
    }
    ::close(in);
}

void StagedOutputs::FinishFile()
{
    const int fd = fd_;
    // fd_ is cleared first because finishFd closes the descriptor even when it throws, and the
    // destructor must not close it again.
    fd_ = -1;
    finishFd(fd, current_, modeFor(current_, 0666));
}

void StagedOutputs::AddCopy(const fs::path &finalPath, const fs::path &source)
{
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0)
        throw ToolError("cannot open " + source.string() + ": " + reason());
    BeginFile(finalPath);
    AppendFileContents(source, static_cast<uint64_t>(st.st_size));
    const int fd = fd_;
    fd_ = -1;
    // stat followed links, so the size and mode are those of the file source leads to; the mask
    // keeps only the rwx bits and drops setuid, setgid and sticky.
    finishFd(fd, finalPath, st.st_mode & 0777);
}

bool StagedOutputs::AddSymlink(const fs::path &finalPath, const fs::path &target)
{
    // mkstemp reserves a unique name; the link takes its place.
    std::string temp;
    const int fd = createTemp(finalPath, temp);
    ::close(fd);
    ::unlink(temp.c_str());
    if (::symlink(target.c_str(), temp.c_str()) != 0) {
        // Removes the entry that createTemp recorded, whose file is already unlinked, so nothing
        // stays staged.
        staged_.pop_back();
        return false;
    }
    return true;
}

void StagedOutputs::Commit()
{
    // A folder in the way would stop the renames part-way; find it before the first one.
    for (const Staged &s : staged_) {
        struct stat st {};
        if (::lstat(s.final.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            throw ToolError("cannot replace " + s.final.string() + ": it is a folder");
    }
    for (auto it = staged_.begin(); it != staged_.end();) {
        // rename replaces a file or link standing at the final name, never what a link points to.
        if (::rename(it->temp.c_str(), it->final.c_str()) != 0)
            throw ToolError("cannot replace " + it->final.string() + ": " + reason());
        // Each renamed entry leaves the list at once, so if a later rename throws, the destructor
        // removes only the files still waiting.
        it = staged_.erase(it);
    }
}
