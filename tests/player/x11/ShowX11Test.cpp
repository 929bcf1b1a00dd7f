// The show on a real X server (xvfb-run): input through the server ends it, and the pointer and
// the server's screen saver come back after every way out.
#include "../ShowFixture.h"
#include "X11Desktop.h"
#include "common/Process.h"
#include "player/FormMain.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Each test gets its own fixture object and so its own X11Desktop connection; `package`, `dir`,
// `MouseReference`, `addArchiveImage`, `JpegOf`, `WaitFor` and `WriteBytes` come from ShowFixture.
class ShowOnX11 : public ::testing::Test, public ShowFixture {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp stops the test body, so no test drives the server without an
        // open display.
        ASSERT_TRUE(desktop.ok());
        addArchiveImage(JpegOf(Qt::yellow, 120, 90), "On X11");
        package.ImageInterval = 60;
        // The pointer starts at `start`, the place every test expects to find it again once the
        // show has ended.
        desktop.warpPointer(start);
        // Cleared so that a reference left by an earlier test cannot satisfy the waits that
        // follow.
        MouseReference = {};
    }

    // Returns once the show is on its first item with its timer running. The caller owns the
    // window, so the show lasts as long as the returned pointer. EXPECT rather than ASSERT lets a
    // slow start be reported while the test still goes on.
    std::unique_ptr<TFormMain> showAndSettle()
    {
        auto window = std::make_unique<TFormMain>(package);
        window->showFullScreen();
        EXPECT_TRUE(WaitFor([&] { return window->CurrentIndex == 0 && window->TimerPlayer.isActive(); }));
        return window;
    }

    // The first pointer move that reaches the show records where moves are measured from.
    void recordReferenceAt(QPoint p)
    {
        // Clearing first means the wait below passes only after the show has seen this very move.
        MouseReference = {};
        desktop.warpPointer(p);
        ASSERT_TRUE(WaitFor([&] { return MouseReference.X == p.x() && MouseReference.Y == p.y(); }));
    }

    X11Desktop desktop;
    const QPoint start{300, 200};
};

TEST_F(ShowOnX11, FivePixelsLeaveTheShowRunningSixEndIt)
{
    auto window = showAndSettle();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On start the show parks the pointer in the bottom-right corner of the screen.
    EXPECT_EQ(desktop.pointer(), screen.bottomRight()); // parked
    EXPECT_EQ(window->geometry(), screen);
    // Trace: the reference is 640,512. A move to 635,507 is 5 pixels on each axis and keeps the
    // show. A move to 634,512 is 6 pixels on one axis and ends it.
    const QPoint reference(640, 512);
    recordReferenceAt(reference);
    desktop.warpPointer(reference - QPoint(5, 5));
    // The condition is never true, so the wait runs for its full 300 ms and gives the show time to
    // react to the move.
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(window->isVisible());
    desktop.warpPointer(reference - QPoint(6, 0));
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    // The pointer goes back to where SetUp put it before the show parked it.
    EXPECT_EQ(desktop.pointer(), start); // put back where it was
}

TEST_F(ShowOnX11, MovesAreMeasuredFromTheParkedCornerFromTheStart)
{
    // No move reaches the show before these: the parked corner is the reference already.
    auto window = showAndSettle();
    const QPoint corner = QGuiApplication::primaryScreen()->geometry().bottomRight();
    ASSERT_EQ(desktop.pointer(), corner);
    // With no move yet, the reference already equals the parked corner, so the same 5/6 pixel rule
    // applies from there.
    EXPECT_EQ(QPoint(MouseReference.X, MouseReference.Y), corner);
    desktop.warpPointer(corner - QPoint(5, 5));
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(window->isVisible());
    desktop.warpPointer(corner - QPoint(6, 0));
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
}

TEST_F(ShowOnX11, AFarFirstMoveEndsTheShow)
{
    auto window = showAndSettle();
    const QPoint corner = QGuiApplication::primaryScreen()->geometry().bottomRight();
    // The pointer lands 400 pixels from the corner on each axis, well past the 5 pixel margin, so
    // the first move alone ends the show.
    desktop.warpPointer(corner - QPoint(400, 400));
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
}

TEST_F(ShowOnX11, KeyPressEndsTheShowAndTheScreenSaverMayStartAgain)
{
    // A one second timeout makes each 1600 ms pause longer than one idle period.
    desktop.setScreenSaverTimeout(1);
    auto window = showAndSettle();
    // Restarts the server's idle count, so the pause below measures only time spent in the show.
    desktop.resetScreenSaver();
    WaitFor([] { return false; }, 1600);
    EXPECT_FALSE(desktop.screenSaverOn()); // held off during the show
    desktop.pressKey(X11Desktop::Space);
    ASSERT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(desktop.pointer(), start);
    // After the show ends, the same idle time does start the screen saver, which shows the show no
    // longer holds it off.
    WaitFor([] { return false; }, 1600);
    EXPECT_TRUE(desktop.screenSaverOn());
    // Turns the saver off and sets the timeout to 0 (never), so later tests on the same server are
    // not blanked.
    desktop.resetScreenSaver();
    desktop.setScreenSaverTimeout(0);
}

TEST_F(ShowOnX11, SystemKeysDoNotEndTheShow)
{
    auto window = showAndSettle();
    // F10 and left Alt leave the show running; Escape, pressed afterwards, still ends it.
    desktop.pressKey(X11Desktop::F10);
    desktop.pressKey(X11Desktop::AltLeft);
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(window->isVisible());
    desktop.pressKey(X11Desktop::Escape);
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }));
}

TEST_F(ShowOnX11, TerminationSignalGivesThePointerAndScreenSaverBack)
{
    // The real program, as a screensaver daemon starts and ends it.
    TMulitFile saved;
    saved.ImageInterval = 60;
    TItemRecord item;
    package.MediaList.GetItem(0, item);
    // A one-item package is built from the first item of the fixture's package and written next to
    // the link, under the link's name with .ssp.
    saved.MediaList.Add() = item;
    const auto bytes = saved.Serialize();
    WriteBytes(dir.file("Show.ssp"), bytes);
    std::filesystem::create_symlink(SCREENSAVER_BIN, dir.file("Show"));
    desktop.setScreenSaverTimeout(1);

    // The child runs the program through the link with "/s". `_exit(127)` runs only if execl
    // fails, and it skips the parent's atexit handlers and destructors in the forked copy.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(dir.file("Show").c_str(), dir.file("Show").c_str(), "/s", nullptr);
        ::_exit(127);
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The parked pointer is the sign that the show has started. If the wait fails, the message
    // also reports the child's exit status when it has already ended; WNOHANG keeps that check
    // from blocking.
    ASSERT_TRUE(WaitFor([&] { return desktop.pointer() == screen.bottomRight(); }, 10000))
        << "pointer at " << desktop.pointer().x() << "," << desktop.pointer().y()
        << [&] {
               int st = 0;
               return ::waitpid(pid, &st, WNOHANG) == pid
                          ? ", the show already ended with status " + std::to_string(st)
                          : std::string();
           }();
    // A short pause before SIGTERM lets the show finish starting.
    WaitFor([] { return false; }, 500);
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000));
    // WIFEXITED means the program ended through a normal exit instead of being killed by the
    // signal, so it handled SIGTERM itself.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(desktop.pointer(), start);
    // The saver starting after one idle period proves the program stopped holding it off when it
    // was terminated.
    desktop.resetScreenSaver();
    WaitFor([] { return false; }, 1600);
    EXPECT_TRUE(desktop.screenSaverOn());
    desktop.resetScreenSaver();
    desktop.setScreenSaverTimeout(0);
}

} // namespace
