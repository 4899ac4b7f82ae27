#include "capture/trace_all.h"

#include <algorithm>
#include <cmath>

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
    next.preferences.pointSpacing = userSpacing;
    scope.setValue(60);
    const int last = next.activeFringe;
    for (int f = 0; f <= last; ++f) {
        next.activeFringe = f;
        OptimizeFringePoints(next, pupilOnly);
        if (next.fringes.FringePointCount(f) < 3)
            report.warnings.push_back("Fringe " + std::to_string(f + 1) + " has only " +
                                      std::to_string(next.fringes.FringePointCount(f)) +
                                      " points: check it.");
        scope.setValue(60 + 39 * (f + 1) / (last + 1));
    }
    next.activeFringe = last;
    report.fringes = last + 1;
    core::CommitCommand(ws, std::move(next));
    return report;
}

}  // namespace dirov::capture
