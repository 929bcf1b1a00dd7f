#pragma once
// File-system services used by the package library and start-up (POSIX, no Qt).
#include <cstddef>
#include <cstdint>
#include <string>

// True when a search for name finds at least one entry; folders count, * and ? act as wildcards
// and every other character (brackets and backslashes too) stands for itself. The empty name
// finds nothing.
bool PathExists(const std::string &name);

// Opens path read-only without blocking and keeps it only when it is a regular file: a FIFO,
// device or socket named by a package could block the open or the reads for good. Returns the
// descriptor (blocking again, close-on-exec; the caller closes it), or -1. Every reader of media
// files opens them through this; a back end that takes a path can be handed "/dev/fd/N".
int OpenRegularFile(const std::string &path);

// Copies size bytes from offset of the open descriptor in to the open descriptor out.
// False when fewer bytes could be copied.
bool CopyFileSlice(int in, int out, int64_t offset, int64_t size);

// The absolute path of the program file as it was started: the path the kernel was asked to run
// (the auxiliary vector's AT_EXECFN), else argv[0], searched in PATH when it holds no slash.
// Symbolic links are not followed, so a link named after a screensaver is that screensaver's
// program file. Empty when none of these names an existing file.
std::string StartedProgramFile(const char *argv0);
// The same rule with the kernel's path given (execFn may be null).
std::string ProgramFileFrom(const char *execFn, const char *argv0);
// StartedProgramFile, or the running binary itself when that is empty. Never for deleting.
std::string ProgramFilePath(const char *argv0);
