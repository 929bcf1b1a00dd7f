// The real program on a real X server, showing a picture that costs all the work a picture may
// cost: Escape still ends the program at once, since the picture is made away from the thread
// that takes the input and nobody waits for it at the end.
#include "../ShowFixture.h"
#include "X11Desktop.h"
#include "media/HostileFixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace {

TEST(HostileShowOnX11, EscapeDuringTheSlowestPictureEndsTheProgramAtOnce)
{
    X11Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    ShowFixture show;
    const std::string picture = show.dir.file("burner.emf");
    WriteBytes(picture, hostile::EmfBudgetBurner());
    TMulitFile saved;
    saved.ImageInterval = 60;
    TItemRecord &item = saved.MediaList.Add();
    item.Kind = mkImage;
    item.FileName = picture;
    item.FileExt = ".emf";
    item.Offset = locExternal;
    WriteBytes(show.dir.file("Show.ssp"), saved.Serialize());
    std::filesystem::create_symlink(SCREENSAVER_BIN, show.dir.file("Show"));
    desktop.warpPointer({300, 200});

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(show.dir.file("Show").c_str(), show.dir.file("Show").c_str(), "/s", nullptr);
        ::_exit(127);
    }
    // The show is up once the pointer is parked; the picture is then being made.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(WaitFor([&] { return desktop.pointer() == screen.bottomRight(); }, 10000));
    WaitFor([] { return false; }, 300);
    QElapsedTimer clock;
    clock.start();
    desktop.pressKey(X11Desktop::Escape);
    int status = 0;
    const bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    const qint64 ms = clock.elapsed();
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Generous for a loaded machine; the picture alone takes seconds.
    EXPECT_LT(ms, 500) << "the program ended " << ms << " ms after Escape";
    EXPECT_EQ(desktop.pointer(), QPoint(300, 200));
}

} // namespace
