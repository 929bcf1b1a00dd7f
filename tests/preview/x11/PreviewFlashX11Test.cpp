// The real program previews a Flash movie on disk inside another program's window, through the
// same Flash control as the show. Starts the web engine (seconds): one test.
#include "HostWindow.h"
#include "common/SwfFixtures.h"
#include "common/TempDir.h"
#include "package/ScreenSaverFile.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/wait.h>

namespace {

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// Left edge of the red square in a grab, or -1.
int redLeft(const QImage &image)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (isRed(image.pixel(x, y)))
                return x;
    return -1;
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

TEST(PreviewFlash, MovieOnDiskPlaysInsideTheWindow)
{
    TempDir dir;
    WriteBytes(dir.file("movie.swf"), MovingSquareSwf({8, 36, true}));
    TMulitFile package;
    package.PreviewEnabled = true;
    package.PreviewOffset = -1;
    package.PreviewFile = dir.file("movie.swf");
    WriteBytes(dir.file("Saver.ssp"), package.Serialize());
    std::filesystem::create_symlink(SCREENSAVER_BIN, dir.file("Saver"));

    XClient x;
    HostWindow host(320, 240, 0x00FF00);
    ASSERT_TRUE(host.ok());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(dir.file("Saver").c_str(), dir.file("Saver").c_str(), "/p",
                std::to_string(host.id()).c_str(), nullptr);
        ::_exit(127);
    }
    int first = -1;
    EXPECT_TRUE(waitUntil([&] { return (first = redLeft(x.grab(host.id()))) >= 0; }, 30000))
        << "the movie never showed inside the window";
    int later = -1;
    EXPECT_TRUE(waitUntil([&] { return (later = redLeft(x.grab(host.id()))) > first + 20; }, 4000))
        << "the square stood at " << first << " and then at " << later;
    x.grab(host.id()).save(QString::fromStdString(::testing::TempDir() + "preview-flash.png"));
    EXPECT_EQ(x.children(host.id()).size(), 1u);

    x.unmap(host.id());
    const auto begin = std::chrono::steady_clock::now();
    int status = 0;
    EXPECT_TRUE(waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000));
    std::printf("ended %d ms after the parent was unmapped, web engine included\n",
                int(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - begin)
                        .count()));
    EXPECT_TRUE(WIFEXITED(status));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, WNOHANG);
}

} // namespace
