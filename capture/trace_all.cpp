#include "capture/trace_all.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "capture/circle_marking.h"
#include "capture/fringe_finder.h"
#include "core/error.h"

namespace dirov::capture {

namespace {

using Chain = std::vector<core::ImagePoint>;

// The chain up to its first sharp turn. A fringe bends little from one step to the next; a
// turn of more than 40 degrees is the trace leaving its fringe for a neighbour.
Chain UpToFirstTurn(const Chain& c) {
    const double cosLimit = std::cos(40.0 * std::acos(-1.0) / 180);
    for (std::size_t k = 1; k + 1 < c.size(); ++k) {
        const double ax = c[k].x - c[k - 1].x, ay = c[k].y - c[k - 1].y;
        const double bx = c[k + 1].x - c[k].x, by = c[k + 1].y - c[k].y;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        if (la > 0 && lb > 0 && (ax * bx + ay * by) / (la * lb) < cosLimit)
            return Chain(c.begin(), c.begin() + static_cast<long>(k) + 1);
    }
    return c;
}

// The trace stores a fringe as its forward run from the starting point, then its backward
// run; each is cut at its first jump.
void CutAtJumps(core::FringeTables& t, int f) {
    const int n = t.FringePointCount(f);
    if (n < 3) return;
    Chain all;
    for (int k = 1; k <= n; ++k) all.push_back({t.FringePointX(f, k), t.FringePointY(f, k)});
    // The backward run starts where a point lies a step behind the starting point.
    std::size_t split = all.size();
    for (std::size_t k = 2; k < all.size(); ++k) {
        const double dPrev = std::hypot(all[k].x - all[k - 1].x, all[k].y - all[k - 1].y);
        const double dStart = std::hypot(all[k].x - all[0].x, all[k].y - all[0].y);
        if (dStart < dPrev) {
            split = k;
            break;
        }
    }
    const Chain forward = UpToFirstTurn(Chain(all.begin(), all.begin() + static_cast<long>(split)));
    Chain back{all[0]};
    back.insert(back.end(), all.begin() + static_cast<long>(split), all.end());
    back = UpToFirstTurn(back);
    Chain kept = forward;
    kept.insert(kept.end(), back.begin() + 1, back.end());
    for (int k = 1; k <= n; ++k) t.FringePointX(f, k) = t.FringePointY(f, k) = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        t.FringePointX(f, static_cast<int>(k) + 1) = kept[k].x;
        t.FringePointY(f, static_cast<int>(k) + 1) = kept[k].y;
    }
    t.setFringePointCount(f, static_cast<int>(kept.size()));
}

double SegmentDistance(const core::ImagePoint& q, const core::ImagePoint& a,
                       const core::ImagePoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

// The traced fringe passing within `tolerance` of q, or -1. Only steps between neighbouring
// points count: the jump from the forward run's end back to the backward run is no path.
int FringeThrough(const core::FringeTables& t, const core::ImagePoint& q, double step,
                  double tolerance) {
    int best = -1;
    double bestDistance = tolerance;
    for (int f = 0; f <= core::kMaxFringeIndex; ++f) {
        const int n = t.FringePointCount(f);
        for (int k = 1; k <= n; ++k) {
            const core::ImagePoint a{t.FringePointX(f, k), t.FringePointY(f, k)};
            const int next = k < n ? k + 1 : k;
            const core::ImagePoint b{t.FringePointX(f, next), t.FringePointY(f, next)};
            if (std::hypot(b.x - a.x, b.y - a.y) > 2 * step) continue;
            const double d = SegmentDistance(q, a, b);
            if (d < bestDistance) {
                bestDistance = d;
                best = f;
            }
        }
    }
    return best;
}

// Fringes on the second line that no traced fringe passes through, numbered on from their
// traced neighbours along that line and traced on their own. Left out, with a warning, when
// the two lines disagree about the numbering.
void AddCrossFringes(core::Workspace& next, const std::vector<core::ImagePoint>& cross,
                     const PixelSource& pixel, std::vector<std::string>& warnings) {
    if (cross.size() < 2) return;
    const double step = next.ApertureCircle.Radius / std::max(next.preferences.pointSpacing, 1);
    std::vector<int> match(cross.size(), -1);
    for (std::size_t k = 0; k < cross.size(); ++k) {
        double spacing = 1e30;
        if (k > 0) spacing = std::hypot(cross[k].x - cross[k - 1].x, cross[k].y - cross[k - 1].y);
        if (k + 1 < cross.size())
            spacing = std::min(
                spacing, std::hypot(cross[k + 1].x - cross[k].x, cross[k + 1].y - cross[k].y));
        match[k] = FringeThrough(next.fringes, cross[k], step, 0.3 * spacing);
    }
    // The numbering along the second line: consecutive found fringes one number apart, all
    // the same way round.
    int sign = 0;
    std::optional<std::size_t> ref;
    for (std::size_t k = 0; k < cross.size(); ++k) {
        if (match[k] < 0) continue;
        if (ref) {
            const int df = match[k] - match[*ref];
            const int dk = static_cast<int>(k - *ref);
            const int s = df == dk ? 1 : df == -dk ? -1 : 0;
            if (s == 0 || (sign != 0 && s != sign)) {
                warnings.push_back(
                    "The fringes across the second line are numbered unlike the first; only "
                    "the first line's fringes were traced.");
                return;
            }
            sign = s;
        }
        ref = k;
    }
    if (sign == 0) return;  // one found fringe or none: no way round to number on
    for (std::size_t k = 0; k < cross.size(); ++k) {
        if (match[k] >= 0) continue;
        const int f = match[*ref] + sign * (static_cast<int>(k) - static_cast<int>(*ref));
        if (f < 0 || f > core::kMaxFringeIndex || next.fringes.FringePointCount(f) > 0) continue;
        // Traced alone, its direction across the second line.
        core::Workspace alone = next;
        AutoTraceCounter counter;
        BeginAutoTracing(alone, counter);
        const std::size_t other = k + 1 < cross.size() ? k + 1 : k - 1;
        PlaceStartPoint(alone, counter, cross[k].x, cross[k].y);
        PlaceStartPoint(alone, counter, cross[other].x, cross[other].y);
        TraceFringes(alone, counter, pixel);
        const int n = alone.fringes.FringePointCount(0);
        for (int p = 1; p <= n; ++p) {
            next.fringes.FringePointX(f, p) = alone.fringes.FringePointX(0, p);
            next.fringes.FringePointY(f, p) = alone.fringes.FringePointY(0, p);
        }
        next.fringes.setFringePointCount(f, n);
        CutAtJumps(next.fringes, f);
    }
}

}  // namespace

TraceAllReport TraceAll(core::Workspace& ws, const Picture& picture, core::Progress& progress,
                        const std::vector<core::ImagePoint>& starts) {
    core::ProgressScope scope(progress);
    TraceAllReport report;
    core::Workspace next = ws;
    if (!(next.ApertureCircle.Radius > 0)) {
        StoreFoundCircle(next, CircleKind::Aperture, FindAperture(picture));
        report.apertureFound = true;
    }
    scope.setValue(20);
    // Off the pupil the picture reads white: the dark background and obstruction would
    // otherwise pull rim points off their fringes and lead the trace along the rim.
    const PixelSource pupilOnly = [&next, &picture](int x, int y) -> std::uint32_t {
        return core::IsInsideAperture(next, x, y) ? picture.pixel(x, y) : 0xFFFFFFu;
    };
    FringeSearch search;
    if (starts.empty())
        search = FindFringeStarts(next, picture.pixel);
    else
        search.starts = starts;
    // The first two give the direction of the fringes.
    if (search.starts.size() < 2)
        throw InputError("Place at least two starting points, one on each of two fringes.");
    report.rings = search.rings;
    AutoTraceCounter counter;
    BeginAutoTracing(next, counter);
    for (const core::ImagePoint& p : search.starts) PlaceStartPoint(next, counter, p.x, p.y);
    scope.setValue(30);
    // Steps of at most half the closest fringe spacing keep the trace on its fringe where the
    // fringes crowd; the user's spacing is kept for later traces.
    const int userSpacing = next.preferences.pointSpacing;
    double closest = next.ApertureCircle.Radius;
    for (std::size_t i = 1; i < search.starts.size(); ++i)
        closest = std::min(closest, std::hypot(search.starts[i].x - search.starts[i - 1].x,
                                               search.starts[i].y - search.starts[i - 1].y));
    const double step = std::max(8.0, closest / 2);
    next.preferences.pointSpacing =
        std::clamp(static_cast<int>(std::ceil(next.ApertureCircle.Radius / step)),
                   std::max(userSpacing, 1), core::kMaxPointNumber / 4);
    TraceFringes(next, counter, pupilOnly);
    for (int f = 0; f <= next.activeFringe; ++f) CutAtJumps(next.fringes, f);
    if (starts.empty()) AddCrossFringes(next, search.crossStarts, pupilOnly, report.warnings);
    next.preferences.pointSpacing = userSpacing;
    scope.setValue(60);
    int last = 0;
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        if (next.fringes.FringePointCount(f) > 0) last = f;
    for (int f = 0; f <= last; ++f) {
        next.activeFringe = f;
        OptimizeFringePoints(next, pupilOnly);
        const int count = next.fringes.FringePointCount(f);
        if (count > 0 && count < 3)
            report.warnings.push_back("Fringe " + std::to_string(f + 1) + " has only " +
                                      std::to_string(next.fringes.FringePointCount(f)) +
                                      " points: check it.");
        scope.setValue(60 + 39 * (f + 1) / (last + 1));
    }
    next.activeFringe = last;
    report.fringes = next.fringes.numberOfFringes();
    core::CommitCommand(ws, std::move(next));
    return report;
}

}  // namespace dirov::capture
