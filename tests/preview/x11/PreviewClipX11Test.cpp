// The real program previews a video file on disk inside another program's window, through the
// same media player control as the show.
#include "HostWindow.h"
#include "common/Process.h"
#include "common/TempDir.h"
#include "media/ClipFixtures.h"
#include "package/ScreenSaverFile.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>

namespace {

bool nearColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 48 && std::abs(qGreen(a) - qGreen(b)) <= 48 &&
           std::abs(qBlue(a) - qBlue(b)) <= 48;
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

TEST(PreviewClip, VideoFileOnDiskPlaysInsideTheWindow)
{
    TempDir dir;
    ASSERT_TRUE(MakeClip(dir.file("blue.avi"), "avi", "blue", 4.0, 160, 120));
    TMulitFile package;
    package.PreviewEnabled = true;
    package.PreviewOffset = -1;
    package.PreviewFile = dir.file("blue.avi");
    WriteBytes(dir.file("Saver.ssp"), package.Serialize());
    std::filesystem::create_symlink(SCREENSAVER_BIN, dir.file("Saver"));

    XClient x;
    HostWindow host(200, 150, 0x00FF00);
    ASSERT_TRUE(host.ok());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(dir.file("Saver").c_str(), dir.file("Saver").c_str(), "/p",
                std::to_string(host.id()).c_str(), nullptr);
        ::_exit(127);
    }
    // The clip's picture fills the panel: same aspect as the window.
    const bool playing = waitUntil([&] {
        const QImage shot = x.grab(host.id());
        return !shot.isNull() && nearColour(shot.pixel(100, 75), 0x0000FF) &&
               nearColour(shot.pixel(5, 5), 0x0000FF);
    }, 15000);
    x.grab(host.id()).save(QString::fromStdString(::testing::TempDir() + "preview-clip.png"));
    EXPECT_TRUE(playing);
    EXPECT_EQ(x.children(host.id()).size(), 1u);
    x.unmap(host.id());
    int status = 0;
    EXPECT_TRUE(waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 5000));
    EXPECT_TRUE(WIFEXITED(status));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, WNOHANG);
}

} // namespace
