// Image transforms on a 4000 x 3000 picture, beside a plain copy of the same grid (the
// memory-bandwidth floor). Outputs go into a grid allocated once, as the window reuses its
// result; the *NewGrid variants include allocating the output.
//
// Each benchmark reports x_copy, its CPU time per call over that of the plain copy measured in
// the same run, beside goal, the ratio it should stay within (pointwise tools 2, 3 x 3
// filters 4, rotation 8).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "imaging/convolution.h"
#include "imaging/geometry.h"
#include "imaging/transforms.h"

namespace {

using namespace dirov::imaging;

// The picture has 4000 x 3000 = 12,000,000 pixels, or 36,000,000 bytes at three bytes per pixel.
constexpr int Width = 4000;
constexpr int Height = 3000;

// A smooth picture with noise, like a photographed interferogram.
const PixelGrid& picture() {
    // The picture is built once on first use and is shared by every benchmark.
    static const PixelGrid grid = [] {
        PixelGrid g = PixelGrid::forOverwrite(Width, Height);
        std::mt19937 rng(1);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                // The stripe term is 0..199 and the noise is 0..39, so v stays within 0..238 and
                // fits a byte; for example x=14, y=10 gives 2 + 2 = 4 plus noise.
                const auto v = static_cast<std::uint8_t>(((x / 7 + y / 5) % 200) + rng() % 40);
                // The other two channels, v/2 + 30 (at most 149) and 255 - v, also stay within
                // 0..255.
                g(x, y) = {v, static_cast<std::uint8_t>(v / 2 + 30),
                           static_cast<std::uint8_t>(255 - v)};
            }
        }
        return g;
    }();
    return grid;
}

double cpuSeconds() {
    timespec t{};
    // This is the POSIX process CPU clock, so time on every thread of the process counts.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// BM_PlainCopy's CPU time per call, which runs first; measured here when it is filtered out.
double plainCopySeconds = 0;

double copySeconds() {
    // Zero means the copy has not been measured yet, either by BM_PlainCopy or by an earlier call
    // here.
    if (plainCopySeconds > 0) return plainCopySeconds;
    const PixelGrid& in = picture();
    PixelGrid out = PixelGrid::forOverwrite(Width, Height);
    std::vector<double> times;
    // It times 15 copies, and nth_element at 7 picks the median (the 8th of 15), so one slow or
    // fast copy does not move the reference.
    for (int i = 0; i < 15; ++i) {
        const double start = cpuSeconds();
        std::memcpy(out.bytes(), in.bytes(), in.pixelCount() * 3);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        times.push_back(cpuSeconds() - start);
    }
    std::nth_element(times.begin(), times.begin() + 7, times.end());
    plainCopySeconds = times[7];
    return plainCopySeconds;
}

// The ratio counters: CPU time per call over the copy's, and the goal.
void reportRatio(benchmark::State& state, double cpuPerCall, double goal) {
    // A goal of zero, run's default, adds no ratio counters; the *NewGrid variant uses this.
    if (goal <= 0) return;
    // For example, a copy of 10 ms and a transform of 15 ms give x_copy 1.5, against a goal of 2
    // for a pointwise tool.
    state.counters["x_copy"] = cpuPerCall / copySeconds();
    state.counters["goal"] = goal;
}

constexpr double Pointwise = 2;
constexpr double Filter = 4;
constexpr double Rotation = 8;

template <typename Transform>
void run(benchmark::State& state, Transform transform, double goal = 0) {
    const PixelGrid& in = picture();
    PixelGrid out = PixelGrid::forOverwrite(Width, Height);
    transform(in, out);  // touches every page of out before timing
    // The CPU clock covers the whole loop, including the benchmark library's own work, and the
    // total is then divided by the iteration count.
    const double start = cpuSeconds();
    for (auto _ : state) {
        transform(in, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Bytes processed count the 36,000,000 input bytes per call, the same figure as the plain
    // copy.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Width * Height * 3);
    reportRatio(state, (cpuSeconds() - start) / static_cast<double>(state.iterations()), goal);
}

void BM_PlainCopy(benchmark::State& state) {
    const PixelGrid& in = picture();
    PixelGrid out = PixelGrid::forOverwrite(Width, Height);
    // An untimed first copy touches every page of out before timing, as run does.
    std::memcpy(out.bytes(), in.bytes(), in.pixelCount() * 3);
    const double start = cpuSeconds();
    for (auto _ : state) {
        std::memcpy(out.bytes(), in.bytes(), in.pixelCount() * 3);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Storing the per-call time here lets later benchmarks use this measurement instead of timing
    // the copy again.
    plainCopySeconds = (cpuSeconds() - start) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Width * Height * 3);
}
void BM_Brightness(benchmark::State& state) {
    run(
        state, [](const PixelGrid& in, PixelGrid& out) { AdjustBrightness(in, 35, out); },
        Pointwise);
}
void BM_BrightnessNewGrid(benchmark::State& state) {
    // Assigning a newly returned grid each time puts allocation in the timed loop. No goal is
    // passed, so this reports no ratio.
    run(state, [](const PixelGrid& in, PixelGrid& out) { out = AdjustBrightness(in, 35); });
}
void BM_Contrast(benchmark::State& state) {
    run(
        state, [](const PixelGrid& in, PixelGrid& out) { AdjustContrast(in, 150, out); },
        Pointwise);
}
void BM_ColourBalance(benchmark::State& state) {
    run(
        state, [](const PixelGrid& in, PixelGrid& out) { BalanceColour(in, 20, -30, 40, out); },
        Pointwise);
}
void BM_Saturation(benchmark::State& state) {
    run(
        state, [](const PixelGrid& in, PixelGrid& out) { AdjustSaturation(in, 40, out); },
        Pointwise);
}
void BM_Greyscale(benchmark::State& state) {
    run(
        state, [](const PixelGrid& in, PixelGrid& out) { ConvertToGreyScale(in, out); }, Pointwise);
}
void BM_Invert(benchmark::State& state) {
    run(
        state, [](const PixelGrid& in, PixelGrid& out) { InvertColours(in, out); }, Pointwise);
}
void BM_Threshold(benchmark::State& state) {
    run(
        state, [](const PixelGrid& in, PixelGrid& out) { ThresholdImage(in, 127, out); },
        Pointwise);
}
void BM_LowPassUniform(benchmark::State& state) {
    // The kernel is built once outside timing and captured by reference by the lambda.
    const Kernel k = LowPassKernel(LowPassOption::Uniform);
    run(
        state, [&](const PixelGrid& in, PixelGrid& out) { ConvolveImage(in, k, out); }, Filter);
}
void BM_LowPassPeaked(benchmark::State& state) {
    const Kernel k = LowPassKernel(LowPassOption::Peaked);
    run(
        state, [&](const PixelGrid& in, PixelGrid& out) { ConvolveImage(in, k, out); }, Filter);
}
void BM_HighPassWeak(benchmark::State& state) {
    const Kernel k = HighPassKernel(HighPassOption::Weak);
    run(
        state, [&](const PixelGrid& in, PixelGrid& out) { ConvolveImage(in, k, out); }, Filter);
}
void BM_HighPassStrong(benchmark::State& state) {
    const Kernel k = HighPassKernel(HighPassOption::Strong);
    run(
        state, [&](const PixelGrid& in, PixelGrid& out) { ConvolveImage(in, k, out); }, Filter);
}
void BM_Rotate30(benchmark::State& state) {
    const float a = RotationAngle(30);
    const ImageSize size = RotatedSize(Width, Height, a);
    const PixelGrid& in = picture();
    PixelGrid out = PixelGrid::forOverwrite(size.width, size.height);
    // A warm-up call fills the rotated-size output before timing. Unlike run, this benchmark sets
    // no bytes processed.
    RotateImage(in, out, a);
    const double start = cpuSeconds();
    for (auto _ : state) {
        RotateImage(in, out, a);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportRatio(state, (cpuSeconds() - start) / static_cast<double>(state.iterations()), Rotation);
}
void BM_FlipVertical(benchmark::State& state) {
    run(
        state, [](const PixelGrid& in, PixelGrid& out) { FlipVertical(in, out); }, Pointwise);
}
void BM_FlipHorizontal(benchmark::State& state) {
    run(
        state, [](const PixelGrid& in, PixelGrid& out) { FlipHorizontal(in, out); }, Pointwise);
}

// BM_PlainCopy is registered first so that it runs before the others and sets plainCopySeconds; if
// a filter leaves it out, copySeconds measures the copy itself.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Brightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrightnessNewGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contrast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourBalance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Saturation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Greyscale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Threshold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowPassUniform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowPassPeaked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighPassWeak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighPassStrong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipHorizontal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipVertical)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
