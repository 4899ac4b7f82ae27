// How far to trust the figures: residuals and suspects of 5,000 points, and the uncertainties
// (coefficient covariance and 300 coefficient samples through CalcAberrations).
#include <benchmark/benchmark.h>

#include "core/confidence.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"

namespace {

using namespace dirov::core;

// About 5,000 points on some 45 fringes, fitted with `choice` terms.
Workspace FittedWorkspace(const char* choice) {
    std::array<double, 51> c{};
    c[0] = 30;
    c[1] = 8;
    c[2] = -4;
    c[3] = 6;
    c[4] = 1.2;
    c[5] = -0.8;
    c[6] = 0.6;
    c[7] = 0.4;
    c[8] = 0.5;
    Workspace ws;
    ws.ImageLoaded = true;
    ws.wavesPerFringeText = "0.5";
    // The choice string, "Auto" or "37", is the one the benchmarks pass, and ApplyFit reads it
    // from the workspace.
    ws.zernikeNumberChoice = choice;
    dirov::testing::PlaceFringePoints(ws, c, 24, 0.5f, 210);
    NullProgress progress;
    // The fit is done once while building the workspace, outside any timing; the loops time only
    // the confidence work that follows.
    ApplyFit(ws, progress);
    return ws;
}

void BM_ResidualsAndSuspects(benchmark::State& state, const char* choice) {
    const Workspace ws = FittedWorkspace(choice);
    for (auto _ : state) {
        // The sample is gathered inside the loop, so its cost is timed together with the residual
        // analysis.
        const FitSample sample = GatherFitSample(ws);
        ResidualAnalysis r = AnalyseResiduals(sample);
        benchmark::DoNotOptimize(r.residuals.data());
    }
    // The point count goes into the report, so runs with different term choices can be compared
    // per point.
    state.counters["points"] = ws.fringes.totalPoints();
}
// The label says Terms25 but the choice passed is "Auto".
BENCHMARK_CAPTURE(BM_ResidualsAndSuspects, Terms25, "Auto")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResidualsAndSuspects, Terms37, "37")->Unit(benchmark::kMillisecond);

void BM_Uncertainties(benchmark::State& state, const char* choice) {
    const Workspace ws = FittedWorkspace(choice);
    // Unlike BM_ResidualsAndSuspects, the sample is gathered once before the loop, so only the
    // estimate is timed.
    const FitSample sample = GatherFitSample(ws);
    NullProgress progress;
    for (auto _ : state) {
        Uncertainties u = EstimateUncertainties(ws, sample, progress);
        benchmark::DoNotOptimize(u.coefficientSigma.data());
    }
    state.counters["points"] = ws.fringes.totalPoints();
}
BENCHMARK_CAPTURE(BM_Uncertainties, Terms25, "Auto")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Uncertainties, Terms37, "37")->Unit(benchmark::kMillisecond);

void BM_WholeConfidence(benchmark::State& state) {
    const Workspace ws = FittedWorkspace("Auto");
    NullProgress progress;
    for (auto _ : state) {
        // This times the whole confidence computation in one call, using the default options.
        FitConfidence c = ComputeFitConfidence(ws, progress);
        benchmark::DoNotOptimize(c.residuals.data());
    }
}
BENCHMARK(BM_WholeConfidence)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
