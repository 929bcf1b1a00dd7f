// The real uninstaller, started the way `exec -a Night ./Night /u` starts it (argv[0] a bare
// name that is not on PATH), answered through the X server like a user: it removes the
// screensaver's link and files, never the program the link points to.
#include "X11Desktop.h"
#include "common/TempDir.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool exitedWithin(pid_t pid, std::chrono::milliseconds limit, int &status)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(UninstallOnX11, StartedByABareNameItRemovesTheLinkAndKeepsItsTarget)
{
    X11Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    TempDir dir;
    // A copy of the player stands in for the shared binary, so that a fault cannot delete the
    // one the build made.
    const std::string shared = dir.file("ScreenSaver");
    fs::copy_file(SCREENSAVER_BIN, shared);
    fs::permissions(shared, fs::perms::owner_all);
    fs::create_symlink(shared, dir.file("Night"));
    WriteBytes(dir.file("Night.ssp"), {1});
    WriteBytes(dir.file("extra.txt"), {1});
    {
        std::ofstream log(dir.file("Night.log"), std::ios::binary);
        log << dir.file("extra.txt") << "\r\n";
    }
    fs::create_directory(dir.file("data"));

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (::chdir(dir.path().c_str()) != 0)
            ::_exit(126);
        char name[] = "Night", letter[] = "/u";
        char *argv[] = {name, letter, nullptr};
        ::execv("./Night", argv);
        ::_exit(127);
    }
    // The boxes appear in the middle of the screen; keys go where the pointer is.
    desktop.warpPointer(QGuiApplication::primaryScreen()->geometry().center());
    int status = 0;
    // "Are you sure...?" (Yes is the default), then the success box (OK).
    for (int box = 0; box < 2 && !exitedWithin(pid, std::chrono::milliseconds(2500), status); ++box)
        desktop.pressKey(X11Desktop::Return);
    if (!exitedWithin(pid, std::chrono::seconds(10), status)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the uninstaller did not end";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::is_symlink(dir.file("Night")));
    EXPECT_TRUE(fs::exists(shared));
    EXPECT_FALSE(fs::exists(dir.file("extra.txt")));
    EXPECT_FALSE(fs::exists(dir.file("Night.log")));
}

} // namespace
