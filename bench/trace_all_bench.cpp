// "Trace All" on a 12 MP photograph (4000 x 3000) with 20 tilted, slightly astigmatic fringes:
// finding the aperture, the starting points, tracing and optimising every fringe.
#include <benchmark/benchmark.h>

#include "capture/trace_all.h"
#include "core/testing/synthetic_photo.h"

namespace {

using namespace dirov;

const testing::Photo& Photo() {
    static const testing::Photo photo = [] {
        testing::PhotoRecipe r;
        r.width = 4000;
        r.height = 3000;
        r.centerX = 2010;
        r.centerY = 1490;
        r.radius = 1400;
        r.coef[1] = 4;  // 20 fringes across
        r.coef[2] = 3;
        r.coef[4] = 0.3;
        r.noiseSigma = 5;
        r.vignetting = 0.3;
        return testing::RenderPhoto(r);
    }();
    return photo;
}

void BM_TraceAll12MP(benchmark::State& state) {
    const testing::Photo& photo = Photo();
    const capture::Picture picture{[&photo](int x, int y) { return photo.rgb(x, y); }, photo.width,
                                   photo.height};
    core::NullProgress progress;
    for (auto _ : state) {
        core::Workspace ws;
        core::InitializeCellsandPoints(ws);
        const capture::TraceAllReport report = capture::TraceAll(ws, picture, progress);
        benchmark::DoNotOptimize(report.fringes);
        state.counters["fringes"] = report.fringes;
    }
}
BENCHMARK(BM_TraceAll12MP)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
