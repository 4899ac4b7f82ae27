#pragma once
// Editing the fringe points of the workspace: placing, spraying and deleting points of the
// active fringe, choosing the active fringe, and the commands of the "Fringe Tracing"
// toolbox. Each command completes or leaves the workspace as it was.
#include "capture/circle_marking.h"
#include "core/workspace.h"

namespace dirov::capture {

enum class PlaceResult { Added, Ignored, FringeFull };

// A left press at (x, y): a point of the active fringe when the "Fringe Tracing" toolbox
// is enabled and the point lies inside or on the aperture and outside or on the obstruction.
PlaceResult PlaceFringePoint(core::Workspace& ws, MarkingState& m, double x, double y);

// The mouse moved to (x, y) with only the left button held: a point of the active fringe
// when it lies strictly within the pupil and further than aperture radius / PointSpacing
// from the last placed point.
PlaceResult SprayFringePoint(core::Workspace& ws, MarkingState& m, double x, double y);

// A right release at (x, y): removes every point of the active fringe closer than 4 pixels
// in both x and y; returns how many went.
int DeleteFringePointsAt(core::Workspace& ws, double x, double y);

// Makes fringe f (0 to 100) active; throws InputError outside that range.
void SetActiveFringe(core::Workspace& ws, int f);

// "Delete Active Fringe ".
void deleteActiveFringe(core::Workspace& ws);

// "Delete  All  Points" once confirmed: no points anywhere, autotracing off, fringe 0 active.
void deleteAllPoints(core::Workspace& ws);

// "Reverse  Fringe Order": fringe i moves to K - i for i = 0..K, where K covers every
// non-empty fringe; the active fringe becomes K.
void reverseFringeOrder(core::Workspace& ws);

}  // namespace dirov::capture
