// Image slides on the offscreen platform, one run each:
//  - time from a step to the first transition frame painted, for a 12-megapixel archive JPEG at
//    1920x1080 and 3840x2160: composed on the user-interface thread at the step (as before the
//    worker existed), prepared during the slide before, and made on the worker at the step;
//  - the longest time the user-interface thread is blocked during a show of 24-megapixel JPEGs
//    at 3840x2160 (a 1 ms timer measuring the gaps between its ticks), next to what composing
//    one such picture on that thread costs.
// Also writes the photo-like JPEGs that show_memory.sh packs:
//   slide_bench jpegs FOLDER WIDTH HEIGHT COUNT
#include "app/StartUp.h"
#include "player/FormMain.h"
#include "player/SlideLayout.h"
#include "player/SlidePreparer.h"
#include "player/picshow/PicShow.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;

QByteArray PhotoJpeg(int w, int h, int seed)
{
    QImage picture(w, h, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 180, 140));
    gradient.setColorAt(1, QColor::fromHsv((seed * 47 + 150) % 360, 200, 240));
    painter.fillRect(picture.rect(), gradient);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37 + seed * 11) % 360, 160, 220));
        painter.drawEllipse((i * 397 + seed * 53) % w, (i * 211 + seed * 29) % h,
                            (80 + i % 200) * w / 4000, (60 + i % 150) * h / 3000);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 90);
    return bytes;
}

// CPU time of the calling thread: a gap in the probe's ticks is the UI thread's own work only as
// far as this grew; the rest is other processes of a shared machine taking the core.
double ThreadCpuMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

bool WaitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    // The thread sleeps between events, as in a running show: a loop that kept it busy would
    // make the scheduler treat the user-interface thread as a busy one, and the gaps measured
    // would be its own waiting for a core. The tick wakes it at least every millisecond.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A show's files: an archive of JPEGs and the shared paths pointing at it.
struct Show {
    fs::path folder;
    std::vector<uint8_t> archive;
    TMulitFile package;

    Show()
    {
        std::string pattern = (fs::temp_directory_path() / "ssslides.XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        fs::create_directory(folder / "Temp");
        ProgramFolder = folder.string();
        TempFolder = (folder / "Temp").string();
        ArchivePath = (folder / "Show.mda").string();
    }
    ~Show()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void Add(const QByteArray &jpeg)
    {
        TItemRecord &item = package.MediaList.Add();
        item.Kind = mkImage;
        item.FileName = "photo.jpg";
        item.Offset = int32_t(archive.size());
        item.Size = int32_t(jpeg.size());
        archive.insert(archive.end(), jpeg.begin(), jpeg.end());
        std::ofstream(ArchivePath, std::ios::binary)
            .write(reinterpret_cast<const char *>(archive.data()), std::streamsize(archive.size()));
    }
};

// Notes when the transition view paints its first frame of a running transition.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(TPicShow *view) : view_(view) { view->installEventFilter(this); }
    void Arm(const QElapsedTimer *since)
    {
        since_ = since;
        ms_ = -1;
    }
    double Ms() const { return ms_; }
    int Paints() const { return paints_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_;
        if (event->type() == QEvent::Paint && since_ && ms_ < 0 && view_->Busy() &&
            !view_->Screen().isNull() && view_->Screen().constBits() != view_->Picture().constBits())
            ms_ = ::Ms(*since_);
        return false;
    }

private:
    TPicShow *view_;
    const QElapsedTimer *since_ = nullptr;
    double ms_ = -1;
    int paints_ = 0;
};

struct Figures {
    std::vector<double> firstFrame, uiBlock;
    void Print(const char *what, QSize screen)
    {
        std::sort(firstFrame.begin(), firstFrame.end());
        std::sort(uiBlock.begin(), uiBlock.end());
        std::printf("%4dx%-4d %-44s first frame median %6.1f ms  max %6.1f ms   step blocks the UI "
                    "thread %6.1f ms (max %6.1f)\n",
                    screen.width(), screen.height(), what, firstFrame[firstFrame.size() / 2],
                    firstFrame.back(), uiBlock[uiBlock.size() / 2], uiBlock.back());
    }
};

void StepToFirstFrame(QSize screen)
{
    Show show;
    show.package.ImageEnlargeFit = true;
    show.package.ImageInterval = 60;
    show.package.TransitionOrder = 0;
    show.package.TransitionCount = 1;
    show.package.Transitions[0] = 120; // cross-fade: no set-up before its first frame
    show.Add(PhotoJpeg(4000, 3000, 1));
    show.Add(PhotoJpeg(4000, 3000, 2));
    TFormMain window(show.package);
    window.show();
    window.resize(screen);
    window.SetupBackdrop();
    FirstFrame first(window.PicShow);
    const auto settle = [&] {
        WaitFor([&] { return window.TimerPlayer.isActive() && !window.PicShow->Busy(); });
    };
    settle();
    window.TimerPlayer.stop();
    const int runs = 7;

    Figures old;
    TItemRecord item;
    show.package.MediaList.GetItem(1, item);
    for (int i = 0; i < runs; ++i) {
        window.Preparer->CancelAll();
        QElapsedTimer t;
        t.start();
        first.Arm(&t);
        window.ComposeImage(item); // on this thread, as every step did before the worker
        window.PicShow->Execute();
        old.uiBlock.push_back(Ms(t));
        WaitFor([&] { return first.Ms() >= 0; });
        old.firstFrame.push_back(first.Ms());
        WaitFor([&] { return !window.PicShow->Busy(); });
    }
    std::printf("(window %dx%d, view %dx%d, picture %dx%d, %d paints of the view)\n",
                window.width(), window.height(), window.PicShow->width(),
                window.PicShow->height(), window.PicShow->Picture().width(),
                window.PicShow->Picture().height(), first.Paints());
    old.Print("composed on the UI thread at the step (old)", screen);
    std::fflush(stdout);

    Figures prepared, atStep;
    for (int i = 0; i < runs; ++i) {
        for (bool ahead : {true, false}) {
            settle();
            window.TimerPlayer.stop();
            if (ahead)
                WaitFor([&] { return window.Preparer->State() == TPreparedState::Ready; });
            else
                window.Preparer->CancelAll();
            QElapsedTimer t;
            t.start();
            first.Arm(&t);
            window.TimerPlayerTimer();
            (ahead ? prepared : atStep).uiBlock.push_back(Ms(t));
            WaitFor([&] { return first.Ms() >= 0; });
            (ahead ? prepared : atStep).firstFrame.push_back(first.Ms());
        }
    }
    prepared.Print("prepared during the slide before (new)", screen);
    atStep.Print("not prepared: made on the worker at the step", screen);
    std::fflush(stdout);
    window.close();
}

void LatencyProbe(QSize screen, int seconds)
{
    Show show;
    show.package.ImageEnlargeFit = true;
    show.package.ImageInterval = 1;
    show.package.TransitionOrder = 0;
    show.package.TransitionCount = 127;
    for (int style = 1; style <= 127; ++style)
        show.package.Transitions[size_t(style - 1)] = style;
    for (int i = 0; i < 4; ++i)
        show.Add(PhotoJpeg(6000, 4000, 10 + i));

    // Before the worker, a step composed on this thread: that was its block.
    {
        TFormMain window(show.package);
        window.resize(screen);
        window.BackdropBitmap = QImage(screen, QImage::Format_RGB32);
        window.BackdropBitmap.fill(Qt::darkBlue);
        TItemRecord item;
        show.package.MediaList.GetItem(0, item);
        std::vector<double> ms;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            window.ComposeImage(item);
            ms.push_back(Ms(t));
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%dx%d 24-MP JPEG composed on the UI thread (old step): %.1f ms (median of 3)\n",
                    screen.width(), screen.height(), ms[1]);
        std::fflush(stdout);
    }

    TFormMain window(show.package);
    window.show();
    window.resize(screen);
    window.SetupBackdrop();
    WaitFor([&] { return window.CurrentIndex == 0; });
    std::vector<double> gaps, busy;
    double lastCpu = ThreadCpuMs();
    QElapsedTimer clock, last;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    int steps = 0;
    // The window's first paint makes the X server set up its 33 MB shared buffer, and the UI
    // thread waits once for that: gaps are also reported from the end of the first transition.
    bool sawTransition = false;
    size_t firstSettledTick = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!firstSettledTick) {
            sawTransition = sawTransition || window.PicShow->Busy();
            if (sawTransition && !window.PicShow->Busy())
                firstSettledTick = gaps.size();
        }
        gaps.push_back(Ms(last));
        last.start();
        const double cpu = ThreadCpuMs();
        busy.push_back(cpu - lastCpu);
        lastCpu = cpu;
    });
    QObject::connect(&window.TimerPlayer, &QTimer::timeout, [&] { ++steps; });
    clock.start();
    last.start();
    probe.start(1);
    WaitFor([&] { return clock.elapsed() > seconds * 1000; }, seconds * 1000 + 5000);
    probe.stop();
    const size_t worst = size_t(std::max_element(gaps.begin(), gaps.end()) - gaps.begin());
    const double worstGap = gaps[worst], cpuInWorstGap = busy[worst];
    const double worstSettledGap =
        firstSettledTick ? *std::max_element(gaps.begin() + long(firstSettledTick), gaps.end()) : -1;
    std::sort(gaps.begin(), gaps.end());
    std::sort(busy.begin(), busy.end());
    std::printf("%dx%d show of 24-MP JPEGs for %d s: %d steps; longest probe gap %.1f ms (UI "
                "thread CPU in it %.1f ms), 99th percentile gap %.1f ms, median gap %.2f ms; "
                "longest UI-thread CPU between two ticks %.1f ms; longest gap after the first "
                "transition %.1f ms\n",
                screen.width(), screen.height(), seconds, steps, worstGap, cpuInWorstGap,
                gaps[gaps.size() * 99 / 100], gaps[gaps.size() / 2], busy.back(), worstSettledGap);
    window.close();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::string(argv[1]) == "jpegs") {
        QGuiApplication app(argc, argv);
        const int w = std::atoi(argv[3]), h = std::atoi(argv[4]), n = std::atoi(argv[5]);
        for (int i = 1; i <= n; ++i) {
            const QByteArray jpeg = PhotoJpeg(w, h, i);
            std::ofstream(fs::path(argv[2]) / ("photo" + std::to_string(i) + ".jpg"),
                          std::ios::binary)
                .write(jpeg.constData(), jpeg.size());
        }
        return 0;
    }
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const QByteArray only = qgetenv("SS_BENCH_ONLY"); // "step" or "probe"
    // The offscreen platform paints nothing of a window larger than its screen: for 3840x2160
    // run under an X server of that size (SS_BENCH_SCREEN=2160, QT_QPA_PLATFORM=xcb).
    const bool uhdOnly = qgetenv("SS_BENCH_SCREEN") == "2160";
    if (only != "probe") {
        if (!uhdOnly)
            StepToFirstFrame(QSize(1920, 1080));
        StepToFirstFrame(QSize(3840, 2160));
    }
    if (only != "step")
        LatencyProbe(QSize(3840, 2160), seconds);
    return 0;
}
