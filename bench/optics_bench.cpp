// PSF (grid 128, 256 x 256 transform, modulus, centring) beside the same steps on FFTW, the
// MTF at N = 128 (two 256 x 256 transforms), the overlay at density 300 and the interferograms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"
#include "optics/fft2d.h"
#include "optics/interferogram.h"
#include "optics/mtf.h"
#include "optics/overlay.h"
#include "optics/psf.h"

#ifdef DIROV_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

using namespace dirov;
using namespace dirov::optics;

// Builds a workspace with a fixed aberration: aperture centre (400, 300) and radius 250; terms 1
// to 36 at 0.02 * (t % 5 + 1), so between 0.02 and 0.10 (t = 7 gives 0.06); then terms 1 and 3 are
// set to 1.5 and 0.8.
core::Workspace AberratedWorkspace(int gridSize) {
    core::Workspace ws;
    ws.ApertureCircle = core::Circle{400, 300, 250};
    ws.ZernikeTopIndex = 36;
    for (int t = 1; t <= 36; ++t) ws.ZernikeCoef[static_cast<std::size_t>(t)] = 0.02 * (t % 5 + 1);
    ws.ZernikeCoef[1] = 1.5;
    ws.ZernikeCoef[3] = 0.8;
    ws.GridSize = gridSize;
    return ws;
}

// Sampled once before each timed loop, so the PSF and MTF benchmarks time only the work done on
// the finished grid.
core::WavefrontGrid Grid(int N) {
    core::NullProgress progress;
    return core::ComputeWavefrontGrid(AberratedWorkspace(N), N, progress);
}

void BM_PsfCompute128(benchmark::State& state) {
    const core::WavefrontGrid grid = Grid(128);
    for (auto _ : state) {
        PsfResult r = ComputePsf(grid);
        benchmark::DoNotOptimize(r.PsfMax);
    }
}
BENCHMARK(BM_PsfCompute128)->Unit(benchmark::kMillisecond);

// The whole command, sampling the 128 grid included.
void BM_UpdatePsf128(benchmark::State& state) {
    // Grid size 32 is stored in the workspace, while the timed call is asked for 128.
    core::Workspace ws = AberratedWorkspace(32);
    core::NullProgress progress;
    for (auto _ : state) {
        PsfResult r = UpdatePsf(ws, 128, progress);
        benchmark::DoNotOptimize(r.PsfMax);
    }
}
BENCHMARK(BM_UpdatePsf128)->Unit(benchmark::kMillisecond);

void BM_Fft2d256(benchmark::State& state) {
    const Fft2d fft(256);
    std::vector<double> re(256 * 256), im(256 * 256);
    // The input is written again on every iteration because the transform works in place; each
    // pass therefore transforms the same pattern (real part cycling 0 to 6, imaginary part 0.5),
    // matching the FFTW benchmark below so their ratio compares like work.
    for (auto _ : state) {
        for (std::size_t k = 0; k < re.size(); ++k) {
            re[k] = static_cast<double>(k % 7);
            im[k] = 0.5;
        }
        fft.transformTransposed(re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
    }
}
BENCHMARK(BM_Fft2d256)->Unit(benchmark::kMillisecond);

#ifdef DIROV_HAVE_FFTW
// The same PSF steps with FFTW's transform (interleaved complex, plan measured once).
void BM_PsfCompute128Fftw(benchmark::State& state) {
    const core::WavefrontGrid grid = Grid(128);
    // The transform is twice the grid across; with N = 128 the offset o = (256 - 128) / 2 = 64
    // centres the pupil.
    constexpr int NS = 256;
    fftw_complex* data = fftw_alloc_complex(NS * NS);
    // FFTW_MEASURE planning runs here, outside the timed loop, and may overwrite the buffer, which
    // the loop clears before use anyway.
    fftw_plan plan = fftw_plan_dft_2d(NS, NS, data, data, FFTW_BACKWARD, FFTW_MEASURE);
    std::vector<double> amplitude(NS * NS);
    for (auto _ : state) {
        // Every cell is cleared because the previous transform overwrote the buffer and cells
        // outside the pupil must be zero.
        for (int k = 0; k < NS * NS; ++k) data[k][0] = data[k][1] = 0;
        const int N = grid.GridSize, o = (NS - N) / 2;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                if (!grid.inPupil(i, j)) continue;
                // Both axes are mirrored into the padded array: i = j = 0 with o = 64 lands at row
                // and column 255 - 64 = 191.
                const int cell = (NS - 1 - (o + i)) * NS + (NS - 1 - (o + j));
                // The phase is 2 pi times the grid value; its sine goes in the real part and its
                // cosine in the imaginary part.
                const double phi = 2 * 3.14159265358979 * grid.W(i, j);
                data[cell][0] = std::sin(phi);
                data[cell][1] = std::cos(phi);
            }
        fftw_execute(plan);
        // minV starts very large so the first modulus replaces it.
        double maxV = 0, minV = 1e15;
        for (int a = 0; a < NS; ++a)
            for (int b = 0; b < NS; ++b) {
                const double* v = data[a * NS + b];
                const double m = std::sqrt(v[0] * v[0] + v[1] * v[1]);
                maxV = std::max(maxV, m);
                minV = std::min(minV, m);
                // Shifting both indices by NS / 2 moves cell (0, 0) to (128, 128), the centre, and
                // wraps the rest round; a = b = 0 writes index 128 * 256 + 128.
                amplitude[static_cast<std::size_t>(((a + NS / 2) % NS) * NS + (b + NS / 2) % NS)] =
                    m;
            }
        benchmark::DoNotOptimize(amplitude.data());
        // Keeps the extremes search from being dropped, since nothing else reads them.
        benchmark::DoNotOptimize(maxV + minV);
    }
    fftw_destroy_plan(plan);
    fftw_free(data);
}
BENCHMARK(BM_PsfCompute128Fftw)->Unit(benchmark::kMillisecond);

void BM_Fft2d256Fftw(benchmark::State& state) {
    fftw_complex* data = fftw_alloc_complex(256 * 256);
    fftw_plan plan = fftw_plan_dft_2d(256, 256, data, data, FFTW_BACKWARD, FFTW_MEASURE);
    for (auto _ : state) {
        for (int k = 0; k < 256 * 256; ++k) {
            data[k][0] = static_cast<double>(k % 7);
            data[k][1] = 0.5;
        }
        fftw_execute(plan);
        benchmark::DoNotOptimize(data);
    }
    fftw_destroy_plan(plan);
    fftw_free(data);
}
BENCHMARK(BM_Fft2d256Fftw)->Unit(benchmark::kMillisecond);
#endif

void BM_MtfCompute128(benchmark::State& state) {
    const core::WavefrontGrid grid = Grid(128);
    for (auto _ : state) {
        // The second argument is passed as it stands.
        MtfResult r = ComputeMtf(grid, 1);
        benchmark::DoNotOptimize(r.M0);
    }
}
BENCHMARK(BM_MtfCompute128)->Unit(benchmark::kMillisecond);

void BM_OverlayDensity300(benchmark::State& state) {
    core::Workspace ws = AberratedWorkspace(32);
    ws.analysisMode = core::AnalysisMode::Aspheric;
    // 51 entries so that every index the loop and term 8 touch is in range; terms 4 to 36 get 0.01
    // * (t % 3), that is 0, 0.01 or 0.02, and term 8 is then set to 0.7.
    ws.IdealConicCoef.assign(51, 0.0);
    for (int t = 4; t <= 36; ++t) ws.IdealConicCoef[static_cast<std::size_t>(t)] = 0.01 * (t % 3);
    ws.IdealConicCoef[8] = 0.7;
    OverlaySettings settings;
    settings.OverlayDensity = 300;
    settings.OverlayPower = true;
    core::NullProgress progress;
    for (auto _ : state) {
        OverlayResult r = OverlayIdeal(ws, settings, progress);
        benchmark::DoNotOptimize(r.contours.data());
    }
}
BENCHMARK(BM_OverlayDensity300)->Unit(benchmark::kMillisecond);

void BM_SyntheticInterferogram256(benchmark::State& state) {
    core::Workspace ws = AberratedWorkspace(32);
    SyntheticOptions options;
    options.ArtGridSize = 256;
    core::NullProgress progress;
    for (auto _ : state) {
        InterferogramResult r = UpdateSyntheticInterferogram(ws, options, progress);
        benchmark::DoNotOptimize(r.picture.pixels.data());
    }
}
BENCHMARK(BM_SyntheticInterferogram256)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time (the median when repeated) to print the ratios against FFTW
// with their goals after the table. CPU time: on a shared machine the wall clock also counts
// the time others' work holds the processor.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // The first iteration run seen under a name is kept; a median aggregate for that name
    // overwrites it, so the median wins when repetitions are asked for. The runs are then passed
    // on so the usual table still prints.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration && !m_cpu.contains(run.run_name.str()))
                m_cpu[run.run_name.str()] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_cpu[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints nothing when either name is missing or the anchor's time is not positive (the negated
    // test also rejects NaN). For example 3.0 against 2.5 gives 1.20x, which against a goal of 1.0
    // prints NOT MET.
    void printRatio(const char* what, const char* ours, const char* anchor, double goal) const {
        const auto a = m_cpu.find(ours), b = m_cpu.find(anchor);
        if (a == m_cpu.end() || b == m_cpu.end() || !(b->second > 0)) return;
        const double ratio = a->second / b->second;
        std::printf("%-40s %5.2fx  (goal at most %.1fx) %s\n", what, ratio, goal,
                    ratio <= goal ? "met" : "NOT MET");
    }

  private:
    // CPU time per benchmark name, in the unit each benchmark reports.
    std::map<std::string, double> m_cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Stops with status 1 before any benchmark runs when an argument is not understood.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // The ratios can only be printed after this returns, once every benchmark's time has been
    // collected.
    benchmark::RunSpecifiedBenchmarks(&reporter);
#ifdef DIROV_HAVE_FFTW
    std::printf("\nCPU time against FFTW in this run:\n");
    reporter.printRatio("PSF at grid 128 / same on FFTW", "BM_PsfCompute128",
                        "BM_PsfCompute128Fftw", 1.0);
    reporter.printRatio("256 x 256 transform / FFTW's", "BM_Fft2d256", "BM_Fft2d256Fftw", 1.2);
#else
    std::printf("\nFFTW was not found: no ratios against it (install libfftw3-dev).\n");
#endif
    benchmark::Shutdown();
    return 0;
}
