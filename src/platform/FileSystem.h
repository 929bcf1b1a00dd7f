#pragma once
// File-system services used by the package library and start-up (POSIX, no Qt).
#include <cstddef>
#include <cstdint>
#include <string>

// True when a search for name finds at least one entry; folders count and wildcard characters
// (*, ? and [...]) act as wildcards. The empty name finds nothing.
bool PathExists(const std::string &name);

// Opens path read-only without blocking and keeps it only when it is a regular file: a FIFO,
// device or socket named by a package could block the open or the reads for good. Returns the
// descriptor (blocking again, close-on-exec; the caller closes it), or -1. Every reader of media
// files opens them through this; a back end that takes a path can be handed "/dev/fd/N".
int OpenRegularFile(const std::string &path);

// Writes data to a new file beside path and renames it over path, keeping path's permissions.
// path's symbolic link, if it is one, is followed so that the link stays a link.
// False, with path untouched, when any step fails.
bool ReplaceFileContents(const std::string &path, const uint8_t *data, size_t size);

// Copies size bytes from offset of the open descriptor in to the open descriptor out.
// False when fewer bytes could be copied.
bool CopyFileSlice(int in, int out, int64_t offset, int64_t size);

// The absolute path of the program file as it was started (argv[0]), searched in PATH when it
// holds no slash; symbolic links are not followed, so a link named after a screensaver is that
// screensaver's program file.
std::string ProgramFilePath(const char *argv0);
