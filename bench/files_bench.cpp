// The aspheric ideal surface (trace and fit) run at every "APPLY" in aspheric analysis, and
// reading and writing the largest fringe file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/best_conic.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "files/fringe_file.h"

namespace {

using namespace dirov;

void BM_ComputeIdealConic(benchmark::State& state) {
    core::Workspace ws;
    ws.analysisMode = core::AnalysisMode::Aspheric;
    ws.surfaceDiameterText = "250";
    ws.curvatureRadiusText = "2500";
    ws.targetConicText = "-1";
    // Range 37 selects "37"; any other range, here 25, selects "Auto".
    ws.zernikeNumberChoice = state.range(0) == 37 ? "37" : "Auto";
    core::NullProgress progress;
    for (auto _ : state)
        benchmark::DoNotOptimize(core::MdlBestConic::ComputeIdealConic(ws, progress));
}
BENCHMARK(BM_ComputeIdealConic)->Arg(25)->Arg(37)->Unit(benchmark::kMillisecond);

core::Workspace FullWorkspace() {
    core::Workspace ws;
    ws.ApertureCircle = {512.5, 384.25, 300.125};
    int placed = 0;
    // Fringes are filled in order until the total reaches kMaxFitPoints. Each fringe gets at most
    // kMaxPointNumber points, and the last one gets what remains.
    for (int f = 0; f <= core::kMaxFringeIndex && placed < core::kMaxFitPoints; ++f) {
        const int n = std::min(core::kMaxPointNumber, core::kMaxFitPoints - placed);
        ws.fringes.setFringePointCount(f, n);
        for (int p = 1; p <= n; ++p) {
            // The coordinates change with both the point and the fringe, in steps such as 1/3, so
            // most values have long fractions to format and parse.
            ws.fringes.FringePointX(f, p) = 300 + 0.37 * p + 1.0 / 3 * f;
            ws.fringes.FringePointY(f, p) = 200 + 0.53 * p - 0.1 * f;
        }
        placed += n;
    }
    return ws;
}

void BM_SaveFringeData32767(benchmark::State& state) {
    const core::Workspace ws = FullWorkspace();
    const std::string path =
        (std::filesystem::temp_directory_path() / "dirov_bench_save.frg").string();
    // Every iteration overwrites the same file, and the file is removed after the loop.
    for (auto _ : state) files::SaveFringeData(ws, path);
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveFringeData32767)->Unit(benchmark::kMillisecond);

void BM_ReadFringeFile32767(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "dirov_bench_read.frg").string();
    // The file is written once before the loop, so only reading is timed.
    files::SaveFringeData(FullWorkspace(), path);
    for (auto _ : state) benchmark::DoNotOptimize(files::ReadFringeFile(path));
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadFringeFile32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
