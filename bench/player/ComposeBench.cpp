// ComposeImage of a 4000x3000 JPEG from the archive onto a 1920x1080 backdrop with
// ImageEnlargeFit, next to vipsthumbnail making a 1920-wide image of the same file.
// Run with QT_QPA_PLATFORM=offscreen.
#include "app/StartUp.h"
#include "player/FormMain.h"
#include "player/ShowScreen.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// Handed to posix_spawnp so that vipsthumbnail runs with this process's environment.
extern char **environ;

namespace {

namespace fs = std::filesystem;

// Owns the temporary folder and the test JPEG; its constructor also points ArchivePath at the JPEG
// and TempFolder at the folder, which the destructor removes.
struct Fixture {
    fs::path folder;
    std::string jpegPath;
    int32_t jpegSize = 0;

    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "sscompose.XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        // A photo-like picture: gradients and shapes, so the JPEG is of a realistic size.
        QImage picture(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(20, 60, 140));
        gradient.setColorAt(1, QColor(240, 180, 60));
        painter.fillRect(picture.rect(), gradient);
        for (int i = 0; i < 400; ++i) {
            painter.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220));
            // The modulo keeps every ellipse's corner inside the picture: i = 11 gives x = 4367 %
            // 4000 = 367 and y = 2321.
            painter.drawEllipse((i * 397) % 4000, (i * 211) % 3000, 80 + i % 200, 60 + i % 150);
        }
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG", 90);
        // The benchmark's item takes this size at offset 0, so it spans the whole archive file.
        jpegSize = int32_t(bytes.size());
        jpegPath = (folder / "photo.jpg").string();
        std::ofstream(jpegPath, std::ios::binary).write(bytes.constData(), bytes.size());
        ArchivePath = jpegPath; // the archive is this one payload
        TempFolder = folder.string();
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// The fixture is built on first use by whichever benchmark runs first and shared by both; its
// destructor runs at program exit.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ComposeImage4000x3000Fit1920x1080(benchmark::State &state)
{
    Fixture &f = fixture();
    TMulitFile package;
    package.ImageEnlargeFit = true;
    TItemRecord &item = package.MediaList.Add();
    item.Kind = mkImage;
    item.Offset = 0;
    item.Size = f.jpegSize;
    // main sets up a 1920x1080 offscreen screen only when QT_QPA_PLATFORM is unset, so another
    // platform setting can give a different size.
    if (ShowScreenSize() != QSize(1920, 1080))
        state.SkipWithError("the screen is not 1920x1080");
    // The window and its dark blue backdrop are set up once, and only ComposeImage is timed; a
    // negative result counts as failure.
    TFormMain window(package);
    window.resize(1920, 1080);
    window.BackdropBitmap = QImage(1920, 1080, QImage::Format_RGB32);
    window.BackdropBitmap.fill(Qt::darkBlue);
    for (auto _ : state) {
        if (window.ComposeImage(item) < 0)
            state.SkipWithError("composition failed");
    }
}
BENCHMARK(BM_ComposeImage4000x3000Fit1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: vipsthumbnail of the same file to a 1920-wide image.
void BM_VipsThumbnailAnchor(benchmark::State &state)
{
    Fixture &f = fixture();
    const std::string out = (f.folder / "thumb.jpg").string();
    for (auto _ : state) {
        pid_t pid;
        char *argv[] = {const_cast<char *>("vipsthumbnail"), const_cast<char *>(f.jpegPath.c_str()),
                        const_cast<char *>("--size"), const_cast<char *>("1920x"),
                        const_cast<char *>("-o"), const_cast<char *>(out.c_str()), nullptr};
        int status = 0;
        // A spawn failure or a non-zero status skips the run and leaves the loop at once, instead
        // of spawning again each iteration.
        if (::posix_spawnp(&pid, "vipsthumbnail", nullptr, nullptr, argv, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || status != 0) {
            state.SkipWithError("vipsthumbnail is not available (Debian package libvips-tools)");
            break;
        }
    }
}
BENCHMARK(BM_VipsThumbnailAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The show composes at the primary screen's size: an offscreen screen of 1920x1080.
    const std::string screenConfig =
        (std::filesystem::temp_directory_path() / "compose_bench_screen.json").string();
    // The screen has to be configured before QApplication is constructed, because the platform
    // plugin is chosen then; a QT_QPA_PLATFORM the user has set is left as it is.
    std::ofstream(screenConfig) << R"({"screens": [{"name": "bench", "x": 0, "y": 0,)"
                                   R"( "width": 1920, "height": 1080}]})";
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screenConfig.c_str());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
