// Transition frames at 1920 x 1080 and 3840 x 2160 on one core (the view's worker thread computes one frame at
// a time): the time per frame of every style, and a summary over all 127 styles.
#include "player/picshow/ContactSheet.h"
#include "player/picshow/Transition.h"
#include "player/picshow/TransitionTable.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The screen of a run by its height: 1080 or 2160 lines.
QSize ScreenOf(int64_t height)
{
    return height >= 2160 ? QSize(3840, 2160) : QSize(1920, 1080);
}

struct Pictures {
    QImage from, to;
};

const Pictures &Frames(QSize screen)
{
    static const Pictures hd{
        ContactSheetOldPicture(QSize(1920, 1080)).convertToFormat(QImage::Format_RGB32),
        ContactSheetNewPicture(QSize(1920, 1080)).convertToFormat(QImage::Format_RGB32)};
    static const Pictures uhd{
        ContactSheetOldPicture(QSize(3840, 2160)).convertToFormat(QImage::Format_RGB32),
        ContactSheetNewPicture(QSize(3840, 2160)).convertToFormat(QImage::Format_RGB32)};
    return screen.height() >= 2160 ? uhd : hd;
}

TFrameSet FrameSetFor(const Pictures &p, QImage &out)
{
    return {reinterpret_cast<const uint32_t *>(p.from.constBits()),
            reinterpret_cast<const uint32_t *>(p.to.constBits()),
            reinterpret_cast<uint32_t *>(out.bits()), out.width(), out.height()};
}

// One style: frames at 4%, 8%, ... 96% in turn, as the view asks for them.
void BM_TransitionFrame(benchmark::State &state)
{
    const int style = int(state.range(0));
    const QSize kScreen = ScreenOf(state.range(1));
    const Pictures &p = Frames(kScreen);
    QImage out(kScreen, QImage::Format_RGB32);
    const TFrameSet frames = FrameSetFor(p, out);
    auto effect = CreateTransition(style, kScreen.width(), kScreen.height());
    int k = 1;
    for (auto _ : state) {
        effect->Render(frames, k * 0.04);
        benchmark::DoNotOptimize(out.constBits());
        k = k % 24 + 1;
    }
    state.SetLabel(TransitionInfo(style).name);
}
BENCHMARK(BM_TransitionFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 127, 1), {1080, 2160}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.1);

double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of this thread in ms: on a shared machine this is the one-core cost of a frame.
double ThreadCpuMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The longest a frame may take at 25 frames a second, less the time to put it on screen.
constexpr double kFrameBudgetMs = 33;

// All styles, every frame of a run timed on its own, in wall time and in this thread's CPU
// time: median and worst frame over all styles, the slowest style's mean, and the worst set-up
// (what a style precomputes once per run, before its first frame).
void BM_TransitionSummary(benchmark::State &state)
{
    const QSize kScreen = ScreenOf(state.range(0));
    const Pictures &p = Frames(kScreen);
    QImage out(kScreen, QImage::Format_RGB32);
    const TFrameSet frames = FrameSetFor(p, out);
    std::vector<double> wall, cpu, styleMeans;
    double worstSetup = 0, worstSetupCpu = 0;
    int worstSetupStyle = 0, slowestStyle = 0, worstFrameStyle = 0;
    std::string overBudget; // styles with a frame slower than the budget, and where
    double worstFrame = 0;
    // Steady state, as in a running show: the frame buffer has been written before and the
    // allocator has served a rank map once.
    out.fill(0);
    CreateTransition(1, kScreen.width(), kScreen.height())->Render(frames, 0.5);
    for (auto _ : state) {
        for (int style = 1; style < kTransitionCount; ++style) {
            const auto s0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            auto effect = CreateTransition(style, kScreen.width(), kScreen.height());
            const double setupCpu = ThreadCpuMs() - c0;
            worstSetup = std::max(worstSetup, Ms(std::chrono::steady_clock::now() - s0));
            if (setupCpu > worstSetupCpu) {
                worstSetupCpu = setupCpu;
                worstSetupStyle = style;
            }
            double sum = 0, styleWorst = 0;
            int styleWorstK = 0;
            for (int k = 1; k <= 24; ++k) {
                const auto t0 = std::chrono::steady_clock::now();
                const double c1 = ThreadCpuMs();
                effect->Render(frames, k * 0.04);
                cpu.push_back(ThreadCpuMs() - c1);
                if (cpu.back() > worstFrame) {
                    worstFrame = cpu.back();
                    worstFrameStyle = style;
                }
                if (cpu.back() > styleWorst) {
                    styleWorst = cpu.back();
                    styleWorstK = k;
                }
                wall.push_back(Ms(std::chrono::steady_clock::now() - t0));
                benchmark::DoNotOptimize(out.constBits());
                sum += cpu.back();
            }
            if (styleWorst > kFrameBudgetMs)
                overBudget += " " + std::to_string(style) + " (" +
                              std::to_string(int(std::lround(styleWorst))) + " ms at " +
                              std::to_string(styleWorstK * 4) + "%)";
            styleMeans.push_back(sum / 24);
            if (styleMeans.back() >= *std::max_element(styleMeans.begin(), styleMeans.end()))
                slowestStyle = style;
        }
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_frame_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["worst_frame_cpu_ms"] = cpu.back();
    state.counters["median_frame_wall_ms"] = wall[wall.size() / 2];
    state.counters["worst_frame_wall_ms"] = wall.back();
    state.counters["slowest_style_mean_cpu_ms"] =
        *std::max_element(styleMeans.begin(), styleMeans.end());
    state.counters["worst_setup_cpu_ms"] = worstSetupCpu;
    state.counters["worst_setup_wall_ms"] = worstSetup;
    state.SetLabel("slowest style " + std::to_string(slowestStyle) + ", worst frame style " +
                   std::to_string(worstFrameStyle) + ", slowest set-up style " +
                   std::to_string(worstSetupStyle) + "; frames over " +
                   std::to_string(int(kFrameBudgetMs)) + " ms:" +
                   (overBudget.empty() ? std::string(" none") : overBudget));
}
BENCHMARK(BM_TransitionSummary)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts for the test pictures
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
