// The whole command-line analysis of a full fringe file: 32767 points fitted with 37 terms,
// confidence included, JSON out. bench/cli_vs_numpy.py runs this beside a LAPACK least-squares
// solve of the same design matrix (written by --write-design=PATH) and prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "cli/cli.h"
#include "core/confidence.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike.h"
#include "core/zernike_fit.h"
#include "files/fringe_file.h"

namespace {

using namespace dirov;

// Counts what is written and keeps nothing, so the output's cost is the writer's alone.
class CountingBuffer : public std::streambuf {
  public:
    std::size_t bytes = 0;

  protected:
    int_type overflow(int_type c) override {
        ++bytes;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
};

// 32767 points (the most a fringe file holds) on a 24-term wavefront, each moved by up to
// 0.4 pixels so that the residuals scatter as hand-placed points do.
core::Workspace FullWorkspace() {
    // Mostly defocus: some 88 fringes, each crossed once by each of 400 spokes.
    std::array<double, 51> c{};
    c[0] = 25;
    c[1] = 2;
    c[2] = -1;
    c[3] = 22;
    c[4] = 0.8;
    c[5] = -0.5;
    c[6] = 0.4;
    c[7] = 0.3;
    c[8] = 0.5;
    core::Workspace ws;
    ws.ImageLoaded = true;
    ws.wavesPerFringeText = "0.5";
    testing::PlaceFringePoints(ws, c, 24, 0.5f, 400);
    long excess = ws.fringes.totalPoints() - core::kMaxFitPoints;
    for (int f = core::kMaxFringeIndex; f >= 0 && excess > 0; --f) {
        const int cut = static_cast<int>(std::min<long>(excess, ws.fringes.FringePointCount(f)));
        ws.fringes.setFringePointCount(f, ws.fringes.FringePointCount(f) - cut);
        excess -= cut;
    }
    std::uint64_t state = 88172645463325252ull;
    auto jitter = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (static_cast<double>(state >> 11) * 0x1.0p-53 - 0.5) * 0.8;
    };
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
            ws.fringes.FringePointX(f, p) += jitter();
            ws.fringes.FringePointY(f, p) += jitter();
        }
    return ws;
}

std::string FullFile() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "dirov_cli_bench_32767.frg").string();
        files::SaveFringeData(FullWorkspace(), p);
        return p;
    }();
    return path;
}

void BM_CliAnalyzeJson(benchmark::State& state, bool residuals) {
    std::vector<std::string> args = {"analyze", FullFile(), "--terms", "37", "--format", "json"};
    if (residuals) args.emplace_back("--residuals");
    CountingBuffer buffer;
    std::ostream out(&buffer);
    std::ostringstream err;
    for (auto _ : state)
        if (cli::RunCli(args, out, err) != cli::kExitOk) state.SkipWithError(err.str().c_str());
    state.counters["bytes"] =
        static_cast<double>(buffer.bytes) / static_cast<double>(state.iterations());
}
// The analysis uses a second core for part of its work: the processor time counts both.
BENCHMARK_CAPTURE(BM_CliAnalyzeJson, Summary, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_CliAnalyzeJson, WithResiduals, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The stages of that analysis one by one, to see where its time goes.
core::Workspace LoadedWorkspace() {
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    files::LoadFringeData(ws, FullFile());
    ws.zernikeNumberChoice = "37";
    return ws;
}

core::Workspace FittedFullWorkspace() {
    core::Workspace ws = LoadedWorkspace();
    core::NullProgress progress;
    core::ApplyFit(ws, progress);
    return ws;
}

void BM_StageLoad(benchmark::State& state) {
    for (auto _ : state) {
        core::Workspace ws = LoadedWorkspace();
        benchmark::DoNotOptimize(ws.fringes.totalPoints());
    }
}
BENCHMARK(BM_StageLoad)->Unit(benchmark::kMillisecond);

void BM_StageFit(benchmark::State& state) {
    const core::Workspace loaded = LoadedWorkspace();
    core::NullProgress progress;
    for (auto _ : state) {
        state.PauseTiming();
        core::Workspace ws = loaded;
        state.ResumeTiming();
        core::ApplyFit(ws, progress);
    }
}
BENCHMARK(BM_StageFit)->Unit(benchmark::kMillisecond);

void BM_StageConfidence(benchmark::State& state, int draws) {
    const core::Workspace ws = FittedFullWorkspace();
    core::NullProgress progress;
    core::ConfidenceOptions options;
    options.draws = draws;
    for (auto _ : state) {
        core::FitConfidence c = core::ComputeFitConfidence(ws, progress, options);
        benchmark::DoNotOptimize(c.residuals.data());
    }
}
BENCHMARK_CAPTURE(BM_StageConfidence, NoDraws, 0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_StageConfidence, Draws300, 300)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_StageSuspects(benchmark::State& state) {
    const core::Workspace ws = FittedFullWorkspace();
    const std::shared_ptr<const core::FitSample> sample = core::CurrentFitSample(ws);
    for (auto _ : state) {
        core::ResidualAnalysis r = core::FindSuspects(*sample, core::ConfidenceOptions{});
        benchmark::DoNotOptimize(r.residuals.data());
    }
}
BENCHMARK(BM_StageSuspects)->Unit(benchmark::kMillisecond);

// The uncertainties alone (covariance, then the draws), on the sample the fit kept.
void BM_StageUncertainties(benchmark::State& state, int draws) {
    const core::Workspace ws = FittedFullWorkspace();
    const std::shared_ptr<const core::FitSample> sample = core::CurrentFitSample(ws);
    core::NullProgress progress;
    core::ConfidenceOptions options;
    options.draws = draws;
    for (auto _ : state) {
        core::Uncertainties u = core::EstimateUncertainties(ws, *sample, progress, options);
        benchmark::DoNotOptimize(u.coefficientSigma.data());
    }
}
BENCHMARK_CAPTURE(BM_StageUncertainties, NoDraws, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageUncertainties, Draws300, 300)->Unit(benchmark::kMillisecond);

// Finding that the kept sample is still the fit's: the points collected again and compared.
void BM_StageCurrentSample(benchmark::State& state) {
    const core::Workspace ws = FittedFullWorkspace();
    for (auto _ : state) {
        std::shared_ptr<const core::FitSample> sample = core::CurrentFitSample(ws);
        if (sample != ws.fitSample) state.SkipWithError("the kept sample was not taken");
        benchmark::DoNotOptimize(sample.get());
    }
}
BENCHMARK(BM_StageCurrentSample)->Unit(benchmark::kMillisecond);

// The design matrix of the file's points, row-major doubles, then the targets.
void WriteDesign(const std::string& path) {
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    files::LoadFringeData(ws, FullFile());
    const std::vector<core::FitPoint> points = core::CollectFitPoints(ws, 0.5f);
    std::vector<double> row(37);
    std::ofstream out(path, std::ios::binary);
    for (const core::FitPoint& p : points) {
        core::ZernikeValues(36, p.x, p.y, row.data());
        out.write(reinterpret_cast<const char*>(row.data()), 37 * sizeof(double));
    }
    for (const core::FitPoint& p : points)
        out.write(reinterpret_cast<const char*>(&p.target), sizeof(double));
}

}  // namespace

int main(int argc, char** argv) {
    // --write-design=PATH and --fringe-file print what the script needs and leave.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-design=", 15) == 0) {
            WriteDesign(argv[i] + 15);
            return 0;
        }
        if (std::strcmp(argv[i], "--fringe-file") == 0) {
            std::printf("%s\n", FullFile().c_str());
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
