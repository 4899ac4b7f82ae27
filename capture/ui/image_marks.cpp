/*
 * Turns the workspace into overlay marks and draws them onto a canvas. MarksOf gathers circles and
 * crosses in drawing order. DrawMarks resets the canvas scale and strokes each mark one pixel
 * wide: a circle as given, a cross as two lines twice its arm long. DrawSuspects then rings the
 * fringe points named by the suspects' fixes.
 */
#include "capture/ui/image_marks.h"

#include "capture/circle_marking.h"
#include "core/confidence.h"
#include "core/workspace.h"
#include "platform/plot_support.h"

namespace dirov::capture::ui {

using platform::OverlayMark;
using platform::ToQColor;

std::vector<OverlayMark> MarksOf(const core::Workspace& ws, const capture::MarkingState& marking) {
    std::vector<OverlayMark> marks;
    const QColor circleColor = ToQColor(ws.preferences.circleColor);
    auto circle = [&](const core::Circle& c) {
        marks.push_back({OverlayMark::Shape::Circle, c.CenterX, c.CenterY, c.Radius, circleColor});
    };
    const double arm = ws.preferences.crossSize;
    auto cross = [&](double x, double y, QColor color) {
        marks.push_back({OverlayMark::Shape::Cross, x, y, arm, color});
    };
    // A zero radius means no circle; the aperture is also skipped while the marking hides it, the
    // obstruction only by radius.
    if (marking.apertureShown && ws.ApertureCircle.Radius > 0) circle(ws.ApertureCircle);
    if (ws.ObstructionCircle.Radius > 0) circle(ws.ObstructionCircle);
    for (const core::ImagePoint& rim : ws.circlePoints) cross(rim.x, rim.y, circleColor);
    // Fringe points are numbered from 1 up to the fringe's count, so an empty fringe adds nothing.
    auto crosses = [&](int f, QColor color) {
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p)
            cross(ws.fringes.FringePointX(f, p), ws.fringes.FringePointY(f, p), color);
    };
    // Fringes are walked in index order, skipping the active one, which is drawn last below.
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        if (f != ws.activeFringe) crosses(f, ToQColor(ws.preferences.otherFringeColor));
    // Starting points placed for autotracing: point 1 of fringes that hold no points yet.
    if (ws.autoTracePlacement)
        for (int f = 0; f <= core::kMaxFringeIndex; ++f)
            if (ws.fringes.FringePointCount(f) == 0 &&
                (ws.fringes.FringePointX(f, 1) != 0 || ws.fringes.FringePointY(f, 1) != 0))
                cross(ws.fringes.FringePointX(f, 1), ws.fringes.FringePointY(f, 1),
                      ToQColor(ws.preferences.activeFringeColor));
    // The active fringe last, so that a neighbour's cross never hides one of its points.
    if (ws.activeFringe >= 0 && ws.activeFringe <= core::kMaxFringeIndex)
        crosses(ws.activeFringe, ToQColor(ws.preferences.activeFringeColor));
    return marks;
}

void DrawMarks(platform::Canvas& canvas, const core::Workspace& ws,
               const capture::MarkingState& marking) {
    // The marks are in image pixels, so the scale is reset before any is drawn.
    canvas.resetScale();
    canvas.setDrawWidth(1);
    for (const OverlayMark& m : MarksOf(ws, marking)) {
        if (m.shape == OverlayMark::Shape::Circle) {
            canvas.circle(m.x, m.y, m.size, m.color);
        } else {
            // A cross of arm 5 at (100, 40) becomes lines from (95, 40) to (105, 40) and from
            // (100, 35) to (100, 45).
            canvas.line(m.x - m.size, m.y, m.x + m.size, m.y, m.color);
            canvas.line(m.x, m.y - m.size, m.x, m.y + m.size, m.color);
        }
    }
}

void DrawSuspects(platform::Canvas& canvas, const core::Workspace& ws,
                  const std::vector<core::Suspect>& suspects) {
    const QColor warning(230, 120, 0);
    // Rings sit 3 pixels beyond the cross arm so they show around a point's cross.
    const double radius = ws.preferences.crossSize + 3;
    // Moves naming a fringe out of range, or a point beyond its fringe's count, are skipped and
    // draw nothing.
    for (const core::Suspect& s : suspects)
        for (const core::PointMove& m : s.fix.moves)
            if (m.fringe >= 0 && m.fringe <= core::kMaxFringeIndex && m.point >= 1 &&
                m.point <= ws.fringes.FringePointCount(m.fringe))
                canvas.circle(ws.fringes.FringePointX(m.fringe, m.point),
                              ws.fringes.FringePointY(m.fringe, m.point), radius, warning);
}

}  // namespace dirov::capture::ui
