/*
 * Edits the points of the active fringe in Workspace::fringes, and the fringe table as a whole.
 * Clicks and drags both go through AppendPoint, which writes the slot after the fringe's count and
 * records MarkingState::lastPlaced, the reference for the spray spacing test. Deletion compacts
 * the surviving points to the front. The whole-table commands either clear the table or renumber
 * its fringes in reverse.
 */
#include "capture/fringe_editing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/error.h"

namespace dirov::capture {

namespace {

PlaceResult AppendPoint(core::Workspace& ws, MarkingState& m, double x, double y) {
    const int f = ws.activeFringe;
    const int p = ws.fringes.FringePointCount(f) + 1;
    // A full fringe returns FringeFull and changes nothing, including lastPlaced.
    if (p > core::kMaxPointNumber) return PlaceResult::FringeFull;
    ws.fringes.FringePointX(f, p) = x;
    ws.fringes.FringePointY(f, p) = y;
    ws.fringes.setFringePointCount(f, p);
    m.lastPlaced = core::ImagePoint{x, y};
    return PlaceResult::Added;
}

// The distance is squared so that callers can compare it with the squared radius without a square
// root.
double SquaredDistance(double x, double y, const core::Circle& c) {
    return (x - c.CenterX) * (x - c.CenterX) + (y - c.CenterY) * (y - c.CenterY);
}

}  // namespace

PlaceResult PlaceFringePoint(core::Workspace& ws, MarkingState& m, double x, double y) {
    if (ws.autoTracePlacement || !ws.fringeTracingFrameEnabled) return PlaceResult::Ignored;
    const core::Circle& a = ws.ApertureCircle;
    const core::Circle& o = ws.ObstructionCircle;
    if (SquaredDistance(x, y, a) > a.Radius * a.Radius) return PlaceResult::Ignored;
    // With an obstruction radius of 0, no squared distance is below 0, so nothing is rejected
    // here.
    if (SquaredDistance(x, y, o) < o.Radius * o.Radius) return PlaceResult::Ignored;
    return AppendPoint(ws, m, x, y);
}

PlaceResult SprayFringePoint(core::Workspace& ws, MarkingState& m, double x, double y) {
    // The toolbox check keeps a drag from adding points to an aperture that "Clear" hid.
    if (m.mode || ws.autoTracePlacement || !ws.fringeTracingFrameEnabled)
        return PlaceResult::Ignored;
    if (!core::IsInsideAperture(ws, x, y)) return PlaceResult::Ignored;
    // When lastPlaced is empty, there is no spacing test. Example: radius 200 and PointSpacing 20
    // give a spacing of 10, so a point exactly 10 pixels away is still ignored.
    if (m.lastPlaced) {
        const double spacing = ws.ApertureCircle.Radius / std::max(ws.preferences.pointSpacing, 1);
        if (std::hypot(x - m.lastPlaced->x, y - m.lastPlaced->y) <= spacing)
            return PlaceResult::Ignored;
    }
    return AppendPoint(ws, m, x, y);
}

int DeleteFringePointsAt(core::Workspace& ws, double x, double y) {
    const int f = ws.activeFringe;
    core::FringeTables& t = ws.fringes;
    const int count = t.FringePointCount(f);
    int kept = 0;
    // Survivors move down in their original order. Because kept never exceeds p, a slot is only
    // written after it has been read.
    for (int p = 1; p <= count; ++p) {
        const double px = t.FringePointX(f, p), py = t.FringePointY(f, p);
        // The box bounds are single precision, as the points' screen positions were.
        const bool hit = x > static_cast<float>(px) - 4.0f && x < static_cast<float>(px) + 4.0f &&
                         y > static_cast<float>(py) - 4.0f && y < static_cast<float>(py) + 4.0f;
        if (hit) continue;
        ++kept;
        t.FringePointX(f, kept) = px;
        t.FringePointY(f, kept) = py;
    }
    // Vacated slots past the new count are zeroed.
    for (int p = kept + 1; p <= count; ++p) t.FringePointX(f, p) = t.FringePointY(f, p) = 0;
    t.setFringePointCount(f, kept);
    return count - kept;
}

void SetActiveFringe(core::Workspace& ws, int f) {
    // The range is checked before the assignment, so a bad index leaves the active fringe as it
    // was.
    if (f < 0 || f > core::kMaxFringeIndex)
        throw InputError("Fringe index " + std::to_string(f) + " is outside 0 to 100.");
    ws.activeFringe = f;
}

void deleteActiveFringe(core::Workspace& ws) {
    const int f = ws.activeFringe;
    for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p)
        ws.fringes.FringePointX(f, p) = ws.fringes.FringePointY(f, p) = 0;
    ws.fringes.setFringePointCount(f, 0);
}

void deleteAllPoints(core::Workspace& ws) {
    ws.autoTracingChecked = false;
    ws.autoTracePlacement = false;
    ws.fringes.clear();
    ws.activeFringe = 0;
}

void reverseFringeOrder(core::Workspace& ws) {
    // old refers into ws.fringes, so the reversal is built in a separate table and moved in only
    // after every read.
    const core::FringeTables& old = ws.fringes;
    int highest = -1;
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        if (old.FringePointCount(f) != 0) highest = f;
    // The usual markings (fringes 0..K-1 or 1..K) give K = the number of fringes; a gap in
    // the numbering widens the span so that no fringe is left out of the reversal.
    const int k = std::min(std::max(old.numberOfFringes(), highest), core::kMaxFringeIndex);
    core::FringeTables reversed;  // every non-empty fringe lies within 0..k
    // Every slot from 0 to k has its count written, so an empty source fringe leaves an empty
    // target.
    for (int i = 0; i <= k; ++i) {
        const int from = k - i;
        const int n = old.FringePointCount(from);
        for (int p = 1; p <= n; ++p) {
            reversed.FringePointX(i, p) = old.FringePointX(from, p);
            reversed.FringePointY(i, p) = old.FringePointY(from, p);
        }
        reversed.setFringePointCount(i, n);
    }
    ws.fringes = std::move(reversed);
    ws.activeFringe = k;
}

}  // namespace dirov::capture
