// Loading a 4000 x 3000 JPEG photo and fitting it to a 1920 x 1080 screen (DCT-scaled decode,
// then bilinear resampling), next to vipsthumbnail making a 1920-wide image of the same file as
// the anchor; and the peak memory of a run of such loads as the show does them.
#include "media/image/JpegDecoder.h"
#include "media/image/PictureLoader.h"
#include "media/image/Resample.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;

const fs::path &WorkFolder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "ssimagebench.XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

// A photo-like 4000 x 3000 picture: smooth colour fields, edges and fine grain, quality 90,
// 4:2:0, as a camera or photo editor writes them.
std::string PhotoJpeg(int index = 0)
{
    const std::string path = (WorkFolder() / ("photo" + std::to_string(index) + ".jpg")).string();
    if (fs::exists(path))
        return path;
    const int w = 4000, h = 3000;
    std::mt19937 rnd(1234 + index);
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int grain = int(rnd() % 17) - 8;
            const bool disc = (x - 2600) * (x - 2600) + (y - 1100) * (y - 1100) < 600 * 600;
            int r = disc ? 240 : 40 + x * 180 / w;
            int g = disc ? 220 : 80 + y * 120 / h + ((x / 250 + y / 250) % 2) * 30;
            int b = disc ? 120 : 200 - y * 150 / h + index * 10;
            uint8_t *p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(std::clamp(r + grain, 0, 255));
            p[1] = uint8_t(std::clamp(g + grain, 0, 255));
            p[2] = uint8_t(std::clamp(b + grain, 0, 255));
        }
    }
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    FILE *f = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[size_t(c.next_scanline) * w * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return path;
}

// The player's composition target for a 4:3 photo on a 1920 x 1080 screen.
const QSize kFit(1440, 1080);
// The anchor's output: 1920 wide.
const QSize kWide(1920, 1440);

void LoadAndFit(benchmark::State &state, QSize target)
{
    const QString path = QString::fromStdString(PhotoJpeg());
    for (auto _ : state) {
        const QImage loaded = LoadPicture(path, target);
        const QImage scaled = ResampleImage(loaded, target);
        if (scaled.size() != target)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

void BM_LoadJpegFitTo1440x1080(benchmark::State &state)
{
    LoadAndFit(state, kFit);
}
BENCHMARK(BM_LoadJpegFitTo1440x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadJpegTo1920Wide(benchmark::State &state)
{
    LoadAndFit(state, kWide);
}
BENCHMARK(BM_LoadJpegTo1920Wide)->Unit(benchmark::kMillisecond)->UseRealTime();

// Without DCT scaling: the full 4000 x 3000 decode, then resampling (box halving + bilinear).
void BM_LoadJpegFullThenFit(benchmark::State &state)
{
    const QString path = QString::fromStdString(PhotoJpeg());
    for (auto _ : state) {
        const QImage scaled = ResampleImage(LoadPicture(path), kFit);
        if (scaled.size() != kFit)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(scaled.constBits());
    }
}
BENCHMARK(BM_LoadJpegFullThenFit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResampleOnly2000x1500To1440x1080(benchmark::State &state)
{
    const QImage src = LoadPicture(QString::fromStdString(PhotoJpeg()), kFit);
    for (auto _ : state) {
        const QImage scaled = ResampleImage(src, kFit);
        benchmark::DoNotOptimize(scaled.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(src.width()).arg(src.height()).toStdString());
}
BENCHMARK(BM_ResampleOnly2000x1500To1440x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

bool Run(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int status = 0;
    return ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
           ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The anchor: vipsthumbnail (shrink-on-load, then its own resampling) making a 1920-wide
// image, written in vips' own uncompressed format so that no encoder is timed.
void BM_VipsthumbnailAnchor1920Wide(benchmark::State &state)
{
    const std::string path = PhotoJpeg();
    const std::string out = (WorkFolder() / "thumb.v").string();
    for (auto _ : state) {
        if (!Run({"vipsthumbnail", path, "--size", "1920", "-o", out}))
            state.SkipWithError("vipsthumbnail failed (Debian package libvips-tools)");
    }
}
BENCHMARK(BM_VipsthumbnailAnchor1920Wide)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory of a child process that loads ten different 4000 x 3000 photos in a
// row and composes each on a screen-size backdrop, as the show does (counter in MB).
void PeakMemory(benchmark::State &state, bool fit)
{
    for (int i = 0; i < 10; ++i)
        PhotoJpeg(i);
    double peakMb = 0;
    for (auto _ : state) {
        int pipeFd[2];
        if (::pipe(pipeFd) != 0)
            state.SkipWithError("pipe");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFd[0]);
            QImage backdrop(1920, 1080, QImage::Format_RGB32);
            backdrop.fill(Qt::darkBlue);
            for (int i = 0; i < 10; ++i) {
                const QString path = QString::fromStdString(PhotoJpeg(i));
                const QImage loaded = fit ? LoadPicture(path, kFit) : LoadPicture(path);
                const QImage scaled = ResampleImage(loaded, kFit);
                QImage screen = backdrop.copy();
                PlaceImage(screen, scaled, 240, 0);
                benchmark::DoNotOptimize(screen.constBits());
            }
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            const long kb = usage.ru_maxrss;
            (void)!::write(pipeFd[1], &kb, sizeof kb);
            ::_exit(0);
        }
        ::close(pipeFd[1]);
        long kb = 0;
        (void)!::read(pipeFd[0], &kb, sizeof kb);
        ::close(pipeFd[0]);
        ::waitpid(pid, nullptr, 0);
        peakMb = kb / 1024.0;
    }
    state.counters["peak_rss_MB"] = peakMb;
}

void BM_PeakMemoryTenPhotosFitted(benchmark::State &state)
{
    PeakMemory(state, true);
}
BENCHMARK(BM_PeakMemoryTenPhotosFitted)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PeakMemoryTenPhotosFullSize(benchmark::State &state)
{
    PeakMemory(state, false);
}
BENCHMARK(BM_PeakMemoryTenPhotosFullSize)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(WorkFolder(), ignored);
    return 0;
}
