#include "capture/trace_all.h"

#include "capture/circle_marking.h"
#include "capture/fringe_finder.h"

namespace dirov::capture {

TraceAllReport TraceAll(core::Workspace& ws, const Picture& picture, core::Progress& progress) {
    core::ProgressScope scope(progress);
    TraceAllReport report;
    core::Workspace next = ws;
    if (!(next.ApertureCircle.Radius > 0)) {
        StoreFoundCircle(next, CircleKind::Aperture, FindAperture(picture));
        report.apertureFound = true;
    }
    scope.setValue(20);
    const FringeSearch search = FindFringeStarts(next, picture.pixel);
    report.rings = search.rings;
    AutoTraceCounter counter;
    BeginAutoTracing(next, counter);
    for (const core::ImagePoint& p : search.starts) PlaceStartPoint(next, counter, p.x, p.y);
    scope.setValue(30);
    TraceFringes(next, counter, picture.pixel);
    scope.setValue(60);
    const int last = next.activeFringe;
    for (int f = 0; f <= last; ++f) {
        next.activeFringe = f;
        OptimizeFringePoints(next, picture.pixel);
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
