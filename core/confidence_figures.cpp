// Standard errors of the coefficients from the least-squares covariance, and the spread of
// every figure found by running coefficient samples through CalcAberrations.
#include <algorithm>
#include <cmath>
#include <random>

#include "core/aberrations.h"
#include "core/best_conic.h"
#include "core/confidence.h"
#include "core/fit_covariance.h"
#include "core/progress.h"
#include "core/workspace.h"

namespace dirov::core {

namespace {

// Box-Muller over a 64-bit Mersenne twister: the same samples on every platform, which the
// standard library's normal distribution does not promise.
class NormalSource {
  public:
    explicit NormalSource(std::uint64_t seed) : m_rng(seed) {}
    double next() {
        if (m_hasSpare) {
            m_hasSpare = false;
            return m_spare;
        }
        const double u1 = (static_cast<double>(m_rng() >> 11) + 1.0) * 0x1.0p-53;  // (0, 1]
        const double u2 = static_cast<double>(m_rng() >> 11) * 0x1.0p-53;
        const double r = std::sqrt(-2 * std::log(u1));
        const double a = 6.283185307179586 * u2;
        m_spare = r * std::sin(a);
        m_hasSpare = true;
        return r * std::cos(a);
    }

  private:
    std::mt19937_64 m_rng;
    double m_spare = 0;
    bool m_hasSpare = false;
};

// BestFitConic = ZernikeCoef(8) / IdealConicCoef(8) * K_t, held as a 32-bit float.
std::optional<double> bestFitConicOf(const Workspace& ws) {
    if (ws.analysisMode != AnalysisMode::Aspheric || ws.IdealConicCoef.size() <= 8 ||
        ws.IdealConicCoef[8] == 0)
        return std::nullopt;
    const float kt = MdlBestConic::ReadTargetConic(ws);
    return static_cast<double>(
        static_cast<float>(ws.ZernikeCoef[8] / ws.IdealConicCoef[8] * static_cast<double>(kt)));
}

struct Figures {
    static constexpr int kCount = 12;
    double v[kCount] = {};
};

// The figures as CalcAberrations leaves them in the workspace, in the order of FigureSigmas.
Figures figuresOf(Workspace& ws, Progress& progress) {
    CalcAberrations(ws, progress);
    const LowOrderFigures f = ComputeLowOrderFigures(ws);
    const double ratio = static_cast<double>(ws.WavelengthRatio);
    Figures out{{ws.PeakToValley, ws.RmsError, ws.StrehlRatio, f.tilt, f.tiltAngle,
                 ratio * f.defocus, f.astigmatism, f.astigmatismAngle, f.coma, f.comaAngle,
                 f.spherical, 0.0}};
    out.v[11] = bestFitConicOf(ws).value_or(0.0);
    return out;
}

// Angles are compared with the nominal one across the wrap: a full turn for tilt and coma,
// half a turn for astigmatism, whose direction repeats every 180 degrees.
double period(int figure) {
    if (figure == 4 || figure == 9) return 360;
    if (figure == 7) return 180;
    return 0;
}

double wrapped(double d, double turn) {
    if (turn == 0) return d;
    d = std::remainder(d, turn);
    return d;
}

// F with F F^T = G^-1 (sum_k w_k e_k^2 z_k z_k^T) G^-1, the least-squares covariance that lets
// each point carry its own scatter. Points are placed with an error in position, so their
// error in waves grows with the local slope of the wavefront: dense fringes scatter more in
// waves than sparse ones, and a single residual variance would misjudge the terms that live
// where the fringes are dense. w_k = 1 / (1 - h_kk) makes it equal sigma^2 G^-1 on average
// when the scatter is the same everywhere. Row-major n x n.
std::vector<double> covarianceFactor(const FitSample& sample, const CholeskyFactor& chol) {
    const std::size_t M = sample.points.size();
    const std::size_t N = static_cast<std::size_t>(sample.terms);
    std::vector<double> sol(N, 0.0);
    for (std::size_t k = 0; k < M; ++k)
        for (std::size_t i = 0; i < N; ++i) sol[i] += sample.points[k].target * sample.z[k * N + i];
    chol.solve(sol.data());

    // Meat of the sandwich, already whitened: B = L^-1 S L^-T = sum_k w_k e_k^2 u_k u_k^T with
    // u_k = L^-1 z_k, whose squared norm is the leverage h_kk.
    std::vector<double> B(N * N, 0.0), u(N);
    for (std::size_t k = 0; k < M; ++k) {
        const double* zk = sample.z.data() + k * N;
        double e = sample.points[k].target;
        for (std::size_t i = 0; i < N; ++i) e -= zk[i] * sol[i];
        std::copy(zk, zk + N, u.begin());
        chol.solveLower(u.data());
        double h = 0;
        for (double v : u) h += v * v;
        const double w = e * e / std::max(1 - h, 1e-6);
        for (std::size_t i = 0; i < N; ++i) {
            const double wi = w * u[i];
            double* bi = B.data() + i * N;
            for (std::size_t j = i; j < N; ++j) bi[j] += wi * u[j];
        }
    }
    double trace = 0;
    for (std::size_t i = 0; i < N; ++i) trace += B[i * N + i];
    std::vector<double> F(N * N, 0.0);
    if (!(trace > 0)) return F;  // points exactly on the surface: nothing scatters
    for (std::size_t i = 0; i < N; ++i)
        B[i * N + i] += 1e-12 * trace;  // B may be only semi-definite
    CholeskyFactor cb;
    if (!cb.factor(B.data(), sample.terms)) return F;
    // F = L^-T C with B = C C^T, column by column.
    std::vector<double> col(N);
    for (std::size_t j = 0; j < N; ++j) {
        cb.lowerColumn(j, col.data());
        chol.solveUpper(col.data());
        for (std::size_t i = 0; i < N; ++i) F[i * N + j] = col[i];
    }
    return F;
}

}  // namespace

Uncertainties EstimateUncertainties(const Workspace& ws, const FitSample& sample,
                                    Progress& progress, const ConfidenceOptions& options) {
    Uncertainties u;
    const std::size_t M = sample.points.size();
    const int n = sample.terms;
    const std::size_t N = static_cast<std::size_t>(n);
    if (M <= N) return u;

    // G = A^T A of the fit.
    std::vector<double> G(N * N, 0.0);
    for (std::size_t k = 0; k < M; ++k) {
        const double* zk = sample.z.data() + k * N;
        for (std::size_t i = 0; i < N; ++i) {
            const double zi = zk[i];
            double* gi = G.data() + i * N;
            for (std::size_t j = i; j < N; ++j) gi[j] += zi * zk[j];
        }
    }
    CholeskyFactor chol;
    if (!chol.factor(G.data(), n)) return u;
    u.available = true;

    const std::vector<double> F = covarianceFactor(sample, chol);
    u.coefficientSigma.resize(N);
    for (std::size_t i = 0; i < N; ++i) {
        double s2 = 0;
        for (std::size_t j = 0; j < N; ++j) s2 += F[i * N + j] * F[i * N + j];
        u.coefficientSigma[i] = std::sqrt(s2);
    }
    if (options.draws <= 0) return u;

    ProgressScope scope(progress);
    NullProgress quiet;
    Workspace draw = ws;  // CalcAberrations runs on this copy, one coefficient set at a time
    const Figures nominal = figuresOf(draw, quiet);
    NormalSource normal(options.seed);
    double sum[Figures::kCount] = {}, sumSq[Figures::kCount] = {};
    std::vector<double> xi(N);
    for (int d = 0; d < options.draws; ++d) {
        scope.setValue(99 * d / options.draws);
        for (double& v : xi) v = normal.next();
        for (std::size_t i = 0; i < N; ++i) {
            double c = sample.coef[i];
            for (std::size_t j = 0; j < N; ++j) c += F[i * N + j] * xi[j];
            draw.ZernikeCoef[i] = c == 0 ? 1e-8 : c;
        }
        const Figures f = figuresOf(draw, quiet);
        for (int k = 0; k < Figures::kCount; ++k) {
            const double dev = wrapped(f.v[k] - nominal.v[k], period(k));
            sum[k] += dev;
            sumSq[k] += dev * dev;
        }
    }
    double sigma[Figures::kCount] = {};
    const double D = options.draws;
    for (int k = 0; k < Figures::kCount; ++k)
        sigma[k] = options.draws > 1
                       ? std::sqrt(std::max(0.0, (sumSq[k] - sum[k] * sum[k] / D) / (D - 1)))
                       : 0.0;

    FigureSigmas& fs = u.figures;
    FigureSpread* slots[11] = {
        &fs.peakToValley, &fs.rms,       &fs.strehl,      &fs.tilt,
        &fs.tiltAngle,    &fs.defocus,   &fs.astigmatism, &fs.astigmatismAngle,
        &fs.coma,         &fs.comaAngle, &fs.spherical};
    for (int k = 0; k < 11; ++k) *slots[k] = FigureSpread{nominal.v[k], sigma[k]};
    if (bestFitConicOf(ws)) fs.bestFitConic = FigureSpread{nominal.v[11], sigma[11]};
    u.draws = options.draws;
    return u;
}

}  // namespace dirov::core
