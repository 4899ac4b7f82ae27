// Autotracing 40 fringes across a pupil of radius 450 (step 22.5 px, some 1,500 points), and
// optimising one fringe of 400 points, on a 1000 x 1000 picture held in memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "capture/fringe_autotrace.h"

namespace {

using namespace dirov;

// Dark straight fringes every 20 px, slightly tilted.
const std::vector<std::uint32_t>& Picture() {
    // The lambda runs once, on the first call, and the static vector then lives for the rest of
    // the program, so both benchmarks read the same pixels and neither pays to build them.
    static const std::vector<std::uint32_t> pixels = [] {
        std::vector<std::uint32_t> p(1000 * 1000);
        for (int y = 0; y < 1000; ++y)
            for (int x = 0; x < 1000; ++x) {
                const double c = std::sin(3.14159265358979 * (x + 0.1 * y) / 20);
                const auto g = static_cast<std::uint32_t>(std::lround(255 * c * c));
                // Rows are stored one after another (index y*1000 + x), with the same grey in each
                // of the three low bytes.
                p[static_cast<std::size_t>(y) * 1000 + static_cast<std::size_t>(x)] =
                    g | g << 8 | g << 16;
            }
        return p;
    }();
    return pixels;
}

capture::PixelSource Source() {
    const std::vector<std::uint32_t>& p = Picture();
    // Capturing by reference works because Picture returns a static vector that outlives the
    // returned function.
    return [&p](int x, int y) -> std::uint32_t {
        // Reads off the picture give white, the brightest value, so they never look like a dark
        // fringe.
        if (x < 0 || y < 0 || x >= 1000 || y >= 1000) return 0xFFFFFF;
        return p[static_cast<std::size_t>(y) * 1000 + static_cast<std::size_t>(x)];
    };
}

core::Workspace Pupil() {
    core::Workspace ws;
    core::InitializeCellsandPoints(ws);
    // The centre (500, 500) and radius 450 keep the pupil within 50..950 on both axes, inside the
    // 1000 x 1000 picture.
    ws.ApertureCircle = {500, 500, 450};
    return ws;
}

void BM_TraceFortyFringes(benchmark::State& state) {
    const capture::PixelSource pixel = Source();
    for (auto _ : state) {
        // Each iteration builds a new workspace, so every trace starts with no fringes, and that
        // setup is timed too.
        core::Workspace ws = Pupil();
        capture::AutoTraceCounter counter;
        capture::BeginAutoTracing(ws, counter);
        // The 40 start points are at x = 110, 130, ... 890 on row 500, where x + 0.1*500 is a
        // multiple of 20 (110 + 50 = 160), so each one lies at the middle of a dark line.
        for (int f = 0; f < 40; ++f) capture::PlaceStartPoint(ws, counter, 110 + 20 * f, 500);
        capture::TraceFringes(ws, counter, pixel);
        benchmark::DoNotOptimize(ws.fringes.totalPoints());
    }
}
BENCHMARK(BM_TraceFortyFringes)->Unit(benchmark::kMillisecond);

void BM_OptimizeFourHundredPoints(benchmark::State& state) {
    const capture::PixelSource pixel = Source();
    core::Workspace ws = Pupil();
    for (int p = 1; p <= 400; ++p) {
        // On this line x + 0.1*y = 502 for every point (y runs 102..900), 2 px from the dark
        // middle at 500, so the optimiser has something to move.
        ws.fringes.FringePointX(0, p) = 502 - 0.1 * (100 + 2 * p);
        ws.fringes.FringePointY(0, p) = 100 + 2 * p;
    }
    ws.fringes.setFringePointCount(0, 400);
    for (auto _ : state) {
        // Each run works on a copy, so every iteration starts from the same unmoved points; the
        // copy is inside the timed loop.
        core::Workspace copy = ws;
        capture::OptimizeFringePoints(copy, pixel);
        benchmark::DoNotOptimize(copy.fringes.FringePointX(0, 1));
    }
}
BENCHMARK(BM_OptimizeFourHundredPoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
