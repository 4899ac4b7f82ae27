/*
 * Drives the marking of the aperture and obstruction circles. StartCircle sets MarkingState::mode.
 * AddRimPoint collects two clicks in Workspace::circlePoints and, on the third, fits the circle,
 * stores it through StoreCircle and updates the toolbox flags through MarkingAfterFoundCircle.
 * Circles that were not clicked, because they were found in the picture or read from a fringe
 * file, get their rim-point labels computed at 90, 210 and 330 degrees instead. ClearCircle takes
 * back a circle and the toolbox flags it set.
 */
#include "capture/circle_marking.h"

#include <cmath>

#include "capture/circle_fit.h"
#include "core/error.h"

namespace dirov::capture {

namespace {

// Only two kinds exist, so anything other than Aperture selects the obstruction labels.
std::array<std::string, 3>& LabelsOf(core::Workspace& ws, CircleKind kind) {
    return kind == CircleKind::Aperture ? ws.aperturePointLabels : ws.obstructionPointLabels;
}

// The workspace side of a completed circle.
void StoreCircle(core::Workspace& ws, CircleKind kind, const core::Circle& circle) {
    // Clearing the clicked points lets the next construction start empty. The aperture enables
    // both later panels; the obstruction only re-enables fringe tracing, which StartCircle turned
    // off for it.
    ws.circlePoints.clear();
    if (kind == CircleKind::Aperture) {
        ws.ApertureCircle = circle;
        ws.fringeTracingFrameEnabled = true;
        ws.obstructionFrameEnabled = true;
    } else {
        ws.ObstructionCircle = circle;
        ws.fringeTracingFrameEnabled = true;
    }
}

}  // namespace

void ResetMarking(MarkingState& m) { m = MarkingState{}; }

void MarkingAfterFringeFile(core::Workspace& ws, MarkingState& m) {
    ws.apertureFrameEnabled = true;
    for (CircleKind kind : {CircleKind::Aperture, CircleKind::Obstruction}) {
        const core::Circle& c =
            kind == CircleKind::Aperture ? ws.ApertureCircle : ws.ObstructionCircle;
        // The negated test makes a zero, negative or NaN radius count as undefined, and that
        // circle's labels are left untouched.
        if (!(c.Radius > 0)) continue;
        constexpr double kPi = 3.14159265358979323846;
        for (int k = 0; k < 3; ++k) {
            const double angle = kPi / 2 + k * 2 * kPi / 3;  // y grows downwards: top first
            auto tenth = [](double v) { return std::round(v * 10) / 10; };
            // Example: centre (100,100) and radius 10 give (100, 90) for k = 0 and (91.3, 105) for
            // k = 1, after rounding to a tenth.
            const core::ImagePoint p{tenth(c.CenterX + c.Radius * std::cos(angle)),
                                     tenth(c.CenterY - c.Radius * std::sin(angle))};
            LabelsOf(ws, kind)[static_cast<std::size_t>(k)] = RimPointLabel(k + 1, p, ws.locale);
        }
    }
    m.mode.reset();
    m.apertureAddEnabled = false;
    m.obstructionAddEnabled = true;
    m.apertureShown = true;
    m.lastPlaced.reset();
}

void StartCircle(core::Workspace& ws, MarkingState& m, CircleKind kind) {
    m.mode = kind;
    ws.circlePoints.clear();
    // Points placed while the obstruction is half built could fall inside it.
    if (kind == CircleKind::Obstruction) ws.fringeTracingFrameEnabled = false;
}

std::string RimPointLabel(int k, const core::ImagePoint& p, const core::NumberLocale& locale) {
    return "Point" + std::to_string(k) + "  X =   " + core::formatShortest(p.x, locale) +
           "   Y =" + core::formatShortest(p.y, locale);
}

RimPointResult AddRimPoint(core::Workspace& ws, MarkingState& m, double x, double y) {
    if (!m.mode || ws.autoTracePlacement) return RimPointResult::Ignored;
    const CircleKind kind = *m.mode;
    const core::ImagePoint p{x, y};
    // k is the 1-based number of the click being handled.
    const int k = static_cast<int>(ws.circlePoints.size()) + 1;
    if (k < 3) {
        ws.circlePoints.push_back(p);
        LabelsOf(ws, kind)[static_cast<std::size_t>(k - 1)] = RimPointLabel(k, p, ws.locale);
        return RimPointResult::Added;
    }
    // The third point is never pushed into circlePoints, which StoreCircle clears anyway.
    const std::vector<core::ImagePoint> rim{ws.circlePoints[0], ws.circlePoints[1], p};
    core::Circle circle;
    try {
        circle = CircleThroughPoints(rim[0], rim[1], rim[2]);
    } catch (const Error&) {
        // Once the mode is reset, later clicks return Ignored until "Add Circle" is pressed again;
        // the labels of the first two points stay as written.
        m.mode.reset();
        ws.circlePoints.clear();
        throw;
    }
    // The third label is written only after the fit has succeeded.
    LabelsOf(ws, kind)[2] = RimPointLabel(3, p, ws.locale);
    StoreCircle(ws, kind, circle);
    MarkingAfterFoundCircle(m, kind);
    return RimPointResult::CircleCompleted;
}

void StoreFoundCircle(core::Workspace& ws, CircleKind kind, const core::Circle& circle) {
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 3; ++k) {
        // These are the same angles as in MarkingAfterFringeFile, but rounded to whole pixels
        // rather than to tenths.
        const double a = pi / 2 + k * 2 * pi / 3;
        // Rounded as a click would be, to the pixel.
        const core::ImagePoint p{std::round(circle.CenterX + circle.Radius * std::cos(a)),
                                 std::round(circle.CenterY - circle.Radius * std::sin(a))};
        LabelsOf(ws, kind)[static_cast<std::size_t>(k)] = RimPointLabel(k + 1, p, ws.locale);
    }
    StoreCircle(ws, kind, circle);
}

void MarkingAfterFoundCircle(MarkingState& m, CircleKind kind) {
    m.mode.reset();
    if (kind == CircleKind::Aperture) {
        m.apertureShown = true;
        m.apertureAddEnabled = false;
        m.obstructionAddEnabled = true;
    } else {
        // Completing the obstruction leaves the aperture flags as they were.
        m.obstructionAddEnabled = false;
    }
}

void ClearCircle(core::Workspace& ws, MarkingState& m, CircleKind kind) {
    ws.circlePoints.clear();
    if (kind == CircleKind::Aperture) {
        m.mode.reset();  // an obstruction needs an aperture too
        m.apertureShown = false;
        ws.fringeTracingFrameEnabled = false;
        ws.obstructionFrameEnabled = false;
        m.apertureAddEnabled = true;
    } else {
        // An aperture construction that is under way survives clearing the obstruction.
        if (m.mode == kind) m.mode.reset();
        ws.ObstructionCircle = core::Circle{};
        // An obstruction is optional: without one the pupil is the whole aperture.
        ws.fringeTracingFrameEnabled = m.apertureShown;
        m.obstructionAddEnabled = true;
    }
}

}  // namespace dirov::capture
