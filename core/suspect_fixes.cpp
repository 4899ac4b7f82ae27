// Suspects with their fixes, and applying the fixes to the fringe points.
#include "core/suspect_fixes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "core/error.h"
#include "core/fit_covariance.h"
#include "core/numbering_check.h"

namespace dirov::core {

namespace {

using Index = std::size_t;
using PointId = std::pair<int, int>;  // fringe, point

// The product is taken in float and then widened: for fringe 3 at 0.5 waves, the level is 1.5.
double levelOf(int f, float wavesPerFringe) {
    return static_cast<double>(static_cast<float>(f) * wavesPerFringe);
}

// Fringes are numbered from 0 inside the code and from 1 on screen, so fringe 0 is shown as "1".
std::string shown(int fringe) { return std::to_string(fringe + 1); }

// Level minus the reported coefficients at every point, as AnalyseResiduals reports them.
void reportResidualsOf(const FitSample& s, ResidualAnalysis& r) {
    const Index N = static_cast<Index>(s.terms);
    r.residuals.assign(s.points.size(), {});
    double sumSq = 0;
    for (Index k = 0; k < s.points.size(); ++k) {
        const FitPoint& p = s.points[k];
        // Row k of `z` holds the N Zernike values of point k.
        const double e = p.target - Dot(s.z.data() + k * N, s.coef.data(), N);
        r.residuals[k] = ReportedResidual(s, k, e);
        sumSq += e * e;
    }
    // The RMS is taken over the raw differences `e`, not over the reported residuals; an empty
    // sample gives 0.
    r.rmsFitError = s.points.empty() ? 0 : std::sqrt(sumSq / static_cast<double>(s.points.size()));
}

// The fixes of the suspects AnalyseResiduals finds: a fringe moved whole to the fringe it points
// to; a point moved to its likely fringe, or deleted when it has none. `origin` names the
// sample's points as the user numbered them.
void attachFixes(const FitSample& s, const std::vector<PointId>& origin, Suspect& sus) {
    // A point suspect records a single move, for the first point matching its fringe and point: to
    // its likely fringe, or to -1 (delete). The suspect is then renamed with the user's numbering.
    if (sus.kind == SuspectKind::Point) {
        for (Index k = 0; k < s.points.size(); ++k) {
            if (s.points[k].fringe != sus.fringe || s.points[k].point != sus.point) continue;
            sus.fix.moves.push_back(
                {origin[k].first, origin[k].second, sus.likelyFringe ? *sus.likelyFringe : -1});
            sus.fringe = origin[k].first;
            sus.point = origin[k].second;
            break;
        }
        sus.fix.text =
            sus.likelyFringe ? "move it to fringe " + shown(*sus.likelyFringe) : "delete it";
        return;
    }
    // A fringe suspect with no likely fringe gets no moves and no text.
    if (sus.kind != SuspectKind::Fringe || !sus.likelyFringe) return;
    for (Index k = 0; k < s.points.size(); ++k)
        if (s.points[k].fringe == sus.fringe)
            sus.fix.moves.push_back({origin[k].first, origin[k].second, *sus.likelyFringe});
    sus.fix.text = "renumber it " + shown(*sus.likelyFringe);
}

}  // namespace

ResidualAnalysis FindSuspects(const FitSample& s, const ConfidenceOptions& options) {
    // An empty sample or a fit with no terms gives a default analysis without suspects.
    if (s.points.empty() || s.terms == 0) return {};
    // Made once for both: the search and the residual analysis of the points as they are.
    const FringeNormalSums sums = BuildFringeNormalSums(s.points, s.z, s.terms);
    std::vector<Suspect> numbering = FindNumberingMistakes(s, options.numberingThreshold, &sums);
    std::vector<PointId> origin(s.points.size());
    for (Index k = 0; k < s.points.size(); ++k) origin[k] = {s.points[k].fringe, s.points[k].point};
    if (numbering.empty()) {
        ResidualAnalysis r = AnalyseResiduals(s, options, sums);
        for (Suspect& sus : r.suspects) attachFixes(s, origin, sus);
        return r;
    }

    // The points as the numbering fixes leave them, in fit order and numbered as FixedFringes
    // numbers them, judged for the remaining suspects.
    std::map<PointId, Index> index;
    for (Index k = 0; k < s.points.size(); ++k) index[origin[k]] = k;
    std::vector<int> dest(s.points.size());
    for (Index k = 0; k < s.points.size(); ++k) dest[k] = s.points[k].fringe;
    for (const Suspect& sus : numbering)
        for (const PointMove& m : sus.fix.moves) dest[index.at({m.fringe, m.point})] = m.toFringe;
    std::vector<Index> order(s.points.size());
    std::iota(order.begin(), order.end(), Index{0});
    // The stable sort keeps fit order within each destination fringe: destinations {2, 1, 2, 1}
    // give the order {1, 3, 0, 2}.
    std::stable_sort(order.begin(), order.end(),
                     [&dest](Index a, Index b) { return dest[a] < dest[b]; });
    FitSample fixed = s;
    fixed.normalMatrix.clear();  // the fit's, summed in the order of the points as they are
    std::vector<PointId> fixedOrigin(s.points.size());
    const Index N = static_cast<Index>(s.terms);
    int number = 0;
    for (Index i = 0; i < order.size(); ++i) {
        const Index k = order[i];
        // Numbering restarts at 1 for each new destination fringe: destinations 1, 1, 2 give
        // points 1, 2, 1.
        number = i > 0 && dest[order[i - 1]] == dest[k] ? number + 1 : 1;
        FitPoint& p = fixed.points[i];
        p = s.points[k];
        p.fringe = dest[k];
        p.point = number;
        // The target becomes the level of the fringe the point now belongs to.
        p.target = levelOf(dest[k], s.wavesPerFringe);
        std::copy_n(s.z.begin() + static_cast<std::ptrdiff_t>(k * N), N,
                    fixed.z.begin() + static_cast<std::ptrdiff_t>(i * N));
        fixedOrigin[i] = origin[k];
    }
    // Fringes the fixes leave whole keep their sums.
    ResidualAnalysis r = AnalyseResiduals(
        fixed, options, BuildFringeNormalSums(fixed.points, fixed.z, fixed.terms, sums, order));
    // The reported residuals and RMS are then recomputed against the sample as the user numbered
    // it, replacing those of `fixed`.
    reportResidualsOf(s, r);
    for (Suspect& sus : r.suspects) {
        attachFixes(fixed, fixedOrigin, sus);
        sus.reason = "after the fixes above, " + sus.reason;
    }
    // The numbering findings come first, followed by the suspects that remain after them.
    numbering.insert(numbering.end(), r.suspects.begin(), r.suspects.end());
    r.suspects = std::move(numbering);
    return r;
}

FringeTables FixedFringes(const FringeTables& fringes, const std::vector<Suspect>& suspects) {
    // Each point of each fringe starts out staying where it is.
    std::vector<std::vector<int>> dest(kMaxFringeIndex + 1);
    for (int f = 0; f <= kMaxFringeIndex; ++f)
        dest[static_cast<Index>(f)].assign(static_cast<Index>(fringes.FringePointCount(f)), f);
    for (const Suspect& sus : suspects)
        for (const PointMove& m : sus.fix.moves) {
            // The moves are checked against the tables passed in, which can differ from the ones
            // the suspects were found in.
            if (m.fringe < 0 || m.fringe > kMaxFringeIndex || m.point < 1 ||
                m.point > fringes.FringePointCount(m.fringe) || m.toFringe < -1 ||
                m.toFringe > kMaxFringeIndex)
                throw InputError("The fix names point " + std::to_string(m.point) + " of fringe " +
                                 shown(m.fringe) + ", which is not there: analyse the fit again.");
            dest[static_cast<Index>(m.fringe)][static_cast<Index>(m.point - 1)] = m.toFringe;
        }
    FringeTables out;
    for (int f = 0; f <= kMaxFringeIndex; ++f)
        for (int p = 1; p <= fringes.FringePointCount(f); ++p) {
            const int to = dest[static_cast<Index>(f)][static_cast<Index>(p - 1)];
            // A destination of -1 deletes the point.
            if (to < 0) continue;
            // Points are appended in order of source fringe, then point, so points moved from
            // fringe 1 into fringe 2 come before fringe 2's own points.
            const int n = out.FringePointCount(to) + 1;
            // The throw discards the partly built `out`, so no partial result is returned.
            if (n > kMaxPointNumber)
                throw InputError("Fringe " + shown(to) + " would hold more than " +
                                 std::to_string(kMaxPointNumber) + " points after the fix.");
            out.setFringePointCount(to, n);
            out.FringePointX(to, n) = fringes.FringePointX(f, p);
            out.FringePointY(to, n) = fringes.FringePointY(f, p);
        }
    return out;
}

std::vector<Suspect> CompatibleFixes(const std::vector<Suspect>& all) {
    std::map<PointId, bool> deleted;  // points fixed so far: true when deleted
    std::vector<Suspect> chosen;
    for (const Suspect& sus : all) {
        // Suspects whose fix has no moves are never chosen.
        if (sus.fix.moves.empty()) continue;
        const bool clash =
            std::any_of(sus.fix.moves.begin(), sus.fix.moves.end(), [&deleted](const PointMove& m) {
                const auto it = deleted.find({m.fringe, m.point});
                // A move clashes only when the same point was already fixed the other way (deleted
                // as against moved); two moves of one point to different fringes do not clash.
                return it != deleted.end() && it->second != (m.toFringe < 0);
            });
        if (clash) continue;
        // A later move of the same point overwrites the recorded kind.
        for (const PointMove& m : sus.fix.moves) deleted[{m.fringe, m.point}] = m.toFringe < 0;
        chosen.push_back(sus);
    }
    return chosen;
}

std::vector<std::string> FixSummary(const std::vector<Suspect>& applied) {
    std::vector<std::string> lines;
    // Each line reads as the reason, then " -> ", then the fix text.
    for (const Suspect& sus : applied) lines.push_back(sus.reason + " -> " + sus.fix.text);
    return lines;
}

}  // namespace dirov::core
