// Flash movies in the real program on an X server: the movie's pixels appear at its display
// rectangle and move, AutoFlip moves the show on, and FlashAllowMouse hands the mouse to the
// movie while keys still end the show. Each test starts the web engine (seconds): keep them few.
#include "common/Colours.h"
#include "../ShowFixture.h"
#include "X11Desktop.h"
#include "common/SwfFixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace {

class FlashShowOnX11 : public ::testing::Test, public ShowFixture {
protected:
    void SetUp() override { ASSERT_TRUE(desktop.ok()); }

    void TearDown() override
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // An image, a 3-second movie of version 8 ending in stop(), and a blue image.
    void writeShow(bool autoFlip, bool allowMouse)
    {
        TMulitFile saved;
        saved.ImageInterval = 1;
        saved.ImageEnlargeFit = true;
        saved.AutoFlip = autoFlip;
        saved.FlashAllowMouse = allowMouse;
        saved.FlashDisplaySize = 0; // Original: 320 x 240, centred
        saved.MediaList.Add() = addArchiveImage(JpegOf(Qt::yellow, 120, 90), "first");
        const auto swf = MovingSquareSwf({8, 36, true});
        TItemRecord &movie = package.MediaList.Add();
        movie.Kind = mkFlash;
        movie.FileName = "movie.swf";
        movie.FileExt = ".swf";
        movie.Offset = int32_t(archive.size());
        movie.Size = int32_t(swf.size());
        movie.Width = 320;
        movie.Height = 240;
        archive.insert(archive.end(), swf.begin(), swf.end());
        WriteBytes(ArchivePath, archive);
        saved.MediaList.Add() = movie;
        saved.MediaList.Add() = addArchiveImage(JpegOf(Qt::blue, 120, 90), "last");
        WriteBytes(dir.file("Show.ssp"), saved.Serialize());
        std::filesystem::create_symlink(SCREENSAVER_BIN, dir.file("Show"));
    }

    void start()
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(dir.file("Show").c_str(), dir.file("Show").c_str(), "/s", nullptr);
            ::_exit(127);
        }
    }

    bool running()
    {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }

    QRect movieRect() const
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return QRect(screen.center().x() - 160 + 1, screen.center().y() - 120 + 1, 320, 240);
    }

    // Waits for the square and checks that it moves; returns where it stood last.
    void expectMovingSquare()
    {
        int first = -1;
        ASSERT_TRUE(WaitFor([&] { return (first = RedSquareLeft(desktop.grab(movieRect()))) >= 0; }, 30000))
            << "the movie never showed inside its display rectangle";
        int later = -1;
        EXPECT_TRUE(WaitFor([&] { return (later = RedSquareLeft(desktop.grab(movieRect()))) > first + 20; }, 4000))
            << "the square stood at " << first << " and then at " << later;
        // Nothing of the movie outside its rectangle.
        const QRect outside(movieRect().left() - 60, movieRect().top(), 50, 240);
        EXPECT_EQ(RedSquareLeft(desktop.grab(outside)), -1);
    }

    bool centreIsBlue()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return IsBlue(desktop.grab(QRect(screen.center() + QPoint(0, 200), QSize(1, 1))).pixel(0, 0));
    }

    X11Desktop desktop;
    pid_t pid_ = -1;
};

TEST_F(FlashShowOnX11, AutoFlipPlaysTheMovieAndMovesOnToTheLastImage)
{
    writeShow(true, false);
    start();
    expectMovingSquare();
    EXPECT_TRUE(WaitFor([&] { return centreIsBlue(); }, 15000)) << "the show never reached the last image";
    EXPECT_TRUE(running());
    ::kill(pid_, SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return !running(); }, 10000));
}

TEST_F(FlashShowOnX11, WithoutAutoFlipTheMovieStaysAndTakesTheMouseButNotTheKeys)
{
    writeShow(false, true);
    start();
    expectMovingSquare();
    // Pointer moves over the movie and far away do not end the show.
    const QRect r = movieRect();
    for (QPoint p : {r.center(), r.center() + QPoint(50, 30), QPoint(10, 10), r.topLeft() + QPoint(5, 5)}) {
        desktop.warpPointer(p);
        WaitFor([] { return false; }, 150);
    }
    WaitFor([] { return false; }, 4000); // the movie has stopped on its last frame long since
    EXPECT_TRUE(running());
    EXPECT_FALSE(centreIsBlue());
    EXPECT_GE(RedSquareLeft(desktop.grab(r)), 250) << "the movie's last frame stays on screen";
    desktop.pressKey(X11Desktop::Space);
    EXPECT_TRUE(WaitFor([&] { return !running(); }, 10000)) << "a key must still end the show";
}

} // namespace
