// Standard errors of the coefficients from the least-squares covariance, and the spread of
// every figure found by running coefficient samples through CalcAberrations.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "core/aberrations.h"
#include "core/best_conic.h"
#include "core/confidence.h"
#include "core/fit_covariance.h"
#include "core/lane_kernels.h"
#include "core/progress.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"
#include "core/zernike.h"

namespace dirov::core {

namespace {

DIROV_LANES_BEGIN

// Points handled together: their rows stay in the first-level cache while every sum of the
// meat runs over them.
constexpr std::size_t kBlock = 64;
// Points solved together, or coefficient draws taken together: one per lane of the widest
// registers, in as many narrower registers as it takes elsewhere.
constexpr std::size_t kLanes = 8;
constexpr std::size_t kMaxTerms = kZernikeTermCount;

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

// Peak to valley and RMS of eight wavefronts at once, one per lane, over the pupil nodes of
// the figures' grid: z holds the nodes' term values (stride kMaxTerms), weight the lanes'
// weights term by term. Every lane sums as SampleWavefront, the extremes and GridRms do for
// one wavefront, in the same order, so the same bits; four nodes at a time keep four
// independent sums in flight.
template <class V>
[[gnu::always_inline]] inline void gridFiguresOf(const double* z, std::size_t nodes,
                                                 const unsigned char* inRms, long rmsNodes, int top,
                                                 const double* weight, double scale, double* values,
                                                 double* pv, double* rms) {
    for (std::size_t q = 0; q < kLanes; q += kWidth<V>) {
        V w[kMaxTerms];
        for (int t = 1; t <= top; ++t) load(w[t], weight + t * kLanes + q);
        std::size_t n = 0;
        for (; n + 4 <= nodes; n += 4) {
            const double* z0 = z + n * kMaxTerms;
            const double* z1 = z0 + kMaxTerms;
            const double* z2 = z1 + kMaxTerms;
            const double* z3 = z2 + kMaxTerms;
            V s0{}, s1{}, s2{}, s3{};
            for (int t = 1; t <= top; ++t) {
                s0 += w[t] * z0[t];
                s1 += w[t] * z1[t];
                s2 += w[t] * z2[t];
                s3 += w[t] * z3[t];
            }
            store(values + n * kLanes + q, s0 * scale);
            store(values + (n + 1) * kLanes + q, s1 * scale);
            store(values + (n + 2) * kLanes + q, s2 * scale);
            store(values + (n + 3) * kLanes + q, s3 * scale);
        }
        for (; n < nodes; ++n) {
            const double* zn = z + n * kMaxTerms;
            V sum{};
            for (int t = 1; t <= top; ++t) sum += w[t] * zn[t];
            store(values + n * kLanes + q, sum * scale);
        }
        V peak = V{} - 999999999.0, valley = V{} + 999999999.0, sum{};
        for (n = 0; n < nodes; ++n) {
            V v;
            load(v, values + n * kLanes + q);
            peak = v > peak ? v : peak;
            valley = v < valley ? v : valley;
            if (inRms[n]) sum += v;
        }
        V range = nodes == 0 ? V{} : peak - valley;
        range = range == 0 ? V{} + 1e-9 : range;
        store(pv + q, range);
        const double count = static_cast<double>(rmsNodes == 0 ? 1 : rmsNodes);
        const V mean = sum / count;
        V sq{};
        for (n = 0; n < nodes; ++n) {
            if (!inRms[n]) continue;
            V v;
            load(v, values + n * kLanes + q);
            sq += (v - mean) * (v - mean);
        }
        store(rms + q, sq / count);
    }
    for (std::size_t p = 0; p < kLanes; ++p) {
        rms[p] = std::sqrt(rms[p]);
        if (rms[p] == 0) rms[p] = 1e-9;
    }
}
DIROV_LANES_DISPATCHED(gridFigures,
                       (const double* z, std::size_t nodes, const unsigned char* inRms,
                        long rmsNodes, int top, const double* weight, double scale, double* values,
                        double* pv, double* rms),
                       (z, nodes, inRms, rmsNodes, top, weight, scale, values, pv, rms))

// The figures of coefficient draws without the texts CalcAberrations writes: the pupil nodes
// of the figures' grid and their term values are found once, and eight draws at a time only
// weigh them.
class DrawFigures {
  public:
    // ws after CalcAberrations: ws.grid is the nominal grid, whose nodes every draw keeps.
    explicit DrawFigures(const Workspace& ws) {
        const WavefrontGrid& grid = ws.grid;
        m_top = std::min(WavefrontTermsOf(ws).top, kZernikeTermCount - 1);
        const int N = grid.GridSize;
        for (int i = 0; i <= N; ++i)
            for (int j = 0; j <= N; ++j) {
                if (!grid.inPupil(i, j)) continue;
                // GridRms takes rows and columns 0..N-1 only.
                const bool inRms = i < N && j < N;
                m_inRms.push_back(inRms ? 1 : 0);
                m_rmsNodes += inRms ? 1 : 0;
                const std::size_t at = m_z.size();
                m_z.resize(at + kMaxTerms);
                ZernikeValues(m_top, grid.x(i, j), grid.y(i, j), m_z.data() + at);
            }
        m_values.resize(m_inRms.size() * kLanes);
    }

    // Figures of up to eight draws: draw d's coefficients are coef[d] (ZernikeCoef of ws).
    void of(Workspace& ws, const std::vector<std::array<double, kZernikeSlots>>& coef,
            Figures* out) {
        double weight[kMaxTerms * kLanes] = {};
        double scale = 1;
        for (std::size_t d = 0; d < coef.size(); ++d) {
            ws.ZernikeCoef = coef[d];
            const WavefrontTerms terms = WavefrontTermsOf(ws);
            scale = terms.scale;
            for (int k = 1; k <= m_top; ++k)
                if (!terms.skip[static_cast<std::size_t>(k)])
                    weight[k * kLanes + d] = terms.coef[static_cast<std::size_t>(k)];
            const LowOrderFigures f = ComputeLowOrderFigures(ws);
            const double ratio = static_cast<double>(ws.WavelengthRatio);
            out[d] = Figures{{0.0, 0.0, 0.0, f.tilt, f.tiltAngle, ratio * f.defocus, f.astigmatism,
                              f.astigmatismAngle, f.coma, f.comaAngle, f.spherical,
                              bestFitConicOf(ws).value_or(0.0)}};
        }
        double pv[kLanes], rms[kLanes];
        gridFigures(m_z.data(), m_inRms.size(), m_inRms.data(), m_rmsNodes, m_top, weight, scale,
                    m_values.data(), pv, rms);
        for (std::size_t d = 0; d < coef.size(); ++d) {
            out[d].v[0] = pv[d];
            out[d].v[1] = rms[d];
            out[d].v[2] = StrehlOfRms(rms[d]);
        }
    }

  private:
    int m_top = 0;
    std::vector<double> m_z;             // the pupil nodes' term values, row by row
    std::vector<unsigned char> m_inRms;  // the node counts in GridRms
    long m_rmsNodes = 0;
    std::vector<double> m_values;  // the draws' wavefront at the nodes, lane by lane
};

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

// One draw's coefficients c = c0 + F xi, every c_i summed over j in order in a lane of its
// own; ft holds F's columns with a stride s (zero padded), c0 and c have s entries.
template <class V>
[[gnu::always_inline]] inline void drawnCoefficientsOf(const double* ft, const double* c0,
                                                       const double* xi, std::size_t n,
                                                       std::size_t s, double* c) {
    constexpr std::size_t W = kWidth<V>;
    for (std::size_t i = 0; i < s; i += W) {
        V acc, f;
        load(acc, c0 + i);
        for (std::size_t j = 0; j < n; ++j) {
            load(f, ft + j * s + i);
            acc += f * xi[j];
        }
        store(c + i, acc);
    }
}
DIROV_LANES_DISPATCHED(drawnCoefficients,
                       (const double* ft, const double* c0, const double* xi, std::size_t n,
                        std::size_t s, double* c),
                       (ft, c0, xi, n, s, c))

// The upper triangle of sum_k a[k][i] b[k][j] added to g (see AccumulateProductsOf).
template <class V>
[[gnu::always_inline]] inline void accumulateProductsOf(const double* a, const double* b,
                                                        std::size_t count, std::size_t n,
                                                        std::size_t s, double* g) {
    AccumulateProductsOf<V>(a, b, count, 0, (n + 3) / 4 * 4, s, g);
}
DIROV_LANES_DISPATCHED(accumulateProducts,
                       (const double* a, const double* b, std::size_t count, std::size_t n,
                        std::size_t s, double* g),
                       (a, b, count, n, s, g))
// An 8 x 8 block in registers turned over: r[p] holds row p, then column p.
[[gnu::always_inline]] inline void transpose8(V8* r) {
    V8 t[8], h[8];
    for (int p = 0; p < 8; p += 2) {
        t[p] = __builtin_shufflevector(r[p], r[p + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        t[p + 1] = __builtin_shufflevector(r[p], r[p + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int p = 0; p < 8; p += 4) {
        h[p] = __builtin_shufflevector(t[p], t[p + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        h[p + 1] = __builtin_shufflevector(t[p + 1], t[p + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        h[p + 2] = __builtin_shufflevector(t[p], t[p + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        h[p + 3] = __builtin_shufflevector(t[p + 1], t[p + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int q = 0; q < 4; ++q) {
        r[q] = __builtin_shufflevector(h[q], h[q + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[q + 4] = __builtin_shufflevector(h[q], h[q + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// Points whitened together: two registers' worth on the widest registers, so that two
// independent solves, each a chain of dependent rows, keep the processor busy.
constexpr std::size_t kPointLanes = 16;

// For sixteen points at once, one per lane: u = L^-1 z (CholeskyFactor::solveLower's sums in
// its order), the leverage h = |u|^2, the residual e = target - z . sol, and the weight
// w = e^2 / (1 - h) of the meat. Writes u and w u as rows of stride s (zero padded). Points
// past count are zero rows; the caller leaves them out of the sums. `readable` doubles may be
// read from z.
template <class V>
[[gnu::always_inline]] inline void whitenPointsOf(const double* z, const FitPoint* points,
                                                  std::size_t count, std::size_t readable,
                                                  const double* sol, const double* l,
                                                  const double* inv, std::size_t n, std::size_t s,
                                                  double* u, double* wu) {
    constexpr std::size_t W = kWidth<V>;
    constexpr std::size_t L = kPointLanes;
    constexpr std::size_t kRows = (kMaxTerms + 7) / 8 * 8;
    double lanes[kRows * L], wlanes[kRows * L];
    // The rows of the next call's points, asked for now: the memory is far, and the solve is
    // long enough to hide it.
    for (std::size_t at = L * n; at < std::min(2 * L * n, readable); at += 8)
        __builtin_prefetch(z + at);
    // The points' rows lie one after the other: read them in memory order, write across the
    // lanes.
    if constexpr (W == 8) {
        for (std::size_t half = 0; half < L; half += 8)
            for (std::size_t t = 0; t < n; t += 8) {
                V8 r[8];
                for (std::size_t p = 0; p < 8; ++p) {
                    const std::size_t at = (half + p) * n + t;
                    if (half + p < count && at + 8 <= readable) {
                        load(r[p], z + at);  // past the row's end: lanes the solve never reads
                    } else {
                        double row[8] = {};
                        if (half + p < count)
                            for (std::size_t i = 0; i < 8 && t + i < n; ++i) row[i] = z[at + i];
                        load(r[p], row);
                    }
                }
                transpose8(r);
                for (std::size_t i = 0; i < 8; ++i) store(lanes + (t + i) * L + half, r[i]);
            }
    } else {
        for (std::size_t p = 0; p < L; ++p) {
            if (p < count)
                for (std::size_t i = 0; i < n; ++i) lanes[i * L + p] = z[p * n + i];
            else
                for (std::size_t i = 0; i < n; ++i) lanes[i * L + p] = 0;
        }
    }
    for (std::size_t q = 0; q < L; q += 2 * W) {
        // Two registers of points, g = 0 and 1, side by side in every step.
        V b[2][kMaxTerms];
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t g = 0; g < 2; ++g) load(b[g][i], lanes + i * L + q + g * W);
        V e[2] = {};
        for (std::size_t g = 0; g < 2; ++g)
            for (std::size_t p = 0; p < W; ++p)
                if (q + g * W + p < count) e[g][p] = points[q + g * W + p].target;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t g = 0; g < 2; ++g) e[g] -= b[g][i] * sol[i];
        for (std::size_t i = 0; i < n; ++i) {
            const double* li = l + i * n;
            V s0[2] = {}, s1[2] = {}, s2[2] = {}, s3[2] = {};
            std::size_t k = 0;
            for (; k + 4 <= i; k += 4)
                for (std::size_t g = 0; g < 2; ++g) {
                    s0[g] += li[k] * b[g][k];
                    s1[g] += li[k + 1] * b[g][k + 1];
                    s2[g] += li[k + 2] * b[g][k + 2];
                    s3[g] += li[k + 3] * b[g][k + 3];
                }
            for (; k < i; ++k)
                for (std::size_t g = 0; g < 2; ++g) s0[g] += li[k] * b[g][k];
            for (std::size_t g = 0; g < 2; ++g)
                b[g][i] = (b[g][i] - ((s0[g] + s1[g]) + (s2[g] + s3[g]))) * inv[i];
        }
        V h[2] = {};
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t g = 0; g < 2; ++g) h[g] += b[g][i] * b[g][i];
        const V least = V{} + 1e-6;
        for (std::size_t g = 0; g < 2; ++g) {
            V d = 1 - h[g];
            d = d < least ? least : d;  // std::max(1 - h, 1e-6)
            const V w = e[g] * e[g] / d;
            for (std::size_t i = 0; i < n; ++i) {
                store(lanes + i * L + q + g * W, b[g][i]);
                store(wlanes + i * L + q + g * W, w * b[g][i]);
            }
        }
    }
    if constexpr (W == 8) {
        for (std::size_t i = n; i < s; ++i)
            for (std::size_t half = 0; half < L; half += 8) {
                store(lanes + i * L + half, V8{});
                store(wlanes + i * L + half, V8{});
            }
        for (std::size_t half = 0; half < L; half += 8)
            for (std::size_t t = 0; t < s; t += 8) {
                V8 r[8], wr[8];
                for (std::size_t i = 0; i < 8; ++i) {
                    load(r[i], lanes + (t + i) * L + half);
                    load(wr[i], wlanes + (t + i) * L + half);
                }
                transpose8(r);
                transpose8(wr);
                for (std::size_t p = 0; p < 8; ++p) {
                    store(u + (half + p) * s + t, r[p]);
                    store(wu + (half + p) * s + t, wr[p]);
                }
            }
    } else {
        for (std::size_t p = 0; p < L; ++p) {
            double* up = u + p * s;
            double* wp = wu + p * s;
            for (std::size_t i = 0; i < n; ++i) {
                up[i] = lanes[i * L + p];
                wp[i] = wlanes[i * L + p];
            }
            for (std::size_t i = n; i < s; ++i) up[i] = wp[i] = 0;
        }
    }
}
DIROV_LANES_DISPATCHED(whitenPoints,
                       (const double* z, const FitPoint* points, std::size_t count,
                        std::size_t readable, const double* sol, const double* l, const double* inv,
                        std::size_t n, std::size_t s, double* u, double* wu),
                       (z, points, count, readable, sol, l, inv, n, s, u, wu))

// sum_k target_k z_k over all points, each element summed in point order. Whole registers
// are read from each row where its end and a little of the next row can be read; the lanes
// past the row's end are dropped.
template <class V>
[[gnu::always_inline]] inline void targetProductsOf(const double* z, const FitPoint* points,
                                                    std::size_t m, std::size_t n, double* out) {
    constexpr std::size_t W = kWidth<V>;
    constexpr std::size_t kRow = (kMaxTerms + 7) / 8 * 8;
    const std::size_t vectors = (n + W - 1) / W;
    V acc[kRow / W] = {};
    for (std::size_t k = 0; k < m; ++k) {
        const double* zk = z + k * n;
        double row[kRow] = {};
        if (k * n + vectors * W > m * n) {
            std::copy(zk, zk + n, row);
            zk = row;
        }
        if (k % 8 == 0 && (k + 16) * n < m * n) __builtin_prefetch(zk + 16 * n);
        const double t = points[k].target;
        for (std::size_t v = 0; v < vectors; ++v) {
            V x;
            load(x, zk + v * W);
            acc[v] += t * x;
        }
    }
    double all[kRow];
    for (std::size_t v = 0; v < kRow / W; ++v) store(all + v * W, acc[v]);
    std::copy(all, all + n, out);
}
DIROV_LANES_DISPATCHED(targetProducts,
                       (const double* z, const FitPoint* points, std::size_t m, std::size_t n,
                        double* out),
                       (z, points, m, n, out))

// Rows first..first+count-1 of z (stride n) into out with stride s, zero padded.
void paddedRows(const double* z, std::size_t first, std::size_t count, std::size_t n, std::size_t s,
                double* out) {
    for (std::size_t k = 0; k < count; ++k) {
        std::copy(z + (first + k) * n, z + (first + k + 1) * n, out + k * s);
        std::fill(out + k * s + n, out + (k + 1) * s, 0.0);
    }
}

// The n x n upper triangle of a padded s x s matrix.
std::vector<double> unpadded(const std::vector<double>& g, std::size_t n, std::size_t s) {
    std::vector<double> out(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j) out[i * n + j] = g[i * s + j];
    return out;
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
    targetProducts(sample.z.data(), sample.points.data(), M, N, sol.data());
    chol.solve(sol.data());

    // Meat of the sandwich, already whitened: B = L^-1 S L^-T = sum_k w_k e_k^2 u_k u_k^T with
    // u_k = L^-1 z_k, whose squared norm is the leverage h_kk. A block of points at a time.
    const std::size_t S = (N + 7) / 8 * 8;
    std::vector<double> Bp(S * S, 0.0), u(kBlock * S), wu(kBlock * S);
    for (std::size_t first = 0; first < M; first += kBlock) {
        const std::size_t count = std::min(kBlock, M - first);
        for (std::size_t k = 0; k < count; k += kPointLanes)
            whitenPoints(sample.z.data() + (first + k) * N, sample.points.data() + first + k,
                         std::min(kPointLanes, count - k), (M - first - k) * N, sol.data(),
                         chol.lowerData(), chol.reciprocalDiagonal(), N, S, u.data() + k * S,
                         wu.data() + k * S);
        accumulateProducts(wu.data(), u.data(), count, N, S, Bp.data());
    }
    std::vector<double> B = unpadded(Bp, N, S);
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

DIROV_LANES_END

}  // namespace

Uncertainties EstimateUncertainties(const Workspace& ws, const FitSample& sample,
                                    Progress& progress, const ConfidenceOptions& options) {
    Uncertainties u;
    const std::size_t M = sample.points.size();
    const int n = sample.terms;
    const std::size_t N = static_cast<std::size_t>(n);
    if (M <= N) return u;

    // G = A^T A of the fit: the fit's own when the sample has it (summed the same way, so the
    // same bits), else summed here.
    std::vector<double> G = sample.normalMatrix;
    if (G.size() != N * N) {
        const std::size_t S = (N + 7) / 8 * 8;
        std::vector<double> Gp(S * S, 0.0), zp(kBlock * S);
        for (std::size_t first = 0; first < M; first += kBlock) {
            const std::size_t count = std::min(kBlock, M - first);
            paddedRows(sample.z.data(), first, count, N, S, zp.data());
            accumulateProducts(zp.data(), zp.data(), count, N, S, Gp.data());
        }
        G = unpadded(Gp, N, S);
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
    DrawFigures drawFigures(draw);
    NormalSource normal(options.seed);
    double sum[Figures::kCount] = {}, sumSq[Figures::kCount] = {};
    std::vector<double> xi(N);
    // F by columns, and the coefficients, padded to whole registers.
    const std::size_t S = (N + 7) / 8 * 8;
    std::vector<double> ft(N * S, 0.0), c0(S, 0.0), c(S);
    for (std::size_t i = 0; i < N; ++i) {
        c0[i] = sample.coef[i];
        for (std::size_t j = 0; j < N; ++j) ft[j * S + i] = F[i * N + j];
    }
    std::vector<std::array<double, kZernikeSlots>> batch;
    Figures figures[kLanes];
    for (int first = 0; first < options.draws; first += static_cast<int>(kLanes)) {
        batch.clear();
        for (int d = first; d < options.draws && batch.size() < kLanes; ++d) {
            scope.setValue(99 * d / options.draws);
            for (double& v : xi) v = normal.next();
            std::array<double, kZernikeSlots> coef = draw.ZernikeCoef;
            drawnCoefficients(ft.data(), c0.data(), xi.data(), N, S, c.data());
            for (std::size_t i = 0; i < N; ++i) coef[i] = c[i] == 0 ? 1e-8 : c[i];
            batch.push_back(coef);
        }
        drawFigures.of(draw, batch, figures);
        for (std::size_t b = 0; b < batch.size(); ++b)
            for (int k = 0; k < Figures::kCount; ++k) {
                const double dev = wrapped(figures[b].v[k] - nominal.v[k], period(k));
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
