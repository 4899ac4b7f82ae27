#include "capture/ui/image_marks.h"

#include "capture/circle_marking.h"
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

}  // namespace dirov::capture::ui
