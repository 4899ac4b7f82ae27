#include "capture/trace_all.h"

#include <algorithm>
#include <cmath>

#include "capture/circle_marking.h"
#include "capture/fringe_finder.h"
#include "core/error.h"

namespace dirov::capture {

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
    const double step = std::max(3.0, closest / 2);
    next.preferences.pointSpacing =
        std::clamp(static_cast<int>(std::ceil(next.ApertureCircle.Radius / step)),
                   std::max(userSpacing, 1), core::kMaxPointNumber / 4);
    TraceFringes(next, counter, pupilOnly);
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
