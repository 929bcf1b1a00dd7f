#include "FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <glob.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

bool PathExists(const std::string &name)
{
    if (name.empty())
        return false;
    // Only * and ? are wildcards: brackets (as in "Night [HD]") and backslashes (as in the
    // names packages store) are escaped so that glob takes them literally.
    std::string pattern;
    pattern.reserve(name.size() * 2);
    for (const char c : name) {
        if (c == '[' || c == ']' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    glob_t found{};
    const int rc = glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found);
    const bool exists = rc == 0 && found.gl_pathc > 0;
    globfree(&found);
    return exists;
}

int OpenRegularFile(const std::string &path)
{
    if (path.empty())
        return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL; // for the caller's message: not a file that can be read as data
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

bool writeAll(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool CopyFileSlice(int in, int out, int64_t offset, int64_t size)
{
    off_t from = offset;
    int64_t left = size;
    // copy_file_range lets the kernel move the bytes without a trip through user space.
    while (left > 0) {
        const ssize_t n = ::copy_file_range(in, &from, out, nullptr, static_cast<size_t>(left), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        left -= n;
    }
    if (left == 0)
        return true;
    // Fallback for file systems without copy_file_range, or after it stopped early.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(left, 1 << 20)));
    while (left > 0) {
        const ssize_t n = ::pread(in, buffer.data(), static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size()))), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !writeAll(out, buffer.data(), static_cast<size_t>(n)))
            return false;
        from += n;
        left -= n;
    }
    return true;
}

namespace {

// An existing file at path, made absolute without following links; empty otherwise.
std::string existingAbsolute(const fs::path &path)
{
    const fs::path absolute = fs::absolute(path).lexically_normal();
    struct stat st {};
    if (::lstat(absolute.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return {};
    return absolute.string();
}

} // namespace

std::string StartedProgramFile(const char *argv0)
{
    return ProgramFileFrom(reinterpret_cast<const char *>(::getauxval(AT_EXECFN)), argv0);
}

std::string ProgramFileFrom(const char *execFn, const char *argv0)
{
    // The path the kernel was asked to run, whatever argv[0] says: a host may pass any name.
    // A descriptor path (fexecve) names no file beside which the package could lie.
    if (execFn && *execFn && std::strncmp(execFn, "/dev/fd/", 8) != 0 &&
        std::strncmp(execFn, "/proc/", 6) != 0) {
        if (std::string found = existingAbsolute(execFn); !found.empty())
            return found;
    }
    const std::string given = argv0 ? argv0 : "";
    if (given.find('/') != std::string::npos)
        return existingAbsolute(given);
    if (given.empty())
        return {};
    const char *pathEnv = std::getenv("PATH");
    std::string dirs = pathEnv ? pathEnv : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty PATH entry means the current folder.
        fs::path dir = end > start ? fs::path(dirs.substr(start, end - start)) : fs::path(".");
        const fs::path candidate = dir / given;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return fs::absolute(candidate).lexically_normal().string();
        start = end + 1;
    }
    return {};
}

std::string ProgramFilePath(const char *argv0)
{
    if (std::string started = StartedProgramFile(argv0); !started.empty())
        return started;
    // Not found by name: fall back to what the kernel knows.
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0 ? argv0 : "");
}
