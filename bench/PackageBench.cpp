// Opening a package of 10,000 media items, and extracting a 100 MB payload from the archive,
// next to `cp` of the same bytes as the anchor.
#include "package/ScreenSaverFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp below so that cp runs with this process's environment.
extern char **environ;

namespace {

namespace fs = std::filesystem;

// Creates one uniquely named folder under the system temp directory on the first call and returns
// that same path on every later call; mkdtemp fills in the XXXXXX in place, so it needs the
// string's writable buffer.
const fs::path &workFolder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "ssbench.XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    return folder;
}

constexpr int kItems = 10000;
// 100 * 1024 * 1024 = 104,857,600 bytes, which fits in int32_t; every extraction and every
// bytes-processed figure below uses this size.
constexpr int32_t kPayload = 100 * 1024 * 1024;

std::string largePackage()
{
    const std::string path = (workFolder() / "Large.ssp").string();
    // The package is written once per work folder, and later calls reuse the file.
    if (!fs::exists(path)) {
        TMulitFile p;
        p.Title = "Benchmark";
        for (int i = 0; i < kItems; ++i) {
            TItemRecord &r = p.MediaList.Add();
            r.Kind = mkImage;
            r.Caption = "Picture number " + std::to_string(i);
            r.FileName = "picture" + std::to_string(i) + ".jpg";
            r.FileExt = ".jpg";
            // The records describe consecutive 1000-byte slots (item 3 at offset 3000); no archive
            // is written for them, because only the package is opened.
            r.Offset = i * 1000;
            r.Size = 1000;
            r.Width = 1920;
            r.Height = 1080;
        }
        const auto bytes = p.Serialize();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    return path;
}

std::string largeArchive()
{
    const std::string path = (workFolder() / "Large.mda").string();
    if (!fs::exists(path)) {
        std::vector<char> chunk(1 << 20);
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 31);
        std::ofstream out(path, std::ios::binary);
        // kPayload / 1 MiB is 100, and the + 1 makes 101 chunks, so the file holds 1 MiB more than
        // the payload size.
        for (int i = 0; i < kPayload / int(chunk.size()) + 1; ++i)
            out.write(chunk.data(), std::streamsize(chunk.size()));
    }
    return path;
}

void BM_OpenPackage10000Items(benchmark::State &state)
{
    const std::string path = largePackage();
    for (auto _ : state) {
        // A fresh TMulitFile each iteration means every Open starts from an empty list; a wrong
        // item count fails the run just as a failed Open does.
        TMulitFile p;
        if (!p.Open(path, false) || p.MediaList.Count() != kItems)
            state.SkipWithError("package did not open");
        benchmark::DoNotOptimize(p.MediaList.Count());
    }
    // kIsRate divides the total items opened by the run's measured time: 5 iterations in 0.5 s
    // give 50,000 / 0.5 = 100,000 items/s.
    state.counters["items/s"] =
        benchmark::Counter(double(kItems) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpenPackage10000Items)->Unit(benchmark::kMillisecond);

void BM_ExtractToFile100MB(benchmark::State &state)
{
    const std::string archive = largeArchive();
    const std::string dest = (workFolder() / "out.bin").string();
    for (auto _ : state) {
        // An empty result means the extraction failed.
        if (TScreenSaverFile::ExtractToFile(archive, dest, 4096, kPayload).empty())
            state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPayload);
}
BENCHMARK(BM_ExtractToFile100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractToMemory100MB(benchmark::State &state)
{
    const std::string archive = largeArchive();
    std::vector<uint8_t> memory;
    for (auto _ : state) {
        if (!TScreenSaverFile::ExtractToMemory(archive, memory, 4096, kPayload))
            state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPayload);
}
BENCHMARK(BM_ExtractToMemory100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: cp of a 100 MB file (the same bytes) to a fresh destination.
void BM_CpAnchor100MB(benchmark::State &state)
{
    // The anchor's source is made once with the same extraction call, so cp copies exactly the
    // bytes the extraction benchmarks write.
    const std::string source = (workFolder() / "slice.bin").string();
    if (!fs::exists(source))
        TScreenSaverFile::ExtractToFile(largeArchive(), source, 4096, kPayload);
    const std::string dest = (workFolder() / "cp.bin").string();
    for (auto _ : state) {
        ::unlink(dest.c_str());
        // With the earlier copy unlinked first, each cp creates a new file instead of overwriting
        // one.
        pid_t pid;
        char *argv[] = {const_cast<char *>("cp"), const_cast<char *>(source.c_str()),
                        const_cast<char *>(dest.c_str()), nullptr};
        int status = 0;
        // A spawn failure, a wait that returns another pid, or any non-zero status (a non-zero
        // exit or a signal) marks the run as failed.
        if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || status != 0)
            state.SkipWithError("cp failed");
    }
    // kPayload is counted per iteration, as in the extraction benchmarks, so their
    // bytes-per-second figures compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kPayload);
}
BENCHMARK(BM_CpAnchor100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The folder and everything in it are removed after all benchmarks; with the error_code
    // overload, a failure is reported there instead of thrown.
    fs::remove_all(workFolder(), ignored);
    return 0;
}
