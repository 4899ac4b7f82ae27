#include "core/zernike_fit.h"

#include <algorithm>
#include <cmath>

#include "core/aberrations.h"
#include "core/best_conic.h"
#include "core/confidence.h"
#include "core/error.h"
#include "core/normal_equations.h"
#include "core/number_checks.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "core/zernike.h"

namespace dirov::core {

namespace {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DIROV_FIT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DIROV_FIT_CLONES
#endif

// Adds the products of one block of points to the upper triangle of G (rounded out to whole
// groups of eight columns) and to r. Eight elements of a row are held in registers while the
// block's points are summed into them in order, so every element still sums k = 1..M in
// order; no multiply-add is fused, so the sums round exactly as the plain loop's would.
DIROV_FIT_CLONES
void accumulateBlock(const double* zb, const double* tb, int count, int n, int stride, double* g,
                     double* rhs) {
    for (int i = 0; i < n; ++i) {
        double* row = g + i * stride;
        for (int j = i / 8 * 8; j < n; j += 8) {
            double a[8];
            for (int m = 0; m < 8; ++m) a[m] = row[j + m];
            const double* zk = zb;
            for (int k = 0; k < count; ++k, zk += stride) {
                const double zi = zk[i];
                for (int m = 0; m < 8; ++m) a[m] += zi * zk[j + m];
            }
            for (int m = 0; m < 8; ++m) row[j + m] = a[m];
        }
        double r = rhs[i];
        const double* zk = zb;
        for (int k = 0; k < count; ++k, zk += stride) r += zk[i] * tb[k];
        rhs[i] = r;
    }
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

    // G = A^T A and r = A^T b without holding A: the term values of a block of points are kept,
    // and each element of G is summed over the points in order k = 1..M (see accumulateBlock).
    constexpr int kBlock = 128;
    const int stride = (n + 7) / 8 * 8;
    std::vector<double> g(static_cast<std::size_t>(n * stride), 0.0);
    std::vector<double> rhs(static_cast<std::size_t>(n), 0.0);
    std::vector<double> zb(static_cast<std::size_t>(kBlock * stride), 0.0);
    std::vector<double> tb(kBlock, 0.0);
    const std::size_t N = static_cast<std::size_t>(n);
    // Every point's values are kept for the residuals and for judging the fit afterwards.
    std::vector<double> zall(points.size() * N);
    for (std::size_t start = 0; start < points.size(); start += kBlock) {
        const int count = static_cast<int>(std::min<std::size_t>(kBlock, points.size() - start));
        for (int k = 0; k < count; ++k) {
            const FitPoint& p = points[start + static_cast<std::size_t>(k)];
            double* zk = zall.data() + (start + static_cast<std::size_t>(k)) * N;
            ZernikeValues(top, p.x, p.y, zk);
            std::copy(zk, zk + N, zb.data() + k * stride);
            tb[static_cast<std::size_t>(k)] = p.target;
        }
        accumulateBlock(zb.data(), tb.data(), count, n, stride, g.data(), rhs.data());
    }
    NormalEquations eq;
    for (int i = 0; i < n; ++i) {
        eq.NormalRhs[static_cast<std::size_t>(i + 1)] = rhs[static_cast<std::size_t>(i)];
        for (int j = 0; j < n; ++j)
            eq.NormalMatrix[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j + 1)] =
                g[static_cast<std::size_t>(i <= j ? i * stride + j : j * stride + i)];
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

    double sumSq = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double* z = zall.data() + k * N;
        double w = 0;
        for (int i = 0; i < n; ++i) w += result.coef[static_cast<std::size_t>(i)] * z[i];
        const double e = points[k].target - w;
        sumSq += e * e;
    }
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
