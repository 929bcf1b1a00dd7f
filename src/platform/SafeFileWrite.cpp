#include "SafeFileWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

FileIdentity identityFrom(const struct stat &st)
{
    FileIdentity id;
    id.Device = uint64_t(st.st_dev);
    id.Inode = uint64_t(st.st_ino);
    id.Size = int64_t(st.st_size);
    id.ModifiedSeconds = int64_t(st.st_mtim.tv_sec);
    id.ModifiedNanoseconds = int64_t(st.st_mtim.tv_nsec);
    id.Exists = true;
    return id;
}

SaveResult failed(const std::string &path, int err)
{
    return {SaveMethod::Failed, "Cannot write \"" + path + "\": " + std::strerror(err), err};
}

bool writeAllAt(int fd, const uint8_t *data, size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        at += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, std::vector<uint8_t> &out, size_t expected)
{
    out.assign(expected, 0);
    size_t done = 0;
    while (done < expected) {
        const ssize_t n = ::pread(fd, out.data() + done, expected - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += size_t(n);
    }
    out.resize(done);
    // A file that grew since it was measured is read to its end.
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, off_t(out.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.insert(out.end(), chunk, chunk + n);
    }
}

enum class ReplaceOutcome { Done, UseInPlace, Failed };

// A new file beside target with its owner, group and mode, renamed over it. Permission
// problems (owner or group that cannot be given, a folder that refuses the rename) ask for the
// in-place write instead; other failures (a full disk) are reported.
ReplaceOutcome replaceBeside(const std::string &target, const struct stat &old, const uint8_t *data,
                             size_t size, int &err)
{
    std::string tmp = target + ".XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return err == EACCES || err == EPERM ? ReplaceOutcome::UseInPlace : ReplaceOutcome::Failed;
    }
    const auto abandon = [&](ReplaceOutcome outcome) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return outcome;
    };
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0) {
        err = errno;
        return abandon(ReplaceOutcome::Failed);
    }
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        err = errno;
        return abandon(ReplaceOutcome::UseInPlace);
    }
    // After fchown, which clears set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        err = errno;
        return abandon(ReplaceOutcome::UseInPlace);
    }
    if (!writeAllAt(fd, data, size, 0) || ::fsync(fd) != 0) {
        err = errno;
        return abandon(ReplaceOutcome::Failed);
    }
    if (::close(fd) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return ReplaceOutcome::Failed;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return err == EACCES || err == EPERM ? ReplaceOutcome::UseInPlace : ReplaceOutcome::Failed;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(fs::path(target).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return ReplaceOutcome::Done;
}

// Overwrites target itself, so that its inode, links, owner and mode stay; the old bytes are
// written back when anything fails.
SaveResult writeInPlace(const std::string &target, const struct stat &old, const uint8_t *data,
                        size_t size)
{
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return failed(target, errno);
    std::vector<uint8_t> backup;
    if (!readAll(fd, backup, size_t(old.st_size))) {
        const int err = errno;
        ::close(fd);
        return failed(target, err);
    }
    if (writeAllAt(fd, data, size, 0) && ::ftruncate(fd, off_t(size)) == 0 && ::fsync(fd) == 0) {
        if (::close(fd) != 0)
            return failed(target, errno);
        return {SaveMethod::InPlace, {}, 0};
    }
    const int err = errno;
    // Best effort: the old bytes fitted before, so they fit again.
    writeAllAt(fd, backup.data(), backup.size(), 0);
    (void)!::ftruncate(fd, off_t(backup.size()));
    ::fsync(fd);
    ::close(fd);
    return failed(target, err);
}

} // namespace

FileIdentity IdentityOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? identityFrom(st) : FileIdentity{};
}

FileIdentity IdentityOf(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? identityFrom(st) : FileIdentity{};
}

int WriteRefusal(const std::string &path)
{
    if (::access(path.c_str(), W_OK) != 0)
        return errno;
    // A file with no write bit is left alone even by a process the permissions do not stop.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? EACCES : 0;
}

SaveResult SaveFileContents(const std::string &path, const uint8_t *data, size_t size)
{
    std::error_code ec;
    fs::path resolved = fs::canonical(path, ec);
    const std::string target = ec ? path : resolved.string();
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0)
        return failed(path, errno);
    if (!S_ISREG(old.st_mode))
        return failed(path, EINVAL);
    // Asked at save time: the file may have been made read-only since it was opened.
    if (const int refusal = WriteRefusal(target))
        return failed(path, refusal);

    const std::string folder = fs::path(target).parent_path().string();
    // Extended attributes (access lists, labels, the user's own) would not move to a new file.
    const bool hasAttributes = ::listxattr(target.c_str(), nullptr, 0) > 0;
    if (old.st_nlink == 1 && !hasAttributes &&
        ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0) {
        int err = 0;
        switch (replaceBeside(target, old, data, size, err)) {
        case ReplaceOutcome::Done:
            return {SaveMethod::Replaced, {}, 0};
        case ReplaceOutcome::Failed:
            return failed(path, err);
        case ReplaceOutcome::UseInPlace:
            break;
        }
    }
    return writeInPlace(target, old, data, size);
}
