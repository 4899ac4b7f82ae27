#include "capture/ui/image_marks.h"

#include "capture/circle_marking.h"
#include "core/confidence.h"
#include "core/workspace.h"
#include "platform/canvas.h"
#include "platform/plot_support.h"

namespace dirov::capture::ui {

using platform::ToQColor;

namespace {

void Cross(platform::Canvas& canvas, double x, double y, double arm, QColor color) {
    canvas.line(x - arm, y, x + arm, y, color);
    canvas.line(x, y - arm, x, y + arm, color);
}

}  // namespace

void DrawMarks(platform::Canvas& canvas, const core::Workspace& ws,
               const capture::MarkingState& marking) {
    canvas.resetScale();
    canvas.setDrawWidth(1);
    const QColor circleColor = ToQColor(ws.preferences.circleColor);
    if (marking.apertureShown && ws.ApertureCircle.Radius > 0)
        canvas.circle(ws.ApertureCircle.CenterX, ws.ApertureCircle.CenterY,
                      ws.ApertureCircle.Radius, circleColor);
    if (ws.ObstructionCircle.Radius > 0)
        canvas.circle(ws.ObstructionCircle.CenterX, ws.ObstructionCircle.CenterY,
                      ws.ObstructionCircle.Radius, circleColor);
    const double arm = ws.preferences.crossSize;
    for (const core::ImagePoint& rim : ws.circlePoints)
        Cross(canvas, rim.x, rim.y, arm, circleColor);
    auto crosses = [&](int f, QColor color) {
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
            Cross(canvas, ws.fringes.FringePointX(f, p), ws.fringes.FringePointY(f, p), arm, color);
        }
    };
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        if (f != ws.activeFringe) crosses(f, ToQColor(ws.preferences.otherFringeColor));
    // Starting points placed for autotracing: point 1 of fringes that hold no points yet.
    if (ws.autoTracePlacement)
        for (int f = 0; f <= core::kMaxFringeIndex; ++f)
            if (ws.fringes.FringePointCount(f) == 0 &&
                (ws.fringes.FringePointX(f, 1) != 0 || ws.fringes.FringePointY(f, 1) != 0))
                Cross(canvas, ws.fringes.FringePointX(f, 1), ws.fringes.FringePointY(f, 1), arm,
                      ToQColor(ws.preferences.activeFringeColor));
    // The active fringe last, so that a neighbour's cross never hides one of its points.
    if (ws.activeFringe >= 0 && ws.activeFringe <= core::kMaxFringeIndex)
        crosses(ws.activeFringe, ToQColor(ws.preferences.activeFringeColor));
}

void DrawSuspects(platform::Canvas& canvas, const core::Workspace& ws,
                  const std::vector<core::Suspect>& suspects) {
    const QColor warning(230, 120, 0);
    const double radius = ws.preferences.crossSize + 3;
    for (const core::Suspect& s : suspects)
        for (const core::PointMove& m : s.fix.moves)
            if (m.fringe >= 0 && m.fringe <= core::kMaxFringeIndex && m.point >= 1 &&
                m.point <= ws.fringes.FringePointCount(m.fringe))
                canvas.circle(ws.fringes.FringePointX(m.fringe, m.point),
                              ws.fringes.FringePointY(m.fringe, m.point), radius, warning);
}

}  // namespace dirov::capture::ui
