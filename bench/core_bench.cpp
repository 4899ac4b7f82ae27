// Fit of 32767 points with 37 terms, and the 128-interval wavefront grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/progress.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"
#include "core/zernike.h"
#include "core/zernike_fit.h"

namespace {

using namespace dirov::core;

// The fixed seed 7 makes every run use the same points. Rejection keeps only pairs inside the unit
// disc, about pi/4 of them, so 32767 points take some 41,700 pairs.
std::vector<FitPoint> RandomPoints(int count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<FitPoint> points;
    while (static_cast<int>(points.size()) < count) {
        double x = u(rng), y = u(rng);
        if (x * x + y * y > 1) continue;
        FitPoint p;
        // Points cycle through fringes 0..100, each with target 0.5 times its fringe; for example
        // point 203 gets fringe 1 and target 0.5.
        p.fringe = static_cast<int>(points.size() % 101);
        p.x = x;
        p.y = y;
        p.target = 0.5 * p.fringe;
        points.push_back(p);
    }
    return points;
}

void BM_Fit32767Points37Terms(benchmark::State& state) {
    Workspace ws;
    NullProgress progress;
    const auto points = RandomPoints(32767);
    for (auto _ : state) {
        // Top index 36 gives the 37 terms 0..36, and the 0.5 matches the step between targets.
        FitResult r = FitZernike(ws, points, 36, 0.5f, progress);
        benchmark::DoNotOptimize(r.coef.data());
    }
}
BENCHMARK(BM_Fit32767Points37Terms)->Unit(benchmark::kMillisecond);

void BM_ZernikeValuesAt32767Points(benchmark::State& state) {
    const auto points = RandomPoints(32767);
    // The array has 51 entries, but top index 36 fills only the first 37. Summing z[36] keeps the
    // calls from being optimised away.
    double z[51];
    for (auto _ : state) {
        double sum = 0;
        for (const FitPoint& p : points) {
            dirov::core::ZernikeValues(36, p.x, p.y, z);
            sum += z[36];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ZernikeValuesAt32767Points)->Unit(benchmark::kMillisecond);

void BM_WavefrontGrid128(benchmark::State& state) {
    Workspace ws;
    ws.ApertureCircle = Circle{100, 100, 80};
    ws.ZernikeTopIndex = 36;
    // The coefficients rise from 0.01 to 0.37, so every one of the 37 terms adds to the grid.
    for (int t = 0; t <= 36; ++t) ws.ZernikeCoef[static_cast<std::size_t>(t)] = 0.01 * (t + 1);
    NullProgress progress;
    for (auto _ : state) {
        WavefrontGrid g = ComputeWavefrontGrid(ws, 128, progress);
        benchmark::DoNotOptimize(g.GridPV);
    }
}
BENCHMARK(BM_WavefrontGrid128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
