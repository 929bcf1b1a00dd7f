#include "UninstallFlow.h"

#include "platform/UninstallSteps.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

#ifdef _WIN32
constexpr const char *kSeparators = "\\/:";
#else
constexpr const char *kSeparators = "/";
#endif

// Position of the extension's "." in path's file name, or npos when the name has none.
size_t extensionDot(const std::string &path)
{
    const size_t sep = path.find_last_of(kSeparators);
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return std::string::npos;
    return dot;
}

std::string fileError(const char *operation, const std::string &path, int err)
{
    return std::string("Cannot ") + operation + " \"" + path + "\": " + std::strerror(err);
}

// Reads the uninstall log line by line. Lines end in CR LF; a bare LF is accepted too, and the
// last line may lack its end.
class LogReader {
public:
    explicit LogReader(FILE *file) : file_(file) {}
    ~LogReader()
    {
        std::free(buffer_);
        std::fclose(file_);
    }
    LogReader(const LogReader &) = delete;
    LogReader &operator=(const LogReader &) = delete;

    // The next line, or nothing at the end of the log or on a read error (see error()).
    std::optional<std::string> next()
    {
        errno = 0;
        const ssize_t n = ::getline(&buffer_, &capacity_, file_);
        if (n < 0) {
            if (std::ferror(file_))
                error_ = errno ? errno : EIO;
            return std::nullopt;
        }
        std::string line(buffer_, static_cast<size_t>(n));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

    int error() const { return error_; }

private:
    FILE *file_;
    char *buffer_ = nullptr;
    size_t capacity_ = 0;
    int error_ = 0;
};

// Deletes what the log lists, strictly in its order. Entries that cannot be removed are
// skipped; only a log that cannot be opened or read gives an error message.
std::optional<std::string> removeLoggedEntries(const std::string &logPath)
{
    FILE *file = std::fopen(logPath.c_str(), "rb");
    if (!file)
        return fileError("open", logPath, errno);
    LogReader log(file);
    while (std::optional<std::string> line = log.next()) {
        if (*line == "folder") {
            // The next line names a folder; a marker on the last line is followed by an empty
            // path, which fails to remove like any other.
            const std::optional<std::string> folder = log.next();
            if (!folder && log.error())
                break;
            // rmdir removes only an empty folder, so a folder listed before its files stays.
            ::rmdir(folder.value_or(std::string()).c_str());
        } else {
            ::unlink(line->c_str());
        }
    }
    if (log.error())
        return fileError("read", logPath, log.error());
    return std::nullopt; // the log is closed here, before the caller deletes it
}

} // namespace

std::string UninstallLogPathFor(const std::string &programFile)
{
    const size_t dot = extensionDot(programFile);
    return (dot == std::string::npos ? programFile : programFile.substr(0, dot)) + ".log";
}

std::string UninstallKeyNameFor(const std::string &programFile)
{
    const size_t sep = programFile.find_last_of(kSeparators);
    const size_t dot = extensionDot(programFile);
    const size_t start = sep == std::string::npos ? 0 : sep + 1;
    const size_t end = dot == std::string::npos ? programFile.size() : dot;
    return programFile.substr(start, end - start);
}

UninstallOutcome RunUninstall(const std::string &programFile, UninstallPrompts &prompts)
{
    if (programFile.empty()) {
        // Without the file as started nothing is known to belong to this screensaver; a
        // relative log path would name files in whatever folder is current.
        prompts.ShowError("Cannot tell which program file this screensaver was started as; "
                          "nothing was removed.");
        return UninstallOutcome::Failed;
    }
    if (!prompts.ConfirmUninstall())
        return UninstallOutcome::Declined;

    const std::string logPath = UninstallLogPathFor(programFile);
    if (const std::optional<std::string> error = removeLoggedEntries(logPath)) {
        prompts.ShowError(*error);
        return UninstallOutcome::Failed;
    }
    ::unlink(logPath.c_str());

    if (const std::string error = ScheduleSelfDeletion(programFile); !error.empty()) {
        prompts.ShowError(error);
        return UninstallOutcome::Failed;
    }
    RemoveInstalledEntry(UninstallKeyNameFor(programFile));
    prompts.ShowSuccess();
    return UninstallOutcome::Uninstalled;
}
