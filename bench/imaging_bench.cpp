// Image transforms on a 4000 x 3000 picture, beside a plain copy of the same grid (the
// memory-bandwidth floor). Outputs go into a grid allocated once, as the window reuses its
// result; the *NewGrid variants include allocating the output.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "imaging/convolution.h"
#include "imaging/geometry.h"
#include "imaging/transforms.h"

namespace {

using namespace dirov::imaging;

constexpr int Width = 4000;
constexpr int Height = 3000;

// A smooth picture with noise, like a photographed interferogram.
const PixelGrid& picture() {
    static const PixelGrid grid = [] {
        PixelGrid g = PixelGrid::forOverwrite(Width, Height);
        std::mt19937 rng(1);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const auto v = static_cast<std::uint8_t>(((x / 7 + y / 5) % 200) + rng() % 40);
                g(x, y) = {v, static_cast<std::uint8_t>(v / 2 + 30),
                           static_cast<std::uint8_t>(255 - v)};
            }
        }
        return g;
    }();
    return grid;
}

template <typename Transform>
void run(benchmark::State& state, Transform transform) {
    const PixelGrid& in = picture();
    PixelGrid out = PixelGrid::forOverwrite(Width, Height);
    for (auto _ : state) {
        transform(in, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * Width * Height * 3);
}

void BM_PlainCopy(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) {
        std::memcpy(out.bytes(), in.bytes(), in.pixelCount() * 3);
    });
}
void BM_Brightness(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) { AdjustBrightness(in, 35, out); });
}
void BM_BrightnessNewGrid(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) { out = AdjustBrightness(in, 35); });
}
void BM_Contrast(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) { AdjustContrast(in, 150, out); });
}
void BM_ColourBalance(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) { BalanceColour(in, 20, -30, 40, out); });
}
void BM_Saturation(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) { AdjustSaturation(in, 40, out); });
}
void BM_Greyscale(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) { ConvertToGreyScale(in, out); });
}
void BM_Invert(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) { InvertColours(in, out); });
}
void BM_Threshold(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) { ThresholdImage(in, 127, out); });
}
void BM_LowPassUniform(benchmark::State& state) {
    const Kernel k = LowPassKernel(LowPassOption::Uniform);
    run(state, [&](const PixelGrid& in, PixelGrid& out) { ConvolveImage(in, k, out); });
}
void BM_LowPassPeaked(benchmark::State& state) {
    const Kernel k = LowPassKernel(LowPassOption::Peaked);
    run(state, [&](const PixelGrid& in, PixelGrid& out) { ConvolveImage(in, k, out); });
}
void BM_HighPassWeak(benchmark::State& state) {
    const Kernel k = HighPassKernel(HighPassOption::Weak);
    run(state, [&](const PixelGrid& in, PixelGrid& out) { ConvolveImage(in, k, out); });
}
void BM_HighPassStrong(benchmark::State& state) {
    const Kernel k = HighPassKernel(HighPassOption::Strong);
    run(state, [&](const PixelGrid& in, PixelGrid& out) { ConvolveImage(in, k, out); });
}
void BM_Rotate30(benchmark::State& state) {
    const float a = RotationAngle(30);
    const ImageSize size = RotatedSize(Width, Height, a);
    const PixelGrid& in = picture();
    PixelGrid out = PixelGrid::forOverwrite(size.width, size.height);
    for (auto _ : state) {
        RotateImage(in, out, a);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
void BM_FlipHorizontal(benchmark::State& state) {
    run(state, [](const PixelGrid& in, PixelGrid& out) { out = FlipHorizontal(in); });
}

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

}  // namespace

BENCHMARK_MAIN();
