// Finding fringe numbering mistakes and the other suspects on 5,000 points with 37 terms: the
// whole detection (numbering search, then residuals and suspects on the fixed numbering).
#include <benchmark/benchmark.h>

#include <random>

#include "core/confidence.h"
#include "core/numbering_check.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"

namespace {

using namespace dirov::core;

// About 5,000 points on some 45 fringes scattered by up to 0.3 px; with `skipAfter` >= 0 every
// fringe after that one is numbered one too high.
Workspace FittedWorkspace(int skipAfter) {
    std::array<double, 51> c{};
    c[0] = 30, c[1] = 8, c[2] = -4, c[3] = 6, c[4] = 1.2, c[5] = -0.8, c[6] = 0.6, c[7] = 0.4,
    c[8] = 0.5;
    Workspace ws;
    ws.ImageLoaded = true;
    ws.wavesPerFringeText = "0.5";
    ws.zernikeNumberChoice = "37";
    dirov::testing::PlaceFringePoints(ws, c, 24, 0.5f, 210);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(-0.3, 0.3);
    FringeTables t;
    for (int f = 0; f <= kMaxFringeIndex; ++f) {
        const int to = skipAfter >= 0 && f > skipAfter ? f + 1 : f;
        if (to > kMaxFringeIndex) continue;
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
            t.setFringePointCount(to, p);
            t.FringePointX(to, p) = ws.fringes.FringePointX(f, p) + noise(rng);
            t.FringePointY(to, p) = ws.fringes.FringePointY(f, p) + noise(rng);
        }
    }
    ws.fringes = t;
    NullProgress progress;
    ApplyFit(ws, progress);
    return ws;
}

void BM_WholeDetection(benchmark::State& state) {
    const Workspace ws = FittedWorkspace(static_cast<int>(state.range(0)));
    const FitSample sample = GatherFitSample(ws);
    std::size_t found = 0;
    for (auto _ : state) {
        ResidualAnalysis r = FindSuspects(sample);
        found = r.suspects.size();
        benchmark::DoNotOptimize(r.suspects.data());
    }
    state.counters["points"] = static_cast<double>(sample.points.size());
    state.counters["suspects"] = static_cast<double>(found);
}
// -1: clean; 75: a number skipped half way across the fringes.
BENCHMARK(BM_WholeDetection)->Arg(-1)->Arg(75)->Unit(benchmark::kMillisecond);

void BM_NumberingSearchOnly(benchmark::State& state) {
    const FitSample sample = GatherFitSample(FittedWorkspace(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto found = FindNumberingMistakes(sample, ConfidenceOptions{}.numberingThreshold);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_NumberingSearchOnly)->Arg(-1)->Arg(75)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
