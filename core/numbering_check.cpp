// The search for fringe numbering mistakes (see numbering_check.h).
#include "core/numbering_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "core/fit_covariance.h"
#include "core/workspace.h"

namespace dirov::core {

namespace {

using Index = std::size_t;

// More findings than this in one set of points means the numbering is too confused to repair
// one mistake at a time.
constexpr int kMaxFindings = 8;
// A number is tried as two fringes only when its residuals' mean square exceeds this many times
// the typical number's.
constexpr double kSplitScatterRatio = 4;
// ... and always the numbers with the largest residuals, this many.
constexpr std::size_t kSplitAlways = 3;
// Rounds of refining a guess at the second curve under one number.
constexpr int kRefineRounds = 6;
// Each of two curves under one number needs this many points; one stray point is a point
// suspect, not a fringe.
constexpr Index kMinCurvePoints = 4;
// The residual scatter is never taken below this fraction of a fringe, so that exact
// synthetic points do not turn rounding into findings.
constexpr double kScatterFloorFringes = 0.002;

double levelOf(int f, float wavesPerFringe) {
    return static_cast<double>(static_cast<float>(f) * wavesPerFringe);
}

std::string shown(int fringe) { return std::to_string(fringe + 1); }

std::string range(int first, int last) {
    return first == last ? "fringe " + shown(first)
                         : "fringes " + shown(first) + " to " + shown(last);
}

// One possible mistake: the points it renumbers and the drop in the sum of squared residuals
// that renumbering them would give.
struct Candidate {
    double drop = -1;
    SuspectKind kind = SuspectKind::Fringe;
    std::vector<Index> points;  // fit indices
    std::vector<int> toFringe;  // their new fringe each
    // Whole groups renumbered (group, new fringe), after `points`: kept as groups until the
    // candidate is chosen, since most candidates are only compared by their drop.
    std::vector<std::pair<Index, int>> groups;
    Index groupPoints = 0;  // points in `groups`
    Index pointCount() const { return points.size() + groupPoints; }
    int first = 0, last = 0;  // fringes (as now numbered) the finding names
    int shift = 0;            // +1: numbered one too high
    bool early = false;       // a step described by the fringes before it
    int before = 0;           // a step: the last fringe before it
    int repeatedAt = -1;      // a step that starts with a second curve under this number
    bool taken = false;       // the new number already holds another fringe
};

// The fringes as currently numbered, in order, with the sums the drops are made of.
struct Groups {
    std::vector<int> fringe;
    std::vector<std::vector<Index>> members;
    std::vector<double> level, residualSum, count;
    std::vector<double> zsum;        // sum of the group's Zernike rows, groups x n
    std::vector<double> w;           // L^-1 zsum, groups x n
    std::vector<double> meanSquare;  // of the group's residuals
};

class NumberingSearch {
  public:
    NumberingSearch(const FitSample& s, double threshold, const FringeNormalSums* sums = nullptr)
        : m_s(s),
          m_sums(sums),
          m_stride(static_cast<Index>(s.terms)),
          m_n(judgingTerms(s)),
          m_threshold(threshold),
          m_fringe(s.points.size()) {
        for (Index k = 0; k < s.points.size(); ++k) m_fringe[k] = s.points[k].fringe;
    }

    // The first round's largest drop over the residual variance left after it.
    double largestRatio() {
        const Index M = m_s.points.size();
        if (M <= m_n + 1 || !(m_s.wavesPerFringe > 0)) return 0;
        m_g = normalMatrix();
        if (!m_chol.factor(m_g.data(), static_cast<int>(m_n))) return 0;
        const double saved = m_threshold;
        m_threshold = -std::numeric_limits<double>::infinity();
        double ratio = 0;
        if (const std::optional<Candidate> c = bestCandidate()) ratio = c->drop / m_lastVariance;
        m_threshold = saved;
        return ratio;
    }

    std::vector<Suspect> run() {
        std::vector<Suspect> found;
        const Index M = m_s.points.size();
        if (M <= m_n + 1 || !(m_s.wavesPerFringe > 0)) return found;
        m_g = normalMatrix();
        if (!m_chol.factor(m_g.data(), static_cast<int>(m_n))) return found;
        while (static_cast<int>(found.size()) < kMaxFindings) {
            const std::optional<Candidate> c = bestCandidate();
            if (!c) break;
            found.push_back(describe(*c));
            for (Index i = 0; i < c->points.size(); ++i) m_fringe[c->points[i]] = c->toFringe[i];
        }
        return found;
    }

  private:
    const FitSample& m_s;
    const FringeNormalSums* m_sums;  // the sample's, when the caller has them already
    Index m_stride;                  // terms per row of s.z
    Index m_n;                       // terms of the surface the numbering is judged against
    double m_threshold;
    std::vector<int> m_fringe;  // each point's fringe as the findings so far renumber it
    std::vector<double> m_g;    // Z^T Z, made once: the points do not move, only their levels
    CholeskyFactor m_chol;
    std::vector<double> m_e;           // residuals against the fit at the current numbering
    std::vector<double> m_rhs, m_sol;  // Z^T levels and that fit's solution
    // The points' fringes in order, so the groups are runs of points; then the runs' sums of
    // Zernike rows, made in the residual pass.
    bool m_sorted = false;
    std::vector<double> m_runZsum;
    double m_ssr = 0;
    double m_lastVariance = 1;

    const double* zOf(Index k) const { return m_s.z.data() + k * m_stride; }

    // Few fringes carry little detail, and a surface with many more terms than that can fold
    // to pass a misnumbered fringe: the numbering is judged against at most 4 + 2 x fringes
    // terms (the first terms, by order).
    static Index judgingTerms(const FitSample& s) {
        int fringes = 0;
        for (Index k = 0; k < s.points.size(); ++k)
            if (k == 0 || s.points[k].fringe != s.points[k - 1].fringe) ++fringes;
        return static_cast<Index>(std::min(s.terms, 4 + 2 * fringes));
    }
    double level(Index k) const { return levelOf(m_fringe[k], m_s.wavesPerFringe); }

    // The upper triangle of Z^T Z over the judging terms.
    std::vector<double> normalMatrix() const {
        if (m_n == m_stride)
            return m_sums ? m_sums->G : BuildFringeNormalSums(m_s.points, m_s.z, m_s.terms).G;
        std::vector<double> g(m_n * m_n, 0.0);
        for (Index k = 0; k < m_s.points.size(); ++k) {
            const double* z = zOf(k);
            for (Index i = 0; i < m_n; ++i)
                for (Index j = i; j < m_n; ++j) g[i * m_n + j] += z[i] * z[j];
        }
        return g;
    }

    // Whether every point sits at its target, so that the sample's Z^T t serves as Z^T levels.
    bool levelsAreTargets() const {
        if (!m_sums || m_sums->targetRhs.size() != m_stride) return false;
        for (Index k = 0; k < m_s.points.size(); ++k)
            if (level(k) != m_s.points[k].target) return false;
        return true;
    }

    void fitResiduals() {
        const Index M = m_s.points.size();
        if (levelsAreTargets()) {
            m_rhs.assign(m_sums->targetRhs.begin(),
                         m_sums->targetRhs.begin() + static_cast<std::ptrdiff_t>(m_n));
        } else {
            m_rhs.assign(m_n, 0.0);
            for (Index k = 0; k < M; ++k) {
                const double t = level(k);
                const double* z = zOf(k);
                for (Index i = 0; i < m_n; ++i) m_rhs[i] += t * z[i];
            }
        }
        m_sol = m_rhs;
        m_chol.solve(m_sol.data());
        m_sorted = std::is_sorted(m_fringe.begin(), m_fringe.end());
        // Runs of one fringe when sorted, else plain stretches of rows. They are taken last to
        // first: the normal sums' pass has just left the last rows in the cache, and the
        // residual analysis after this starts from the first ones.
        std::vector<Index> starts;
        for (Index k = 0; k < M; ++k)
            if (m_sorted ? k == 0 || m_fringe[k] != m_fringe[k - 1] : k % 256 == 0)
                starts.push_back(k);
        starts.push_back(M);
        const Index runs = starts.size() - 1;
        m_runZsum.assign(m_sorted ? runs * m_n : 0, 0.0);
        m_e.resize(M);
        // A few hundred rows at a time: their dot products, then their sums while cached.
        constexpr Index kChunk = 256;
        std::vector<double> rows;
        for (Index run = runs; run-- > 0;)
            for (Index k0 = starts[run]; k0 < starts[run + 1]; k0 += kChunk) {
                const Index count = std::min(kChunk, starts[run + 1] - k0);
                const double* vec = m_sol.data();
                double* out = m_e.data() + k0;
                const double* chunk = zOf(k0);
                if (m_n != m_stride) {
                    rows.resize(count * m_n);
                    for (Index k = 0; k < count; ++k)
                        std::copy_n(zOf(k0 + k), m_n, rows.data() + k * m_n);
                    chunk = rows.data();
                }
                RowDots(chunk, count, m_n, &vec, 1, &out);
                if (m_sorted) AddRows(chunk, count, m_n, m_runZsum.data() + run * m_n);
            }
        double ssr = 0;
        for (Index k = 0; k < M; ++k) {
            m_e[k] = level(k) - m_e[k];
            ssr += m_e[k] * m_e[k];
        }
        m_ssr = ssr;
    }

    Groups groups() const {
        Groups g;
        std::vector<Index> order(m_fringe.size());
        std::iota(order.begin(), order.end(), Index{0});
        if (!m_sorted)
            std::stable_sort(order.begin(), order.end(),
                             [this](Index a, Index b) { return m_fringe[a] < m_fringe[b]; });
        for (Index k : order) {
            if (g.fringe.empty() || g.fringe.back() != m_fringe[k]) {
                g.fringe.push_back(m_fringe[k]);
                g.members.emplace_back();
            }
            g.members.back().push_back(k);
        }
        const Index B = g.fringe.size();
        g.level.resize(B);
        g.residualSum.assign(B, 0.0);
        g.count.resize(B);
        // Sorted points: the residual pass summed the runs' rows already, in the same order.
        const bool summed = m_sorted;
        if (summed)
            g.zsum = m_runZsum;
        else
            g.zsum.assign(B * m_n, 0.0);
        g.meanSquare.assign(B, 0.0);
        for (Index b = 0; b < B; ++b) {
            g.level[b] = levelOf(g.fringe[b], m_s.wavesPerFringe);
            g.count[b] = static_cast<double>(g.members[b].size());
            double* zs = g.zsum.data() + b * m_n;
            for (Index k : g.members[b]) {
                g.residualSum[b] += m_e[k];
                g.meanSquare[b] += m_e[k] * m_e[k];
                if (summed) continue;
                const double* z = zOf(k);
                for (Index i = 0; i < m_n; ++i) zs[i] += z[i];
            }
            g.meanSquare[b] /= g.count[b];
        }
        g.w = g.zsum;
        for (Index b = 0; b < B; ++b) m_chol.solveLower(g.w.data() + b * m_n);
        return g;
    }

    // The drop in the sum of squares when the levels change by delta[b] on the groups listed:
    // -(2 d.e + d.d - |L^-1 Z^T d|^2).
    double groupDrop(const Groups& g, const std::vector<std::pair<Index, double>>& delta) const {
        std::vector<double> u(m_n, 0.0);
        double de = 0, dd = 0;
        for (const auto& [b, d] : delta) {
            de += d * g.residualSum[b];
            dd += d * d * g.count[b];
            const double* w = g.w.data() + b * m_n;
            for (Index i = 0; i < m_n; ++i) u[i] += d * w[i];
        }
        return -(2 * de + dd - Dot(u.data(), u.data(), m_n));
    }

    static void wholeGroup(const Groups& g, Index b, int to, Candidate& c) {
        c.groups.emplace_back(b, to);
        c.groupPoints += g.members[b].size();
    }

    // The chosen candidate's points listed one by one: its own points, then its groups'.
    static void expandGroups(const Groups& g, Candidate& c) {
        for (const auto& [b, to] : c.groups)
            for (Index k : g.members[b]) {
                c.points.push_back(k);
                c.toFringe.push_back(to);
            }
        c.groups.clear();
        c.groupPoints = 0;
    }

    bool usable(int f) const { return f >= 0 && f <= kMaxFringeIndex; }
    bool holds(const Groups& g, int f) const {
        return std::binary_search(g.fringe.begin(), g.fringe.end(), f);
    }

    void singles(const Groups& g, std::vector<Candidate>& out) const {
        for (Index b = 0; b < g.fringe.size(); ++b)
            for (int shift : {1, -1}) {
                const int to = g.fringe[b] - shift;
                // A whole fringe given a number in use would be a second curve at one level;
                // a fringe given its neighbour's number is found as two fringes under one.
                if (!usable(to) || holds(g, to)) continue;
                Candidate c;
                c.kind = SuspectKind::Fringe;
                c.first = c.last = g.fringe[b];
                c.shift = shift;
                c.taken = holds(g, to);
                c.drop = groupDrop(g, {{b, levelOf(to, m_s.wavesPerFringe) - g.level[b]}});
                wholeGroup(g, b, to, c);
                out.push_back(std::move(c));
            }
    }

    void swaps(const Groups& g, std::vector<Candidate>& out) const {
        for (Index b = 0; b + 1 < g.fringe.size(); ++b) {
            Candidate c;
            c.kind = SuspectKind::Swap;
            c.first = g.fringe[b];
            c.last = g.fringe[b + 1];
            const double d = g.level[b + 1] - g.level[b];
            c.drop = groupDrop(g, {{b, d}, {b + 1, -d}});
            wholeGroup(g, b, c.last, c);
            wholeGroup(g, b + 1, c.first, c);
            out.push_back(std::move(c));
        }
    }

    // Every fringe from group `from` on renumbered by one. The same change to the groups before
    // it, the other way, fits equally well (they differ by a piston), so the finding names the
    // shorter side; a step after the first or before the last fringe is a single fringe.
    void steps(const Groups& g, std::vector<Candidate>& out) const {
        const Index B = g.fringe.size();
        for (Index from = 2; B >= 4 && from + 1 < B; ++from)
            for (int shift : {1, -1}) {
                const bool early = from > B - from;
                const Index lo = early ? 0 : from, hi = early ? from : B;
                const int move = early ? -shift : shift;
                if (!usable(g.fringe[lo] - move) || !usable(g.fringe[hi - 1] - move)) continue;
                if (holds(g, g.fringe[move > 0 ? lo : hi - 1] - move)) continue;
                std::vector<std::pair<Index, double>> delta;
                Candidate c;
                c.kind = SuspectKind::Step;
                for (Index b = lo; b < hi; ++b) {
                    const int to = g.fringe[b] - move;
                    delta.emplace_back(b, levelOf(to, m_s.wavesPerFringe) - g.level[b]);
                    wholeGroup(g, b, to, c);
                }
                c.first = g.fringe[lo];
                c.last = g.fringe[hi - 1];
                c.shift = move;
                c.early = early;
                c.before = g.fringe[from - 1];
                c.drop = groupDrop(g, delta);
                out.push_back(std::move(c));
            }
    }

    // A number holding two fringes. Two first guesses at the second curve: the points a whole
    // fringe off the surface fitted to the other fringes, and the points on one side of the
    // full fit (which runs between the two curves). Each guess is refined as in two-means
    // clustering: the guessed points moved a fringe, every point of the number goes to
    // whichever of its level or the neighbouring level the refitted surface is nearer.
    void splits(const Groups& g, std::vector<Candidate>& out) const {
        const double wpf = static_cast<double>(m_s.wavesPerFringe);
        // The fit at the current numbering, as fitResiduals made it.
        const std::vector<double>& base = m_sol;
        const std::vector<double>& r = m_rhs;
        std::vector<double> gm, sol(m_n);
        std::vector<const double*> memberRows;
        CholeskyFactor chol;
        // Two curves under one number leave that number's residuals larger than the others':
        // only such numbers are split.
        std::vector<double> ms = g.meanSquare;
        std::sort(ms.begin(), ms.end());
        const double floor = kScatterFloorFringes * wpf;
        const double typical = std::max(ms[ms.size() / 2], floor * floor);
        const double largest = ms[ms.size() - std::min(ms.size(), kSplitAlways)];
        for (Index b = 0; b < g.fringe.size(); ++b) {
            const std::vector<Index>& mem = g.members[b];
            if (mem.size() < 2 * kMinCurvePoints) continue;
            if (g.meanSquare[b] < std::min(largest, kSplitScatterRatio * typical)) continue;
            gm = m_g;
            sol = r;
            memberRows.clear();
            for (Index k : mem) {
                const double* z = zOf(k);
                memberRows.push_back(z);
                for (Index i = 0; i < m_n; ++i) sol[i] -= g.level[b] * z[i];
            }
            if (m_n == m_stride) {
                SubtractRowProducts(memberRows.data(), memberRows.size(), m_n, gm.data());
            } else {
                for (const double* z : memberRows)
                    for (Index i = 0; i < m_n; ++i)
                        for (Index j = i; j < m_n; ++j) gm[i * m_n + j] -= z[i] * z[j];
            }
            const bool leftOut = chol.factor(gm.data(), static_cast<int>(m_n));
            if (leftOut) chol.solve(sol.data());
            for (int shift : {1, -1}) {
                const int to = g.fringe[b] - shift;
                if (!usable(to)) continue;
                std::vector<bool> bySide(mem.size()), byOthers(mem.size());
                for (Index i = 0; i < mem.size(); ++i) {
                    bySide[i] = m_e[mem[i]] * shift > 0;
                    const double q = (g.level[b] - Dot(zOf(mem[i]), sol.data(), m_n)) / wpf;
                    byOthers[i] = leftOut && std::fabs(q - shift) < std::fabs(q);
                }
                for (bool repeated : {false, true})
                    for (const std::vector<bool>* guess : {&bySide, &byOthers}) {
                        std::vector<bool> moved = *guess;
                        Candidate c = refineSplit(g, b, shift, base, moved, repeated);
                        if (c.drop > 0) out.push_back(std::move(c));
                    }
            }
        }
    }

    // With `repeated`, the fringes beyond the second curve (after it when it moves up, before
    // it when it moves down) move with it: one number given to two fringes and the count
    // carried on from there.
    Candidate refineSplit(const Groups& g, Index b, int shift, const std::vector<double>& base,
                          std::vector<bool>& moved, bool repeated = false) const {
        const double wpf = static_cast<double>(m_s.wavesPerFringe);
        const std::vector<Index>& mem = g.members[b];
        const int to = g.fringe[b] - shift;
        const double d = levelOf(to, m_s.wavesPerFringe) - g.level[b];
        std::vector<double> u(m_n), sol(m_n), stepU(m_n, 0.0);
        std::vector<Index> beyond;
        if (repeated) {
            for (Index o = 0; o < g.fringe.size(); ++o)
                if (shift < 0 ? o > b : o < b) beyond.push_back(o);
            if (beyond.empty()) return {};
            const int far = g.fringe[beyond[shift < 0 ? beyond.size() - 1 : 0]] - shift;
            if (!usable(far)) return {};
        }
        std::vector<std::pair<Index, double>> stepDelta;
        for (Index o : beyond) {
            const double dd = levelOf(g.fringe[o] - shift, m_s.wavesPerFringe) - g.level[o];
            stepDelta.emplace_back(o, dd);
            const double* zs = g.zsum.data() + o * m_n;
            for (Index j = 0; j < m_n; ++j) stepU[j] += dd * zs[j];
        }
        for (int round = 0; round < kRefineRounds; ++round) {
            std::copy(stepU.begin(), stepU.end(), u.begin());
            for (Index i = 0; i < mem.size(); ++i)
                if (moved[i])
                    for (Index j = 0; j < m_n; ++j) u[j] += d * zOf(mem[i])[j];
            m_chol.solve(u.data());
            for (Index j = 0; j < m_n; ++j) sol[j] = base[j] + u[j];
            bool changed = false;
            for (Index i = 0; i < mem.size(); ++i) {
                const double q = (g.level[b] - Dot(zOf(mem[i]), sol.data(), m_n)) / wpf;
                const bool next = std::fabs(q - shift) < std::fabs(q);
                changed = changed || next != moved[i];
                moved[i] = next;
            }
            if (!changed) break;
        }
        Candidate c;
        c.kind = repeated ? SuspectKind::Step : SuspectKind::TwoFringes;
        c.first = c.last = g.fringe[b];
        c.shift = shift;
        c.taken = holds(g, to);
        c.repeatedAt = repeated ? g.fringe[b] : -1;
        for (Index i = 0; i < mem.size(); ++i)
            if (moved[i]) {
                c.points.push_back(mem[i]);
                c.toFringe.push_back(to);
            }
        if (c.points.size() < kMinCurvePoints || mem.size() - c.points.size() < kMinCurvePoints)
            return c;
        double de = 0, dd = 0;
        std::copy(stepU.begin(), stepU.end(), u.begin());
        for (Index k : c.points) {
            de += d * m_e[k];
            dd += d * d;
            for (Index j = 0; j < m_n; ++j) u[j] += d * zOf(k)[j];
        }
        for (const auto& [o, delta] : stepDelta) {
            de += delta * g.residualSum[o];
            dd += delta * delta * g.count[o];
            wholeGroup(g, o, g.fringe[o] - shift, c);
        }
        if (repeated) {
            c.first = shift < 0 ? g.fringe[beyond.front()] : g.fringe[beyond.front()];
            c.last = g.fringe[beyond.back()];
        }
        m_chol.solveLower(u.data());
        c.drop = -(2 * de + dd - Dot(u.data(), u.data(), m_n));
        return c;
    }

    std::optional<Candidate> bestCandidate() {
        fitResiduals();
        const Groups g = groups();
        std::vector<Candidate> all;
        singles(g, all);
        swaps(g, all);
        steps(g, all);
        splits(g, all);
        if (all.empty()) return std::nullopt;
        auto best = std::max_element(
            all.begin(), all.end(),
            [](const Candidate& a, const Candidate& b) { return a.drop < b.drop; });
        const double dof = static_cast<double>(m_s.points.size() - m_n - 1);
        const double floor = kScatterFloorFringes * static_cast<double>(m_s.wavesPerFringe);
        const double variance = std::max((m_ssr - best->drop) / dof, floor * floor);
        // Renumberings that differ by a whole-fringe piston fit equally well: of those the data
        // cannot tell apart, the one that moves the fewest points is the likelier mistake.
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it->drop >= best->drop - variance && it->pointCount() < best->pointCount())
                best = it;
        m_lastVariance = variance;
        if (!(best->drop > m_threshold * variance)) return std::nullopt;
        expandGroups(g, *best);
        return std::move(*best);
    }

    Suspect describe(const Candidate& c) const {
        Suspect s;
        s.kind = c.kind;
        s.fringe = c.first;
        s.lastFringe = c.last;
        s.offsetWaves =
            c.kind == SuspectKind::Swap
                ? levelOf(c.first, m_s.wavesPerFringe) - levelOf(c.last, m_s.wavesPerFringe)
                : levelOf(c.first, m_s.wavesPerFringe) -
                      levelOf(c.first - c.shift, m_s.wavesPerFringe);
        s.likelyFringe = c.kind == SuspectKind::Swap ? c.last : c.first - c.shift;
        for (Index i = 0; i < c.points.size(); ++i) {
            const FitPoint& p = m_s.points[c.points[i]];
            s.fix.moves.push_back({p.fringe, p.point, c.toFringe[i]});
        }
        const std::string high = c.shift > 0 ? "one too high" : "one too low";
        const std::string to = shown(c.first - c.shift);
        switch (c.kind) {
            case SuspectKind::Fringe:
                s.reason = "fringe " + shown(c.first) + " looks numbered " + high +
                           (c.taken ? ": its points belong with fringe " : ": it is fringe ") + to;
                s.fix.text = (c.taken ? "move its points to fringe " : "renumber it ") + to;
                break;
            case SuspectKind::Swap:
                s.reason = "fringes " + shown(c.first) + " and " + shown(c.last) + " look swapped";
                s.fix.text =
                    "exchange the numbers of fringes " + shown(c.first) + " and " + shown(c.last);
                break;
            case SuspectKind::Step: {
                if (c.repeatedAt >= 0) {
                    s.reason = "fringe " + shown(c.repeatedAt) + " holds two fringes and " +
                               range(c.first, c.last) + " look numbered " + high +
                               ": a number was repeated at fringe " + shown(c.repeatedAt);
                    s.fix.text = "move the second curve of fringe " + shown(c.repeatedAt) +
                                 " to fringe " + shown(c.repeatedAt - c.shift) + " and renumber " +
                                 range(c.first, c.last) + " one " +
                                 (c.shift > 0 ? "lower" : "higher");
                    break;
                }
                const bool skipped = (c.shift > 0) != c.early;
                const std::string where = " after fringe " + shown(c.before);
                s.reason = range(c.first, c.last) + " look numbered " + high + ": a number was " +
                           (skipped ? "skipped" : "repeated") + where;
                s.fix.text = "renumber " + range(c.first, c.last) + " one " +
                             (c.shift > 0 ? "lower" : "higher");
                break;
            }
            case SuspectKind::TwoFringes:
            case SuspectKind::Point: {
                std::string list;
                const Index shownPoints = std::min<Index>(c.points.size(), 5);
                for (Index i = 0; i < shownPoints; ++i)
                    list += (i ? ", " : "") + std::to_string(m_s.points[c.points[i]].point);
                if (c.points.size() > shownPoints)
                    list += " and " + std::to_string(c.points.size() - shownPoints) + " more";
                s.reason = "fringe " + shown(c.first) + " holds two fringes: points " + list +
                           " look numbered " + high + " and belong to fringe " + to;
                s.fix.text = "move those points to fringe " + to;
                break;
            }
        }
        return s;
    }
};

}  // namespace

std::vector<Suspect> FindNumberingMistakes(const FitSample& sample, double threshold,
                                           const FringeNormalSums* sums) {
    return NumberingSearch(sample, threshold, sums).run();
}

double LargestNumberingRatio(const FitSample& sample) {
    return NumberingSearch(sample, 0).largestRatio();
}

}  // namespace dirov::core
