// The show as a screensaver daemon's display program: a window of the test stands in for the
// daemon's window; the real program draws into it, leaves input, the pointer and the server's
// screen saver alone, and ends on SIGTERM or when the window is destroyed.
#include "RunningProgram.h"
#include "SaverOnDisk.h"
#include "X11Desktop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

namespace {

std::string hex(uint64_t id)
{
    std::ostringstream out;
    out << "0x" << std::hex << id;
    return out.str();
}

class DaemonWindow : public ::testing::Test, public SaverOnDisk {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop.ok());
        package.ImageEnlargeFit = true;
    }

    // The window shows the picture all over within a few seconds.
    bool showsPicture(const QRect &window, int ms = 10000)
    {
        return WaitFor([&] { return AllNear(desktop.grab(window), Qt::red); }, ms);
    }

    X11Desktop desktop;
    std::string program;
};

TEST_F(DaemonWindow, TwoInstancesDrawIntoTheirWindowsAndIgnoreInputUntilSigterm)
{
    // A 2:1 picture fitted to 4:3 windows leaves bands of the backdrop above and below; both
    // instances copy the backdrop out of the archive at the same moment.
    addPicture(Qt::red, 200, 100);
    addBackdrop(Qt::blue);
    program = write();
    const QRect left(40, 60, 400, 300), right(600, 400, 320, 240);
    const uint64_t leftWindow = desktop.createWindow(left);
    const uint64_t rightWindow = desktop.createWindow(right);
    const QPoint pointer(500, 500);
    desktop.warpPointer(pointer);

    // As xsecurelock starts its saver (decimal id in the environment) and as xscreensaver does
    // (hexadecimal, "--root"); one instance per monitor may run at once.
    RunningProgram first(program, {"-root"}, {{"XSCREENSAVER_WINDOW", std::to_string(leftWindow)}});
    RunningProgram second(program, {"--root"}, {{"XSCREENSAVER_WINDOW", hex(rightWindow)}});
    for (const QRect &window : {left, right}) {
        const int band = window.height() / 6; // (300 - 200) / 2 of 300, (240 - 160) / 2 of 240
        EXPECT_TRUE(showsPicture(window.adjusted(0, band + 2, 0, -band - 2)));
        EXPECT_TRUE(AllNear(desktop.grab(window.adjusted(0, 0, 0, -window.height() + band - 2)),
                            Qt::blue));
    }
    EXPECT_EQ(desktop.pointer(), pointer); // not parked

    // Input belongs to the daemon: moves, clicks over the window and keys end nothing.
    desktop.warpPointer(left.center());
    desktop.warpPointer(left.center() + QPoint(40, 30));
    desktop.pressKey(X11Desktop::Space);
    desktop.pressKey(X11Desktop::Escape);
    desktop.warpPointer(pointer);
    WaitFor([] { return false; }, 500);
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(second.running());

    // The server's screen saver is the daemon's too: not held off.
    desktop.setScreenSaverTimeout(1);
    desktop.resetScreenSaver();
    EXPECT_TRUE(WaitFor([&] { return desktop.screenSaverOn(); }, 4000));
    desktop.resetScreenSaver();
    desktop.setScreenSaverTimeout(0);

    first.signal(SIGTERM);
    ASSERT_TRUE(first.waitForExit(5000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(second.running());
    second.signal(SIGTERM);
    ASSERT_TRUE(second.waitForExit(5000));
    EXPECT_EQ(second.exitCode(), 0);
    // Each instance's own copies went with it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("Temp")));
    desktop.destroyWindow(leftWindow);
    desktop.destroyWindow(rightWindow);
}

TEST_F(DaemonWindow, WindowIdOptionAndTheEnvironmentAloneWork)
{
    addPicture(Qt::red, 200, 150); // 4:3, fitted: covers the window whole
    program = write();
    const QRect area(100, 100, 256, 192);
    // "-window-id" in hexadecimal with two dashes; the program ends when the window goes.
    {
        const uint64_t window = desktop.createWindow(area);
        RunningProgram saver(program, {"--window-id", hex(window)}, {}, {"XSCREENSAVER_WINDOW"});
        ASSERT_TRUE(showsPicture(area));
        desktop.destroyWindow(window);
        ASSERT_TRUE(saver.waitForExit(5000));
        EXPECT_EQ(saver.exitCode(), 0);
    }
    // No argument at all, only the environment: a screen locker's way.
    {
        const uint64_t window = desktop.createWindow(area);
        RunningProgram saver(program, {}, {{"XSCREENSAVER_WINDOW", std::to_string(window)}});
        ASSERT_TRUE(showsPicture(area));
        saver.signal(SIGTERM);
        ASSERT_TRUE(saver.waitForExit(5000));
        desktop.destroyWindow(window);
    }
    // On a 200 % desktop our window still covers the daemon's whole.
    {
        const uint64_t window = desktop.createWindow(area);
        RunningProgram saver(program, {"-window-id", std::to_string(window)},
                             {{"QT_SCALE_FACTOR", "2"}}, {"XSCREENSAVER_WINDOW"});
        ASSERT_TRUE(showsPicture(area));
        saver.signal(SIGTERM);
        ASSERT_TRUE(saver.waitForExit(5000));
        desktop.destroyWindow(window);
    }
    // "-root" without the environment: the root window, the whole screen.
    {
        RunningProgram saver(program, {"-root"}, {}, {"XSCREENSAVER_WINDOW"});
        // The 4:3 picture fitted to 1280x1024 fills 1280x960 in the middle.
        ASSERT_TRUE(showsPicture(QRect(0, 32, 1280, 960)));
        saver.signal(SIGTERM);
        ASSERT_TRUE(saver.waitForExit(5000));
        EXPECT_EQ(saver.exitCode(), 0);
    }
}

TEST_F(DaemonWindow, BadWindowIdsEndAtOnce)
{
    addPicture(Qt::red, 20, 15);
    program = write();
    const uint64_t unused = desktop.createWindow(QRect(0, 0, 10, 10));
    desktop.destroyWindow(unused); // an id that names no window now
    const std::vector<std::vector<std::string>> cases = {
        {"-window-id", "12x"},      {"-window-id"},       {"--window-id", "0"},
        {"-window-id", hex(unused)}, {"-window-id=0x1g"},
    };
    for (const auto &args : cases) {
        RunningProgram saver(program, args, {}, {"XSCREENSAVER_WINDOW"});
        EXPECT_TRUE(saver.waitForExit(5000)) << args.back();
        EXPECT_EQ(saver.exitCode(), 1) << args.back();
    }
    RunningProgram saver(program, {"-root"}, {{"XSCREENSAVER_WINDOW", "nonsense"}});
    EXPECT_TRUE(saver.waitForExit(5000));
    EXPECT_EQ(saver.exitCode(), 1);
}

} // namespace
