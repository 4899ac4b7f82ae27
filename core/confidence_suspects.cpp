// Residuals of the fit, and the fringes and points that do not belong where they were marked.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/confidence.h"
#include "core/fit_covariance.h"
#include "core/workspace.h"
#include "core/zernike.h"

namespace dirov::core {

namespace {

// Median absolute deviation scaled to the standard deviation of a normal distribution.
constexpr double kMadToSigma = 1.4826;

// A fringe is judged misnumbered only when the surface fitted to the other fringes predicts
// its level well: the offset within a quarter fringe of a whole number of fringes, its points
// agreeing with each other to a quarter fringe, and the prediction's own uncertainty small.
constexpr double kWholeFringeTolerance = 0.25;
constexpr double kFringeSpreadLimit = 0.25;
constexpr double kPredictionErrorLimit = 0.15;
constexpr std::size_t kMaxRounds = 10;

// Where the wavefront is nearly flat a fringe is broad and its centre uncertain, so slopes
// below this fraction of the median slope are raised to it before a residual is turned into
// a distance.
constexpr double kFlatSlopeFraction = 0.25;

using Index = std::size_t;

// The k-th smallest of v[0..n-1] (0-based) in one pass, when a sample brackets it:
// only the values inside the bracket are kept and selected from. None when the bracket misses
// it, or for NaN.
std::optional<double> bracketedKth(const double* v, std::size_t n, std::size_t k,
                                   std::vector<double>& scratch) {
    constexpr std::size_t kMaxSample = 2048, kMargin = 80;
    if (n < 4096) return std::nullopt;
    const std::size_t ns = std::min(kMaxSample, n / 8);
    double sample[kMaxSample];
    // Positions along a Weyl sequence: the values come in fringe order, and a regular stride
    // can fall in step with the pattern along the fringes.
    for (std::size_t q = 0; q < ns; ++q) {
        const std::uint64_t turn = static_cast<std::uint64_t>(q) * 0x9E3779B97F4A7C15ull;
        sample[q] = v[static_cast<std::size_t>(((turn >> 32) * n) >> 32)];
        if (sample[q] != sample[q]) return std::nullopt;
    }
    const std::size_t at = k * ns / n;
    const std::size_t iLo = at > kMargin ? at - kMargin : 0, iHi = std::min(ns - 1, at + kMargin);
    std::nth_element(sample, sample + iLo, sample + ns);
    const double lo = sample[iLo];
    std::nth_element(sample + iLo, sample + iHi, sample + ns);
    const double hi = sample[iHi];
    // Without branches: every value is written, and the count moves on past those kept.
    std::size_t below = 0, kept = 0;
    bool nan = false;
    if (scratch.size() < n) scratch.resize(n);
    double* out = scratch.data();
    for (std::size_t q = 0; q < n; ++q) {
        const double x = v[q];
        below += x < lo;
        nan |= x != x;
        out[kept] = x;
        kept += (x >= lo) & (x <= hi);
    }
    if (nan || below > k || k >= below + kept) return std::nullopt;
    double* nth = out + (k - below);
    std::nth_element(out, nth, out + kept);
    return *nth;
}

// Any exact selection gives the same values, so the one-pass bracket is tried first.
double median(const double* v, std::size_t n, std::vector<double>& scratch) {
    if (n == 0) return 0;
    const Index mid = n / 2;
    if (const std::optional<double> m = bracketedKth(v, n, mid, scratch)) {
        if (n % 2 == 1) return *m;
        if (const std::optional<double> below = bracketedKth(v, n, mid - 1, scratch))
            return 0.5 * (*m + *below);
    }
    scratch.assign(v, v + n);
    std::nth_element(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(mid),
                     scratch.end());
    double m = scratch[mid];
    if (n % 2 == 0)
        m = 0.5 * (m + *std::max_element(scratch.begin(),
                                         scratch.begin() + static_cast<std::ptrdiff_t>(mid)));
    return m;
}

double median(const std::vector<double>& v) {
    std::vector<double> scratch;
    return median(v.data(), v.size(), scratch);
}

struct RobustScale {
    double center = 0;
    double sigma = 0;
};

// Over the entries whose `skip` is false (all when skip is empty).
RobustScale robustScale(const std::vector<double>& v, const std::vector<bool>& skip = {}) {
    std::vector<double> kept, scratch;
    const double* x = v.data();
    std::size_t n = v.size();
    if (std::find(skip.begin(), skip.end(), true) != skip.end()) {
        kept.reserve(v.size());
        for (Index k = 0; k < v.size(); ++k)
            if (!skip[k]) kept.push_back(v[k]);
        x = kept.data();
        n = kept.size();
    }
    RobustScale s;
    s.center = median(x, n, scratch);
    std::vector<double> dev(n);
    for (Index k = 0; k < n; ++k) dev[k] = std::fabs(x[k] - s.center);
    s.sigma = kMadToSigma * median(dev.data(), n, scratch);
    return s;
}

double dot(const double* a, const double* b, int n) {
    return Dot(a, b, static_cast<std::size_t>(n));
}

// The level a fit takes for fringe f: f * WavesPerFringe in single precision.
double levelOf(int f, float wavesPerFringe) {
    return static_cast<double>(static_cast<float>(f) * wavesPerFringe);
}

std::string countWord(int m) {
    static const char* words[] = {"", "one", "two", "three", "four", "five"};
    return m >= 1 && m <= 5 ? words[m] : std::to_string(m);
}

std::string shown(int fringe) { return std::to_string(fringe + 1); }
std::string side(double offset) { return offset > 0 ? "above" : "below"; }

// The surface fitted to the fringes not left out, at the given levels. False when those
// fringes do not determine every term.
struct PartialFit {
    CholeskyFactor chol;
    std::vector<double> solution;
};

bool fitWithout(const FitSample& s, const FringeNormalSums& sums, const std::vector<double>& level,
                const std::vector<bool>& leftOut, PartialFit& fit) {
    const Index N = static_cast<Index>(s.terms);
    std::vector<double> g = sums.G;
    fit.solution.assign(N, 0.0);
    for (Index b = 0; b < sums.blocks.size(); ++b) {
        const double* zs = sums.zsumOf(b);
        if (!leftOut[b]) {
            for (Index i = 0; i < N; ++i) fit.solution[i] += level[b] * zs[i];
            continue;
        }
        const double* gb = sums.gOf(b);
        for (Index i = 0; i < N; ++i)
            for (Index j = i; j < N; ++j) g[i * N + j] -= gb[i * N + j];
    }
    if (!fit.chol.factor(g.data(), s.terms)) return false;
    fit.chol.solve(fit.solution.data());
    return true;
}

// Level minus surface at every point.
std::vector<double> residualsAgainst(const FitSample& s, const FringeNormalSums& sums,
                                     const std::vector<double>& level,
                                     const std::vector<double>& solution) {
    const Index N = static_cast<Index>(s.terms);
    std::vector<double> rho(s.points.size());
    const double* vec = solution.data();
    double* out = rho.data();
    RowDots(s.z.data(), s.points.size(), N, &vec, 1, &out);
    for (Index b = 0; b < sums.blocks.size(); ++b) {
        const auto& blk = sums.blocks[b];
        for (int k = blk.first; k < blk.first + blk.count; ++k)
            rho[static_cast<Index>(k)] = level[b] - rho[static_cast<Index>(k)];
    }
    return rho;
}

struct FringeStats {
    bool judged = false;  // false when the other fringes do not determine the surface
    double offset = 0;    // mean of level minus the surface of the others
    double spread = 0;    // scatter of that difference along the fringe
    double se = 0;        // standard error of the offset
    double seUnit = 0;    // the same for a unit scatter of the points
};

// Judges every fringe against the surface fitted to the other fringes, the doubtful ones
// left out as well: a misnumbered fringe pulls the fit toward itself, and a wrong neighbour
// would pull the prediction of a fringe away from its true level. The standard errors are
// left for a unit scatter (see scaleErrors). While each fringe's Zernike rows are at hand, their
// dot products with the `also` vectors (up to two) go into alsoDots (one entry per point).
std::vector<FringeStats> judgeFringesUnscaled(const FitSample& s, const FringeNormalSums& sums,
                                              const std::vector<double>& level,
                                              const std::vector<bool>& doubtful,
                                              const std::vector<const double*>& also = {},
                                              const std::vector<double*>& alsoDots = {}) {
    const int n = s.terms;
    const Index N = static_cast<Index>(n);
    std::vector<double> base = sums.G, r(N, 0.0);
    for (Index b = 0; b < sums.blocks.size(); ++b) {
        if (!doubtful[b]) {
            for (Index i = 0; i < N; ++i) r[i] += level[b] * sums.zsumOf(b)[i];
            continue;
        }
        for (Index i = 0; i < N; ++i)
            for (Index j = i; j < N; ++j) base[i * N + j] -= sums.gOf(b)[i * N + j];
    }
    std::vector<FringeStats> stats(sums.blocks.size());
    std::vector<double> gm(N * N), sol(N), mean(N), predicted;
    CholeskyFactor chol;
    for (Index b = 0; b < sums.blocks.size(); ++b) {
        const auto& blk = sums.blocks[b];
        const Index first = static_cast<Index>(blk.first), count = static_cast<Index>(blk.count);
        const double* gb = sums.gOf(b);
        const double* zs = sums.zsumOf(b);
        const double own = doubtful[b] ? 0.0 : 1.0;  // a doubtful fringe is already out
        for (Index i = 0; i < N; ++i)
            for (Index j = i; j < N; ++j) gm[i * N + j] = base[i * N + j] - own * gb[i * N + j];
        const bool judged = chol.factor(gm.data(), n);
        if (judged) {
            for (Index i = 0; i < N; ++i) sol[i] = r[i] - own * level[b] * zs[i];
            chol.solve(sol.data());
        }
        predicted.resize(count);
        const double* vecs[3];
        double* outs[3];
        int vecCount = 0;
        if (judged) vecs[vecCount] = sol.data(), outs[vecCount++] = predicted.data();
        for (Index a = 0; a < also.size(); ++a)
            vecs[vecCount] = also[a], outs[vecCount++] = alsoDots[a] + first;
        RowDots(s.z.data() + first * N, count, N, vecs, vecCount, outs);
        if (!judged) continue;

        double sum = 0, sumSq = 0;
        for (Index k = 0; k < count; ++k) {
            const double d = level[b] - predicted[k];
            sum += d;
            sumSq += d * d;
        }
        const double cnt = static_cast<double>(blk.count);
        FringeStats& st = stats[b];
        st.judged = true;
        st.offset = sum / cnt;
        st.spread = std::sqrt(std::max(0.0, sumSq / cnt - st.offset * st.offset));
        // The fringe's own scatter plus that of the prediction at its mean Zernike row.
        for (Index i = 0; i < N; ++i) mean[i] = zs[i] / cnt;
        chol.solveLower(mean.data());
        st.seUnit = std::sqrt(1 / cnt + dot(mean.data(), mean.data(), n));
    }
    return stats;
}

void scaleErrors(std::vector<FringeStats>& stats, double sigma) {
    for (FringeStats& st : stats)
        if (st.judged) st.se = sigma * st.seUnit;
}

std::vector<FringeStats> judgeFringes(const FitSample& s, const FringeNormalSums& sums,
                                      const std::vector<double>& level,
                                      const std::vector<bool>& doubtful, double sigma) {
    std::vector<FringeStats> stats = judgeFringesUnscaled(s, sums, level, doubtful);
    scaleErrors(stats, sigma);
    return stats;
}

// Whole fringes the level lies above the surface of the others; 0 when it is not clearly so.
int misnumbering(const FringeStats& st, double wpf) {
    if (!st.judged) return 0;
    const int shift = static_cast<int>(std::lround(st.offset / wpf));
    if (shift == 0) return 0;
    if (std::fabs(st.offset - shift * wpf) > kWholeFringeTolerance * wpf) return 0;
    if (st.spread > kFringeSpreadLimit * wpf || st.se > kPredictionErrorLimit * wpf) return 0;
    return shift;
}

// v[k] = sqrt(v[k]) for values that cannot be negative, two at a time where the processor has
// the instruction (correctly rounded as std::sqrt; the compiler keeps std::sqrt one at a time for
// the errno of a negative argument).
void squareRoots(std::vector<double>& v) {
    Index k = 0;
#if defined(__SSE2__)
    for (; k + 2 <= v.size(); k += 2) _mm_storeu_pd(&v[k], _mm_sqrt_pd(_mm_loadu_pd(&v[k])));
#endif
    for (; k < v.size(); ++k) v[k] = std::sqrt(v[k]);
}

// |grad W| of the surface at each point, in waves per pupil radius. The gradient only turns a
// residual into a distance, so it is taken from a coarse grid of the surface over the points
// (central differences at the nodes, interpolated bilinearly) rather than point by point.
std::vector<double> slopes(const FitSample& s, const std::vector<double>& solution) {
    constexpr int G = 25;
    double x0 = s.points[0].x, x1 = x0, y0 = s.points[0].y, y1 = y0;
    for (const FitPoint& p : s.points) {
        x0 = p.x < x0 ? p.x : x0;
        x1 = x1 < p.x ? p.x : x1;
        y0 = p.y < y0 ? p.y : y0;
        y1 = y1 < p.y ? p.y : y1;
    }
    const double pad = 0.02 + 0.02 * std::max(x1 - x0, y1 - y0);
    x0 -= pad, x1 += pad, y0 -= pad, y1 += pad;
    const double hx = (x1 - x0) / (G - 1), hy = (y1 - y0) / (G - 1);

    const Index GG = static_cast<Index>(G);
    std::vector<double> w(GG * GG), gx(GG * GG), gy(GG * GG);
    double z[kZernikeTermCount];
    for (Index i = 0; i < GG; ++i)
        for (Index j = 0; j < GG; ++j) {
            ZernikeValues(s.terms - 1, x0 + static_cast<double>(j) * hx,
                          y0 + static_cast<double>(i) * hy, z);
            w[i * GG + j] = dot(z, solution.data(), s.terms);
        }
    for (Index i = 0; i < GG; ++i)
        for (Index j = 0; j < GG; ++j) {
            const Index jl = j == 0 ? 0 : j - 1, jr = j + 1 == GG ? j : j + 1;
            const Index il = i == 0 ? 0 : i - 1, ir = i + 1 == GG ? i : i + 1;
            gx[i * GG + j] =
                (w[i * GG + jr] - w[i * GG + jl]) / (static_cast<double>(jr - jl) * hx);
            gy[i * GG + j] =
                (w[ir * GG + j] - w[il * GG + j]) / (static_cast<double>(ir - il) * hy);
        }

    std::vector<double> g(s.points.size());
    for (Index k = 0; k < s.points.size(); ++k) {
        const double u = std::clamp((s.points[k].x - x0) / hx, 0.0, G - 1.000001);
        const double v = std::clamp((s.points[k].y - y0) / hy, 0.0, G - 1.000001);
        const Index j = static_cast<Index>(u), i = static_cast<Index>(v);
        const double fu = u - static_cast<double>(j), fv = v - static_cast<double>(i);
        auto at = [&](const std::vector<double>& a) {
            return (1 - fv) * ((1 - fu) * a[i * GG + j] + fu * a[i * GG + j + 1]) +
                   fv * ((1 - fu) * a[(i + 1) * GG + j] + fu * a[(i + 1) * GG + j + 1]);
        };
        const double sx = at(gx), sy = at(gy);
        g[k] = sx * sx + sy * sy;
    }
    squareRoots(g);
    const double flat = kFlatSlopeFraction * median(g);
    for (double& v : g) v = std::max(v, flat);
    return g;
}

Suspect fringeSuspect(const FitSample& s, int fringe, double offset, int shift) {
    Suspect sus;
    sus.kind = SuspectKind::Fringe;
    sus.fringe = fringe;
    sus.offsetWaves = offset;
    if (fringe - shift >= 0 && fringe - shift <= kMaxFringeIndex) sus.likelyFringe = fringe - shift;
    sus.reason = "fringe " + shown(fringe) + " sits " +
                 formatFixed(std::fabs(offset), 2, s.locale) + " waves " + side(offset) +
                 " the surface fitted to the others: numbered " + countWord(std::abs(shift)) +
                 " too " + (shift > 0 ? "high?" : "low?");
    return sus;
}

Suspect pointSuspect(const FitSample& s, Index k, double offset, double pixels, double scatterPx) {
    const FitPoint& p = s.points[k];
    const double wpf = static_cast<double>(s.wavesPerFringe);
    Suspect sus;
    sus.kind = SuspectKind::Point;
    sus.fringe = p.fringe;
    sus.point = p.point;
    sus.offsetWaves = offset;
    sus.offsetPixels = pixels;
    sus.reason = "point " + std::to_string(p.point) + " of fringe " + shown(p.fringe) + " sits " +
                 formatFixed(std::fabs(offset), 2, s.locale) + " waves " + side(offset) +
                 " the fitted surface";
    const int shift = static_cast<int>(std::lround(offset / wpf));
    const int target = p.fringe - shift;
    if (shift != 0 && std::fabs(offset - shift * wpf) <= kWholeFringeTolerance * wpf &&
        target >= 0 && target <= kMaxFringeIndex) {
        sus.likelyFringe = target;
        sus.reason += ": belongs to fringe " + shown(target) + "?";
    } else {
        sus.reason += ", " + formatFixed(std::fabs(pixels), 1, s.locale) +
                      " px off where the points scatter by " + formatFixed(scatterPx, 1, s.locale) +
                      " px: misplaced?";
    }
    return sus;
}

std::vector<PointResidual> reportedResiduals(const FitSample& s) {
    std::vector<PointResidual> residuals(s.points.size());
    const Index N = static_cast<Index>(s.terms);
    for (Index k = 0; k < s.points.size(); ++k)
        residuals[k] = ReportedResidual(
            s, k, s.points[k].target - dot(s.z.data() + k * N, s.coef.data(), s.terms));
    return residuals;
}

double rmsOf(const std::vector<PointResidual>& residuals) {
    double sumSq = 0;
    for (const PointResidual& r : residuals) sumSq += r.residualWaves * r.residualWaves;
    return std::sqrt(sumSq / static_cast<double>(residuals.size()));
}

std::vector<double> wavesOf(const std::vector<PointResidual>& residuals) {
    std::vector<double> e(residuals.size());
    for (Index k = 0; k < residuals.size(); ++k) e[k] = residuals[k].residualWaves;
    return e;
}

// sqrt(SSR / (M - n)); 0 without a degree of freedom.
double residualSigma(const std::vector<double>& rho, int terms) {
    const Index M = rho.size();
    const Index N = static_cast<Index>(terms);
    double ssr = 0;
    for (double v : rho) ssr += v * v;
    return M > N ? std::sqrt(ssr / static_cast<double>(M - N)) : 0.0;
}

// Per point: whether its fringe is one of `fringes`.
std::vector<bool> pointsOfFringes(const FringeNormalSums& sums, const std::vector<bool>& fringes,
                                  Index pointCount) {
    std::vector<bool> points(pointCount, false);
    for (Index b = 0; b < sums.blocks.size(); ++b)
        for (int k = 0; k < sums.blocks[b].count; ++k)
            points[static_cast<Index>(sums.blocks[b].first + k)] = fringes[b];
    return points;
}

// The fringe not yet set aside that sits more than a quarter fringe off with the largest offset
// for its standard error; none when no fringe does.
std::optional<Index> clearestOffender(const std::vector<FringeStats>& stats,
                                      const std::vector<bool>& doubtful, double wpf) {
    std::optional<Index> worst;
    double worstScore = 0;
    for (Index b = 0; b < stats.size(); ++b) {
        const FringeStats& st = stats[b];
        if (doubtful[b] || !st.judged || std::fabs(st.offset) <= kWholeFringeTolerance * wpf)
            continue;
        const double score = std::fabs(st.offset) / st.se;
        if (!worst || score > worstScore) {
            worst = b;
            worstScore = score;
        }
    }
    return worst;
}

// Fringes: each judged against the others. The one that sits most clearly off is set aside
// from the fits that judge the rest, and all are judged again, until none sits off.
// `first` is the judgement with no fringe set aside, for a unit scatter.
std::vector<FringeStats> judgeFringesSettingAside(const FitSample& s, const FringeNormalSums& sums,
                                                  const std::vector<double>& level,
                                                  double fullScatter, double floor,
                                                  std::vector<FringeStats> first) {
    const double wpf = static_cast<double>(s.wavesPerFringe);
    const Index B = sums.blocks.size();
    std::vector<bool> doubtful(B, false);
    std::size_t setAside = 0;
    double sigma = std::max(fullScatter, floor);
    std::vector<FringeStats> stats = std::move(first);
    scaleErrors(stats, sigma);
    while (setAside < kMaxRounds && 2 * (setAside + 1) < B) {
        const std::optional<Index> worst = clearestOffender(stats, doubtful, wpf);
        if (!worst) break;
        doubtful[*worst] = true;
        ++setAside;
        PartialFit trusted;
        if (fitWithout(s, sums, level, doubtful, trusted)) {
            const std::vector<bool> skip = pointsOfFringes(sums, doubtful, s.points.size());
            sigma = std::max(
                robustScale(residualsAgainst(s, sums, level, trusted.solution), skip).sigma, floor);
        }
        stats = judgeFringes(s, sums, level, doubtful, sigma);
    }
    return stats;
}

// The fringes that sit a whole number of fringes off, the largest offset first; their levels
// in `level` become those of the fringes they point to.
std::vector<Suspect> misnumberedFringes(const FitSample& s, const FringeNormalSums& sums,
                                        const std::vector<FringeStats>& stats,
                                        std::vector<double>& level) {
    const double wpf = static_cast<double>(s.wavesPerFringe);
    std::vector<Suspect> suspects;
    for (Index b = 0; b < sums.blocks.size(); ++b) {
        const int shift = misnumbering(stats[b], wpf);
        if (shift == 0) continue;
        suspects.push_back(fringeSuspect(s, sums.blocks[b].fringe, stats[b].offset, shift));
        level[b] = levelOf(sums.blocks[b].fringe - shift, s.wavesPerFringe);
    }
    std::stable_sort(suspects.begin(), suspects.end(), [](const Suspect& a, const Suspect& b) {
        return std::fabs(a.offsetWaves) > std::fabs(b.offsetWaves);
    });
    return suspects;
}

// The surface at the levels with the points of `without` taken out of the normal sums. False
// when the points left do not determine every term.
bool refitWithoutPoints(const FitSample& s, const FringeNormalSums& sums,
                        const std::vector<double>& level, const std::vector<bool>& without,
                        std::vector<double>& solution) {
    const Index N = static_cast<Index>(s.terms);
    std::vector<double> g = sums.G;
    solution.assign(N, 0.0);
    for (Index b = 0; b < sums.blocks.size(); ++b)
        for (Index i = 0; i < N; ++i) solution[i] += level[b] * sums.zsumOf(b)[i];
    for (Index b = 0; b < sums.blocks.size(); ++b)
        for (int kk = 0; kk < sums.blocks[b].count; ++kk) {
            const Index k = static_cast<Index>(sums.blocks[b].first + kk);
            if (!without[k]) continue;
            const double* zk = s.z.data() + k * N;
            for (Index i = 0; i < N; ++i) {
                solution[i] -= level[b] * zk[i];
                for (Index j = i; j < N; ++j) g[i * N + j] -= zk[i] * zk[j];
            }
        }
    CholeskyFactor chol;
    if (!chol.factor(g.data(), s.terms)) return false;
    chol.solve(solution.data());
    return true;
}

struct PointJudgement {
    std::vector<bool> outlier;
    std::vector<double> px;  // residual as a distance across the fringes, image pixels
    RobustScale scale;       // of px over the points not set aside
};

// Points, each measured as a distance across the fringes (points are placed with an error in
// position, so dense fringes scatter more in waves): the ones beyond the threshold set aside
// and the rest judged again until it settles. rho holds the residuals against the surface
// at the levels on entry, and against the last refit on return.
PointJudgement judgePoints(const FitSample& s, const FringeNormalSums& sums,
                           const std::vector<double>& level, const std::vector<double>& slope,
                           double floor, double pointThreshold, std::vector<double>& rho) {
    const Index M = s.points.size();
    const double radiusPx = s.apertureRadiusPx;
    PointJudgement j{std::vector<bool>(M, false), std::vector<double>(M), {}};
    std::vector<double> solution;
    for (std::size_t round = 0; round < kMaxRounds; ++round) {
        for (Index k = 0; k < M; ++k) j.px[k] = rho[k] / slope[k] * radiusPx;
        j.scale = robustScale(j.px, j.outlier);
        const double threshold = pointThreshold * j.scale.sigma;
        std::vector<bool> next(M, false);
        for (Index k = 0; k < M; ++k)
            next[k] = std::fabs(rho[k]) > floor && std::fabs(j.px[k] - j.scale.center) > threshold;
        if (next == j.outlier) break;
        if (!refitWithoutPoints(s, sums, level, next, solution))
            break;  // too many set aside: keep the last judgement
        j.outlier = std::move(next);
        rho = residualsAgainst(s, sums, level, solution);
    }
    for (Index k = 0; k < M; ++k) j.px[k] = rho[k] / slope[k] * radiusPx;
    return j;
}

// The points set aside, the largest residual first.
void addPointSuspects(const FitSample& s, const PointJudgement& j, const std::vector<double>& rho,
                      std::vector<Suspect>& suspects) {
    std::vector<Index> flagged;
    for (Index k = 0; k < j.outlier.size(); ++k)
        if (j.outlier[k]) flagged.push_back(k);
    std::sort(flagged.begin(), flagged.end(),
              [&rho](Index a, Index b) { return std::fabs(rho[a]) > std::fabs(rho[b]); });
    for (Index k : flagged) suspects.push_back(pointSuspect(s, k, rho[k], j.px[k], j.scale.sigma));
}

}  // namespace

ResidualAnalysis AnalyseResiduals(const FitSample& s, const ConfidenceOptions& options) {
    if (s.points.empty() || s.terms == 0) return {};
    return AnalyseResiduals(s, options, BuildFringeNormalSums(s.points, s.z, s.terms));
}

ResidualAnalysis AnalyseResiduals(const FitSample& s, const ConfidenceOptions& options,
                                  const FringeNormalSums& sums) {
    ResidualAnalysis out;
    if (s.points.empty() || s.terms == 0) return out;

    // The least-squares surface itself (the reported coefficients may carry a reference).
    const std::vector<bool> noFringe(sums.blocks.size(), false);
    std::vector<double> level(sums.blocks.size());
    for (Index b = 0; b < sums.blocks.size(); ++b) level[b] = sums.blocks[b].target;
    PartialFit full;
    out.determined = fitWithout(s, sums, level, noFringe, full);
    const double wpf = static_cast<double>(s.wavesPerFringe);
    if (!out.determined || !(wpf > 0)) {
        out.residuals = reportedResiduals(s);
        out.rmsFitError = rmsOf(out.residuals);
        if (!out.determined) {
            out.robustSigma = robustScale(wavesOf(out.residuals)).sigma;
            return out;
        }
        out.residualSigma = residualSigma(residualsAgainst(s, sums, level, full.solution), s.terms);
        return out;  // no fringe spacing to judge against
    }
    // One pass over the Zernike rows, which are too many to stay in the cache between passes:
    // the reported residuals, those against the surface, and the first judgement of the fringes.
    const Index M = s.points.size();
    std::vector<double> reported(M), rho(M);
    std::vector<FringeStats> first =
        judgeFringesUnscaled(s, sums, level, noFringe, {s.coef.data(), full.solution.data()},
                             {reported.data(), rho.data()});
    out.residuals.reserve(M);
    for (Index k = 0; k < M; ++k)
        out.residuals.push_back(ReportedResidual(s, k, s.points[k].target - reported[k]));
    for (Index b = 0; b < sums.blocks.size(); ++b) {
        const auto& blk = sums.blocks[b];
        for (Index k = static_cast<Index>(blk.first); k < static_cast<Index>(blk.first + blk.count);
             ++k)
            rho[k] = level[b] - rho[k];
    }
    out.rmsFitError = rmsOf(out.residuals);
    out.residualSigma = residualSigma(rho, s.terms);

    const double floor = options.thresholdFloorFringes * wpf;
    const double fullScatter = robustScale(rho).sigma;
    const std::vector<FringeStats> stats =
        judgeFringesSettingAside(s, sums, level, fullScatter, floor, std::move(first));
    out.suspects = misnumberedFringes(s, sums, stats, level);

    // Points are judged against the surface of the renumbered fringes.
    PartialFit renumbered;
    const PartialFit* fit = &full;
    if (!out.suspects.empty()) {
        if (!fitWithout(s, sums, level, noFringe, renumbered)) return out;
        fit = &renumbered;
        rho = residualsAgainst(s, sums, level, renumbered.solution);
    }
    out.robustSigma = fit == &full ? fullScatter : robustScale(rho).sigma;
    const PointJudgement points =
        judgePoints(s, sums, level, slopes(s, fit->solution), floor, options.pointThreshold, rho);
    out.robustSigmaPixels = points.scale.sigma;
    addPointSuspects(s, points, rho, out.suspects);
    return out;
}

PointResidual ReportedResidual(const FitSample& s, std::size_t k, double e) {
    const FitPoint& p = s.points[k];
    return PointResidual{p.fringe,
                         p.point,
                         p.x,
                         p.y,
                         s.apertureCenterX + p.x * s.apertureRadiusPx,
                         s.apertureCenterY + p.y * s.apertureRadiusPx,
                         e};
}

}  // namespace dirov::core
