#pragma once
// Marking the aperture and obstruction circles by three rim points each, and the state of
// the toolboxes that goes with it. The rim points clicked so far are Workspace::circlePoints.
#include <optional>

#include "core/workspace.h"

namespace dirov::capture {

enum class CircleKind { Aperture, Obstruction };

// What the image view and the circle toolboxes show besides the workspace.
struct MarkingState {
    std::optional<CircleKind> mode;      // a circle construction is under way
    bool apertureAddEnabled = true;      // the aperture's "Add Circle"
    bool obstructionAddEnabled = false;  // the obstruction's "Add Circle"
    bool apertureShown = false;          // "Clear" keeps ApertureCircle but stops drawing it
    std::optional<core::ImagePoint> lastPlaced;  // spraying measures its spacing from here
    bool operator==(const MarkingState&) const = default;
};

// A new image: only the aperture can be marked.
void ResetMarking(MarkingState& m);
// A fringe file brought its circles: the aperture is drawn and can be cleared and marked
// again, the obstruction may be redefined, and each defined circle's labels show three
// points of its rim (top, lower left, lower right), as if they had been clicked.
void MarkingAfterFringeFile(core::Workspace& ws, MarkingState& m);

// "Add Circle" of either toolbox: the next three left clicks are rim points.
void StartCircle(core::Workspace& ws, MarkingState& m, CircleKind kind);

enum class RimPointResult { Ignored, Added, CircleCompleted };
// A left-button release at (x, y) while a construction is under way. The third point
// stores the circle. When the three points define no circle, throws InputError with the
// construction ended and the rim points dropped, so that "Add Circle" starts afresh; the
// circles keep their values.
RimPointResult AddRimPoint(core::Workspace& ws, MarkingState& m, double x, double y);

// A circle found in the picture, stored as if its three rim points at 90, 210 and 330 degrees
// had been clicked: the circle, the rim point labels and the panels it enables.
void StoreFoundCircle(core::Workspace& ws, CircleKind kind, const core::Circle& circle);
// The toolboxes after a circle was found: as after the third rim point.
void MarkingAfterFoundCircle(MarkingState& m, CircleKind kind);

// "Clear" of either toolbox.
void ClearCircle(core::Workspace& ws, MarkingState& m, CircleKind kind);

// "Point2  X =   120.5   Y =88": the label of the k-th rim point (k from 1).
std::string RimPointLabel(int k, const core::ImagePoint& p, const core::NumberLocale& locale);

}  // namespace dirov::capture
