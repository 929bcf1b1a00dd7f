// Playing one clip full screen in the show, on the X server of DISPLAY (run it under xvfb-run):
// the time from the item's start to its first frame on screen, the CPU time of the whole process
// while the clip plays, and the frames the engine dropped; then the same clip in standalone
// `mpv --vo=x11` at the same size, for comparison.
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/player/clip_bench CLIP [RUNS]
#include "app/StartUp.h"
#include "media/MpvEngine.h"
#include "media/WindowsMediaPlayer.h"
#include "package/ScreenSaverFile.h"
#include "player/FormMain.h"
#include "player/MediaRules.h"

#include <QApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double cpuSeconds(const rusage &u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double selfCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpuSeconds(u);
}

struct ShowRun {
    double firstFrameMs = -1;
    double cpu = 0;
    double wall = 0;
    int64_t dropped = -1;
};

// Notes the first paint of the video view once it is on screen.
class FirstPaint : public QObject {
public:
    QElapsedTimer *clock = nullptr;
    double at = -1;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && at < 0 && clock->isValid())
            at = double(clock->nsecsElapsed()) / 1e6;
        return false;
    }
};

ShowRun playInShow(const std::string &clip)
{
    TMulitFile package;
    TItemRecord &item = package.MediaList.Add();
    item.Kind = mkVideo;
    item.FileName = clip;
    item.Offset = locExternal;
    package.MovieDisplaySize = 6; // full screen
    package.MovieMute = true;
    MediaPlayerAvailable = true;
    CurrentKind = mkNone;

    ShowRun run;
    TFormMain window(package);
    QElapsedTimer sinceStart;
    FirstPaint paint;
    paint.clock = &sinceStart;
    window.VideoView->installEventFilter(&paint);
    double cpuAtStart = 0;
    bool ended = false;
    QObject::connect(window.VideoView, &TWindowsMediaPlayer::OnPlayStateChange,
                     [&](int32_t o, int32_t n) {
                         if (PlaybackStopped(o, n))
                             ended = true;
                     });
    // The item starts with the first step of the show.
    QObject::connect(&window.TimerPlayer, &QTimer::timeout, [&] {
        if (!sinceStart.isValid()) {
            sinceStart.start();
            cpuAtStart = selfCpu();
        }
    });
    window.showFullScreen();
    // The count is read twice a second: every read is a round trip to the engine's thread.
    QTimer dropReader;
    QObject::connect(&dropReader, &QTimer::timeout, [&] {
        if (window.VideoView->PlayState() == 2)
            run.dropped = window.VideoView->Engine()->DroppedFrames();
    });
    dropReader.start(500);
    // A real event loop: a polling loop would spin the UI thread and count as the show's CPU.
    QEventLoop loop;
    QObject::connect(window.VideoView, &TWindowsMediaPlayer::OnPlayStateChange, &loop,
                     [&](int32_t o, int32_t n) {
                         if (PlaybackStopped(o, n))
                             loop.quit();
                     });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    if (!ended)
        loop.exec();
    run.cpu = selfCpu() - cpuAtStart;
    run.wall = double(sinceStart.elapsed()) / 1000.0;
    run.firstFrameMs = paint.at;
    window.RequestClose();
    QCoreApplication::processEvents();
    return run;
}

struct MpvRun {
    double cpu = 0;
    double wall = 0;
    std::string drops;
};

MpvRun playInMpv(const std::string &clip, QSize screen)
{
    MpvRun run;
    char out[] = "/tmp/clipbench.XXXXXX";
    const int fd = mkstemp(out);
    QElapsedTimer wall;
    wall.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd, 2);
        dup2(fd, 1);
        const std::string geometry =
            "--geometry=" + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "+0+0";
        execlp("mpv", "mpv", "--no-config", "--vo=x11", "--ao=null", "--mute=yes", "--fs",
               "--hwdec=no", geometry.c_str(), "--term-status-msg=drops=${frame-drop-count}",
               clip.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall = double(wall.elapsed()) / 1000.0;
    run.cpu = cpuSeconds(usage);
    // The last status line holds the final count.
    std::string text;
    char buf[4096];
    ssize_t n;
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, size_t(n));
    close(fd);
    unlink(out);
    const size_t at = text.rfind("drops=");
    if (at != std::string::npos)
        run.drops = text.substr(at + 6, text.find_first_not_of("0123456789", at + 6) - at - 6);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: clip_bench CLIP [RUNS]\n");
        return 2;
    }
    const std::string clip = std::filesystem::absolute(argv[1]).string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const QSize screen = QApplication::primaryScreen()->size();
    std::printf("screen %dx%d, clip %s\n", screen.width(), screen.height(), clip.c_str());
    for (int i = 0; i < runs; ++i) {
        const ShowRun show = playInShow(clip);
        const MpvRun mpv = playInMpv(clip, screen);
        std::printf("show: first frame %.0f ms after the item's start, CPU %.2f s over %.1f s, "
                    "dropped frames %lld\n",
                    show.firstFrameMs, show.cpu, show.wall, (long long)show.dropped);
        std::printf("mpv --vo=x11: CPU %.2f s over %.1f s, dropped frames %s\n", mpv.cpu, mpv.wall,
                    mpv.drops.empty() ? "?" : mpv.drops.c_str());
        std::printf("CPU ratio show / mpv: %.2f\n", mpv.cpu > 0 ? show.cpu / mpv.cpu : 0.0);
    }
    return 0;
}
