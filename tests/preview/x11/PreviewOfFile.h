#pragma once
// The real program previewing one media file on disk inside a host window, as the display
// settings start it: a package naming the file as its preview, a link named after it, "/p ID".
#include "common/TempDir.h"
#include "package/ScreenSaverFile.h"

#include <QDeadlineTimer>
#include <QThread>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Polls done() every 20 ms until it holds or ms have passed.
inline bool WaitUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

class PreviewOfFile {
public:
    // Writes the package into dir and starts the preview of file in the window host.
    PreviewOfFile(const TempDir &dir, const std::string &file, uint32_t host)
    {
        TMulitFile package;
        package.PreviewEnabled = true;
        package.PreviewOffset = -1;
        package.PreviewFile = file;
        WriteBytes(dir.file("Saver.ssp"), package.Serialize());
        const std::string program = dir.file("Saver");
        std::filesystem::create_symlink(SCREENSAVER_BIN, program);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(program.c_str(), program.c_str(), "/p", std::to_string(host).c_str(), nullptr);
            ::_exit(127);
        }
    }
    ~PreviewOfFile()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PreviewOfFile(const PreviewOfFile &) = delete;
    PreviewOfFile &operator=(const PreviewOfFile &) = delete;

    // Whether the program ends on its own within ms; status is then its wait status.
    bool EndsWithin(int ms, int &status)
    {
        if (!WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, ms))
            return false;
        pid_ = -1;
        return true;
    }

private:
    pid_t pid_ = -1;
};
