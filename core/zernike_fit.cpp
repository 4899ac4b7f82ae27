#include "core/zernike_fit.h"

#include <algorithm>
#include <cmath>

#include "core/aberrations.h"
#include "core/best_conic.h"
#include "core/confidence.h"
#include "core/error.h"
#include "core/lane_kernels.h"
#include "core/normal_equations.h"
#include "core/number_checks.h"
#include "core/parallel.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "core/zernike.h"

namespace dirov::core {

namespace {

DIROV_LANES_BEGIN

// Points whose term values are summed together: their rows stay in the first-level cache.
constexpr std::size_t kBlock = 128;

// Adds the products of one block of points to the rows [firstRow, lastRow) of the upper
// triangle of G (rounded out to whole groups of eight columns; see AccumulateProductsOf) and,
// when rhs is given, to r: each element of r sums its points in order in a lane of its own.
template <class V>
[[gnu::always_inline]] inline void accumulateBlockOf(const double* zb, const double* tb,
                                                     std::size_t count, std::size_t firstRow,
                                                     std::size_t lastRow, std::size_t stride,
                                                     double* g, double* rhs) {
    AccumulateProductsOf<V>(zb, zb, count, firstRow, lastRow, stride, g);
    if (!rhs) return;
    constexpr std::size_t W = kWidth<V>;
    for (std::size_t i = 0; i < stride; i += W) {
        V r;
        load(r, rhs + i);
        const double* zk = zb + i;
        for (std::size_t k = 0; k < count; ++k, zk += stride) {
            V x;
            load(x, zk);
            r += x * tb[k];
        }
        store(rhs + i, r);
    }
}
DIROV_LANES_DISPATCHED(accumulateBlock,
                       (const double* zb, const double* tb, std::size_t count, std::size_t firstRow,
                        std::size_t lastRow, std::size_t stride, double* g, double* rhs),
                       (zb, tb, count, firstRow, lastRow, stride, g, rhs))

// Rows of z (stride n) into zb with the stride of G; `readable` doubles may be read from z.
// Whole registers are copied where the row's end and a little of the next row can be read:
// the padding columns then hold values that only the padding of G and r sums.
template <class V>
[[gnu::always_inline]] inline void padRowsOf(const double* z, std::size_t count, std::size_t n,
                                             std::size_t stride, std::size_t readable, double* zb) {
    constexpr std::size_t W = kWidth<V>;
    for (std::size_t k = 0; k < count; ++k) {
        const double* zk = z + k * n;
        double* out = zb + k * stride;
        if (k * n + stride <= readable) {
            for (std::size_t i = 0; i < stride; i += W) {
                V v;
                load(v, zk + i);
                store(out + i, v);
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) out[i] = zk[i];
            for (std::size_t i = n; i < stride; ++i) out[i] = 0;
        }
    }
}
DIROV_LANES_DISPATCHED(padRows,
                       (const double* z, std::size_t count, std::size_t n, std::size_t stride,
                        std::size_t readable, double* zb),
                       (z, count, n, stride, readable, zb))

DIROV_LANES_END

// Below this many points a second thread costs more than it saves.
constexpr std::size_t kPointsForTwoThreads = 2048;

// Runs work(0, half) and work(half, m) side by side, or work(0, m) for few points.
template <class Work>
void splitPoints(std::size_t m, Work work) {
    if (m < kPointsForTwoThreads) {
        work(std::size_t{0}, m);
        return;
    }
    const std::size_t half = m / 2;
    RunTogether([&] { work(std::size_t{0}, half); }, [&] { work(half, m); });
}

// The rows of G, in whole groups of four, whose sums cost about half of the triangle's: a row
// group starting at i sums the columns from i rounded down to eight.
std::size_t halfOfTriangle(std::size_t n, std::size_t stride) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; i += 4) total += stride - i / 8 * 8;
    std::size_t sum = 0, i = 0;
    for (; i < n && 2 * sum < total; i += 4) sum += stride - i / 8 * 8;
    return i;
}

}  // namespace

float ReadWavesPerFringe(const Workspace& ws) { return ReadCheckedWavesPerFringe(ws); }

float ReadWavelengthRatio(const Workspace& ws) {
    const double input = static_cast<double>(ReadInputWavelength(ws));
    const double output = static_cast<double>(ReadOutputWavelength(ws));
    const double ratio = input / output;
    ThrowIfProblem(FloatProblem(ratio), "The wavelength ratio Input / Output", ratio);
    return static_cast<float>(ratio);
}

std::vector<FitPoint> CollectFitPoints(const Workspace& ws, float wavesPerFringe) {
    const Circle& a = ws.ApertureCircle;
    if (!(a.Radius > 0) || !std::isfinite(a.Radius))
        throw InputError("The aperture circle is not defined: mark the aperture first.");
    if (const std::string p = CirclesProblem(a, ws.ObstructionCircle); !p.empty())
        throw InputError("The circles cannot be used: " + p + ".");
    const long total = ws.fringes.totalPoints();
    if (total > kMaxFitPoints)
        throw InputError("Too many points to fit: " + std::to_string(total) + " (at most 32767).");
    std::vector<FitPoint> points;
    points.reserve(static_cast<std::size_t>(total));
    for (int f = 0; f <= kMaxFringeIndex; ++f) {
        const float target = static_cast<float>(f) * wavesPerFringe;
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
            FitPoint fp;
            fp.fringe = f;
            fp.point = p;
            fp.x = (ws.fringes.FringePointX(f, p) - a.CenterX) / a.Radius;
            fp.y = (ws.fringes.FringePointY(f, p) - a.CenterY) / a.Radius;
            fp.target = static_cast<double>(target);
            points.push_back(fp);
        }
    }
    return points;
}

std::string PointsOutsidePupilWarning(const Workspace& ws) {
    const Circle& a = ws.ApertureCircle;
    const Circle& o = ws.ObstructionCircle;
    if (!(a.Radius > 0)) return {};
    long outside = 0, obstructed = 0;
    for (int f = 0; f <= kMaxFringeIndex; ++f)
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
            const double x = ws.fringes.FringePointX(f, p), y = ws.fringes.FringePointY(f, p);
            if (std::hypot(x - a.CenterX, y - a.CenterY) > a.Radius)
                ++outside;
            else if (o.Radius > 0 && std::hypot(x - o.CenterX, y - o.CenterY) <= o.Radius)
                ++obstructed;
        }
    if (outside == 0 && obstructed == 0) return {};
    auto count = [](long n) { return std::to_string(n) + (n == 1 ? " point" : " points"); };
    std::string text;
    if (outside > 0) text = count(outside) + " outside the aperture";
    if (obstructed > 0)
        text += (text.empty() ? count(obstructed) : " and " + std::to_string(obstructed)) +
                " inside the obstruction";
    return text + ": they are fitted as they are; check the circles and the points.";
}

FitResult FitZernike(const Workspace& ws, const std::vector<FitPoint>& points, int top,
                     float wavesPerFringe, Progress& progress) {
    (void)progress;
    if (points.empty())
        throw InputError("There are no fringe points to fit: mark points on the fringes first.");
    if (top < 0 || top >= kNormalSize - 1)
        throw InputError("The number of Zernike terms must be 1 to 50.");
    const int n = top + 1;

    // G = A^T A and r = A^T b. The term values of every point are computed first (they are
    // kept for the residuals and for judging the fit afterwards), then each element of G and
    // r is summed over the points in order k = 1..M, a block of points at a time. Both steps
    // split between two threads: the points' values by halves, G by rows.
    const std::size_t N = static_cast<std::size_t>(n);
    const std::size_t M = points.size();
    const std::size_t stride = (N + 7) / 8 * 8;
    std::vector<double> zall(M * N);
    splitPoints(M, [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            ZernikeValues(top, points[k].x, points[k].y, zall.data() + k * N);
    });
    std::vector<double> g(stride * stride, 0.0);
    std::vector<double> rhs(stride, 0.0);
    const auto sums = [&](std::size_t firstRow, std::size_t lastRow, double* r) {
        std::vector<double> zb(kBlock * stride, 0.0), tb(kBlock, 0.0);
        for (std::size_t start = 0; start < M; start += kBlock) {
            const std::size_t count = std::min(kBlock, M - start);
            padRows(zall.data() + start * N, count, N, stride, (M - start) * N, zb.data());
            for (std::size_t k = 0; k < count; ++k) tb[k] = points[start + k].target;
            accumulateBlock(zb.data(), tb.data(), count, firstRow, lastRow, stride, g.data(), r);
        }
    };
    const std::size_t rows = (N + 3) / 4 * 4;
    if (M < kPointsForTwoThreads) {
        sums(0, rows, rhs.data());
    } else {
        const std::size_t split = std::min(halfOfTriangle(N, stride), rows);
        RunTogether([&] { sums(0, split, rhs.data()); }, [&] { sums(split, rows, nullptr); });
    }
    NormalEquations eq;
    for (int i = 0; i < n; ++i) {
        eq.NormalRhs[static_cast<std::size_t>(i + 1)] = rhs[static_cast<std::size_t>(i)];
        for (int j = 0; j < n; ++j)
            eq.NormalMatrix[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j + 1)] =
                g[static_cast<std::size_t>(i <= j ? i * static_cast<int>(stride) + j
                                                  : j * static_cast<int>(stride) + i)];
    }

    try {
        SolveNormalEquations(eq, n);
    } catch (const SingularMatrixError&) {
        throw SingularMatrixError("the points do not determine " + std::to_string(n) +
                                  " terms: choose fewer terms or add fringes across the whole "
                                  "aperture");
    }

    FitResult result;
    result.terms = n;
    result.pointCount = static_cast<int>(points.size());
    result.solution.resize(static_cast<std::size_t>(n));
    result.coef.resize(static_cast<std::size_t>(n));
    const double wpf = static_cast<double>(wavesPerFringe);
    for (int j = 0; j < n; ++j) {
        const double s = eq.NormalRhs[static_cast<std::size_t>(j + 1)];
        const double ref = parseLenient(ws.referenceTable.cell(j + 1, 1), ws.locale);
        double c = s - wpf * ref;
        if (c == 0) c = 1e-8;
        result.solution[static_cast<std::size_t>(j)] = s;
        result.coef[static_cast<std::size_t>(j)] = c;
    }

    // The residuals on two threads, four points at a time (four independent sums in flight);
    // their squares summed in point order.
    std::vector<double> residual(M);
    const double* coef = result.coef.data();
    splitPoints(M, [&](std::size_t from, std::size_t to) {
        std::size_t k = from;
        for (; k + 4 <= to; k += 4) {
            const double* z0 = zall.data() + k * N;
            const double* z1 = z0 + N;
            const double* z2 = z1 + N;
            const double* z3 = z2 + N;
            double w0 = 0, w1 = 0, w2 = 0, w3 = 0;
            for (std::size_t i = 0; i < N; ++i) {
                w0 += coef[i] * z0[i];
                w1 += coef[i] * z1[i];
                w2 += coef[i] * z2[i];
                w3 += coef[i] * z3[i];
            }
            residual[k] = points[k].target - w0;
            residual[k + 1] = points[k + 1].target - w1;
            residual[k + 2] = points[k + 2].target - w2;
            residual[k + 3] = points[k + 3].target - w3;
        }
        for (; k < to; ++k) {
            const double* z = zall.data() + k * N;
            double w = 0;
            for (std::size_t i = 0; i < N; ++i) w += coef[i] * z[i];
            residual[k] = points[k].target - w;
        }
    });
    double sumSq = 0;
    for (const double e : residual) sumSq += e * e;
    result.rmsFitError = std::sqrt(sumSq / static_cast<double>(points.size()));
    result.z = std::move(zall);
    result.normalMatrix.assign(N * N, 0.0);
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i; j < N; ++j)
            result.normalMatrix[i * N + j] = g[i * static_cast<std::size_t>(stride) + j];
    return result;
}

void ApplyFit(Workspace& ws, Progress& progress) {
    Workspace next = ws;  // everything is computed here and committed at the end
    next.WavelengthRatio = ReadWavelengthRatio(next);
    next.WavesPerFringe = ReadWavesPerFringe(next);
    if (next.WavesPerFringe == 0)
        throw InputError("\"Waves/ Fringe\" must be a number other than 0.");
    next.shown.numberOfFringes = std::to_string(next.fringes.numberOfFringes());
    next.shown.totalPoints = std::to_string(next.fringes.totalPoints());
    next.ZernikeTopIndex = ZernikeTopIndexFromChoice(next.zernikeNumberChoice);
    if (next.ZernikeTopIndex < 0 || next.ZernikeTopIndex > kZernikeTermCount - 1)
        throw InputError("The \" Zernike number\" must be Auto, 9, 16, 25 or 37.");
    next.GridSize = 32;

    std::vector<FitPoint> points = CollectFitPoints(next, next.WavesPerFringe);
    if (points.empty())
        throw InputError("There are no fringe points to fit: mark points on the fringes first.");

    if (next.analysisMode == AnalysisMode::Aspheric)
        next.IdealConicCoef = MdlBestConic::ComputeIdealConic(next, progress);
    else
        next.IdealConicCoef.clear();

    FitResult fit = FitZernike(next, points, next.ZernikeTopIndex, next.WavesPerFringe, progress);
    for (int row = 1; row < next.resultsTable.rows(); ++row) next.resultsTable.setCell(row, 1, "");
    for (int j = 0; j < fit.terms; ++j) {
        next.ZernikeCoef[static_cast<std::size_t>(j)] = fit.coef[static_cast<std::size_t>(j)];
        next.resultsTable.setCell(j + 1, 1,
                                  formatFixed(fit.solution[static_cast<std::size_t>(j)] /
                                                  static_cast<double>(next.WavesPerFringe),
                                              6, next.locale));
    }
    next.shown.rmsFitError = formatFixed(fit.rmsFitError, 3, next.locale);
    next.RmsFitError = fit.rmsFitError;

    CalcAberrations(next, progress);
    if (next.analysisMode == AnalysisMode::Aspheric) MdlBestConic::ShowBestFitConic(next);
    next.CoefficientsValid = true;
    next.fitSample = std::make_shared<const FitSample>(
        FitSampleOf(next, std::move(points), std::move(fit.z), std::move(fit.normalMatrix)));
    CommitCommand(ws, std::move(next));
}

}  // namespace dirov::core
