// Figures for Flash slides, printed (run under xvfb-run; needs the built ScreenSaver):
//   flash_bench latency   time from a Flash item's start to its first frame on screen, for the
//                         first Flash item of a show and for later ones
//   flash_bench memory [SECONDS [PROGRAM]]
//                         peak memory of the whole process tree (the program and the web
//                         engine's processes) during a show with Flash items and without them
#include "app/StartUp.h"
#include "media/flash/SwfWriter.h"
#include "package/ScreenSaverFile.h"
#include "platform/Application.h"
#include "player/FormMain.h"
#include "media/ShockwaveFlash.h"
#include "media/ControlProbe.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One background per movie: Flash item i of the latency show (item 0 is the picture) is checked
// against entry i - 1.
const uint32_t kColours[] = {0xC02020, 0x20C020, 0x2040E0, 0xE0C020, 0xC020C0, 0x20C0C0};

// A 320 x 240 movie of 24 frames at 24 per second, so one second long, that stops on its last
// frame, with the given background and one shape.
std::vector<uint8_t> movie(uint32_t background)
{
    SwfMovieDesign movie;
    movie.Width = 320;
    movie.Height = 240;
    movie.FrameRate = 24;
    movie.Frames = 24;
    movie.StopAtEnd = true;
    movie.BackgroundRgb = background;
    movie.Shapes.push_back(SwfShape{0xFFFFFF, 40, 40, 0, 0, 280, 0});
    return WriteSwf(movie);
}

// A full-screen gradient whose hues depend on i: i = 2 runs from hue 80 to hue 200. It is saved as
// a JPEG at quality 90.
std::vector<uint8_t> jpeg(int i)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1920, 1080);
    g.setColorAt(0, QColor::fromHsv(i * 40 % 360, 200, 200));
    g.setColorAt(1, QColor::fromHsv((i * 40 + 120) % 360, 200, 90));
    p.fillRect(image.rect(), g);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return {bytes.begin(), bytes.end()};
}

// Appends the bytes to the archive and records where they are: the offset is the archive's size
// before the append, so items lie back to back (a first item of 5000 bytes sits at 0, the next one
// at 5000).
void addArchived(TMulitFile &pkg, std::vector<uint8_t> &archive, const std::vector<uint8_t> &data,
                 uint8_t kind, const std::string &name, int32_t w, int32_t h)
{
    TItemRecord &item = pkg.MediaList.Add();
    item.Kind = kind;
    item.Caption = name;
    item.FileName = name;
    item.Offset = int32_t(archive.size());
    item.Size = int32_t(data.size());
    item.Width = w;
    item.Height = h;
    archive.insert(archive.end(), data.begin(), data.end());
}

void writeFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

// ---- latency ----

int latency(int argc, char **argv)
{
    PrepareApplication(true);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The program's globals point into a temporary folder that holds the archive Bench.mda and a
    // Temp folder, and they are set before the show is built.
    ProgramFile = dir.filePath("Bench").toStdString();
    ProgramFolder = dir.path().toStdString();
    QDir(dir.path()).mkdir("Temp");
    TempFolder = dir.filePath("Temp").toStdString();
    ArchivePath = dir.filePath("Bench.mda").toStdString();
    // Without the Flash back end no movie can appear, so the run ends with status 1.
    FlashAvailable = ProbeFlash();
    if (!FlashAvailable) {
        std::fprintf(stderr, "the Flash back end is missing\n");
        return 1;
    }
    TMulitFile pkg;
    std::vector<uint8_t> archive;
    // The show opens with a picture, as most do; the engine starts meanwhile.
    addArchived(pkg, archive, jpeg(0), mkImage, "first.jpg", 1920, 1080);
    // The opening picture stays 4 s, the interval the printed result refers to.
    pkg.ImageInterval = 4;
    const int movies = 6;
    for (int i = 0; i < movies; ++i)
        addArchived(pkg, archive, movie(kColours[i]), mkFlash, "m" + std::to_string(i) + ".swf", 320, 240);
    writeFile(ArchivePath, archive);
    pkg.AutoFlip = true;
    pkg.FlashDisplaySize = 0;

    TFormMain window(pkg);
    window.showFullScreen();
    QScreen *screen = QGuiApplication::primaryScreen();
    std::vector<double> ms;
    int index = -1;
    QElapsedTimer sinceStart;
    bool waiting = false;
    QElapsedTimer total;
    total.start();
    // Polls until every movie has been timed or two minutes have passed, handling events for at
    // most 2 ms between checks.
    while (int(ms.size()) < movies && total.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        // A change of CurrentIndex marks an item's start and restarts its clock.
        if (window.CurrentIndex != index) {
            index = window.CurrentIndex;
            sinceStart.start();
            waiting = true;
        }
        // Only Flash items are sampled, because index 0 is the opening picture.
        if (!waiting || !window.FlashView || index < 1)
            continue;
        const QRect r = window.FlashView->geometry();
        // One pixel at the view's horizontal centre, 10 rows above its bottom edge, counts as the
        // movie once every channel is within 24 of the movie's background: a wanted 0x20 with 40
        // read differs by 8 and passes.
        const QImage shot = screen->grabWindow(0, r.center().x(), r.bottom() - 10, 1, 1).toImage();
        const QRgb c = shot.pixel(0, 0);
        const uint32_t want = kColours[index - 1];
        if (std::abs(qRed(c) - int(want >> 16 & 0xFF)) < 24 && std::abs(qGreen(c) - int(want >> 8 & 0xFF)) < 24 &&
            std::abs(qBlue(c) - int(want & 0xFF)) < 24) {
            ms.push_back(sinceStart.nsecsElapsed() / 1e6);
            waiting = false;
        }
    }
    if (ms.empty()) {
        std::printf("no movie reached the screen\n");
        return 1;
    }
    std::printf("first Flash item (after a 4 s picture): start to first frame on screen %.0f ms\n",
                ms[0]);
    // The first Flash item is reported on its own; the later ones are sorted, so the median is
    // element size / 2 (the third of five) and the worst is the last.
    std::vector<double> later(ms.begin() + 1, ms.end());
    std::sort(later.begin(), later.end());
    if (!later.empty())
        std::printf("later Flash items (%zu): median %.0f ms, worst %.0f ms\n", later.size(),
                    later[later.size() / 2], later.back());
    window.RequestClose();
    QCoreApplication::processEvents();
    return 0;
}

// ---- memory ----

std::vector<pid_t> treeOf(pid_t root)
{
    // Maps every process in /proc to its parent by reading the stat file of each numeric entry.
    std::map<pid_t, pid_t> parent;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The command name sits in parentheses and may itself contain spaces or ')', so the fields
        // after the last ')' are read: state, then parent pid. A process that exits meanwhile
        // gives an empty line and is skipped.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state;
        int ppid = 0;
        std::sscanf(line.c_str() + close + 2, "%c %d", &state, &ppid);
        parent[pid_t(std::stoi(name))] = ppid;
    }
    std::vector<pid_t> tree{root};
    // Adds every process whose parent is already in the tree and repeats until a pass adds none;
    // the map is walked in pid order, so a child with a lower pid than its parent is found only on
    // a later pass.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[pid, pp] : parent)
            if (std::find(tree.begin(), tree.end(), pp) != tree.end() &&
                std::find(tree.begin(), tree.end(), pid) == tree.end()) {
                tree.push_back(pid);
                grew = true;
            }
    }
    return tree;
}

// Returns the number after the first line that starts with key: "VmRSS:   5120 kB" gives 5120. An
// unreadable file or a missing key gives 0.
long fieldKb(pid_t pid, const char *file, const char *key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

void showMemory(const std::string &screensaver, bool withFlash, int seconds)
{
    QTemporaryDir dir;
    TMulitFile pkg;
    std::vector<uint8_t> archive;
    // Six pictures, plus a movie after each picture when withFlash is set, so the two shows differ
    // only by the movies.
    for (int i = 0; i < 6; ++i) {
        addArchived(pkg, archive, jpeg(i), mkImage, "p" + std::to_string(i) + ".jpg", 1920, 1080);
        if (withFlash)
            addArchived(pkg, archive, movie(kColours[i]), mkFlash, "m" + std::to_string(i) + ".swf", 320, 240);
    }
    pkg.ImageInterval = 1;
    pkg.ImageEnlargeFit = true;
    pkg.AutoFlip = true;
    writeFile(dir.filePath("Bench.mda").toStdString(), archive);
    writeFile(dir.filePath("Bench.ssp").toStdString(), pkg.Serialize());
    const std::string program = dir.filePath("Bench").toStdString();
    // The program is started through a link named Bench beside Bench.ssp and Bench.mda.
    std::filesystem::create_symlink(screensaver, program);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(program.c_str(), program.c_str(), "/s", nullptr);
        ::_exit(127);
    }
    long peakRss = 0, peakPss = 0;
    size_t peakProcesses = 0;
    QElapsedTimer clock;
    clock.start();
    // Samples the whole tree every 200 ms for the given seconds; RSS counts shared pages once in
    // every process that maps them, while PSS divides them among those processes, so the PSS total
    // does not count them twice.
    while (clock.elapsed() < seconds * 1000) {
        long rss = 0, pss = 0;
        const auto tree = treeOf(pid);
        for (pid_t p : tree) {
            rss += fieldKb(p, "status", "VmRSS:");
            pss += fieldKb(p, "smaps_rollup", "Pss:");
        }
        peakRss = std::max(peakRss, rss);
        peakPss = std::max(peakPss, pss);
        peakProcesses = std::max(peakProcesses, tree.size());
        QThread::msleep(200);
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    std::printf("show of 6 images%s over %d s: peak of the process tree (%zu processes) "
                "PSS %.1f MB, RSS sum %.1f MB\n",
                withFlash ? " and 6 Flash movies" : "", seconds, peakProcesses, peakPss / 1024.0,
                peakRss / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    // The latency mode runs when no mode is given.
    const std::string mode = argc > 1 ? argv[1] : "latency";
    if (mode == "latency")
        return latency(argc, argv);
    if (mode == "memory") {
        QGuiApplication app(argc, argv); // for the JPEG writer
        // SECONDS defaults to 25 for each show.
        const int seconds = argc > 2 ? std::atoi(argv[2]) : 25;
        // A third argument names another build of the program, to compare the show without
        // Flash with it.
        const std::string program = argc > 3 ? argv[3] : SCREENSAVER_BIN;
        showMemory(program, false, seconds);
        // With the built program both shows run, and with a named program only the show without
        // Flash runs.
        if (argc <= 3)
            showMemory(program, true, seconds);
        return 0;
    }
    std::fprintf(stderr, "usage: flash_bench latency|memory [SECONDS]\n");
    return 2;
}
