#pragma once
// Writing a file that is somebody's only copy: its owner, group, mode and hard links stay as they
// are, a failure leaves the old bytes, and a file changed by another program can be told apart
// from the one that was read. POSIX, no Qt.
#include <cstddef>
#include <cstdint>
#include <string>

// What identifies one version of a file: another file renamed over it changes device or inode,
// a write in place changes size or modification time.
struct FileIdentity {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = -1;
    int64_t ModifiedSeconds = 0;
    int64_t ModifiedNanoseconds = 0;
    bool Exists = false;

    bool operator==(const FileIdentity &) const = default;
};

// The identity of an open descriptor, or of a path (symbolic links followed); Exists is false
// when it cannot be read.
FileIdentity IdentityOf(int fd);
FileIdentity IdentityOf(const std::string &path);

// Whether this process may write the file at path: the system allows it and the file has a
// write permission bit (a file made read-only stays so even for root). The error number
// otherwise.
int WriteRefusal(const std::string &path);

// How SaveFileContents wrote the file.
enum class SaveMethod {
    Failed,
    Replaced, // a new file beside it, renamed over it in one step
    InPlace,  // the same file overwritten, its old bytes written back on failure
};

struct SaveResult {
    SaveMethod Method = SaveMethod::Failed;
    // Empty on success; otherwise names the file and the system's reason.
    std::string Error;
    int ErrorCode = 0; // the system's error number

    bool ok() const { return Method != SaveMethod::Failed; }
};

// Writes data as the new content of path (a symbolic link is followed, so the link stays a
// link). Refused when the file may not be written by this process, or has no write permission
// bit at all (so that a file made read-only stays so even for root). The new content is written
// beside the file and renamed over it when the folder can be written, the file has one link and
// no extended attributes, and its owner, group and mode can be given to the new file; otherwise
// the file is overwritten in place, with its old bytes kept in memory and written back when
// writing fails.
SaveResult SaveFileContents(const std::string &path, const uint8_t *data, size_t size);
