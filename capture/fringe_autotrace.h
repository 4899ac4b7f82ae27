#pragma once
// Fringe autotracing and point optimisation: following dark fringes of the clean picture
// from one starting point each, and pulling a fringe's points onto the dark centre. Both
// read pixels through a plain callable, so they work on any picture the caller supplies.
#include <cstdint>
#include <functional>

#include "capture/circle_marking.h"
#include "capture/fringe_editing.h"
#include "core/workspace.h"

namespace dirov::capture {

// The 24-bit colour of the pixel at (column, row), packed R + 256 G + 65536 B. Positions off
// the picture should answer something at least as bright as the background (white will do).
using PixelSource = std::function<std::uint32_t(int column, int row)>;

// Sum of R + G + B over the 7 x 7 pixels around (x, y), each position rounded halves to
// even. Lower is darker.
long Darkness(const PixelSource& pixel, double x, double y);

// Where starting points are numbered from while autotracing placement is on.
struct AutoTraceCounter {
    int next = 0;   // the fringe the next starting point goes to
    int last = -1;  // the fringe of the most recent starting point; -1 for none yet
    bool operator==(const AutoTraceCounter&) const = default;
};

// "YES" of the autotracing question: every fringe emptied, fringe 0 active, left presses
// place starting points numbered from fringe 0.
void BeginAutoTracing(core::Workspace& ws, AutoTraceCounter& counter);
// Unticking the box, or "NO": placement off.
void EndAutoTracing(core::Workspace& ws);

// A left press while placement is on: (x, y) becomes point 1 of the next fringe. Ignored
// when placement is off or every fringe already has a starting point.
PlaceResult PlaceStartPoint(core::Workspace& ws, AutoTraceCounter& counter, double x, double y);

// "Perform  AUTOTRACING": follows every fringe from its starting point both ways to the edge
// of the pupil (at most 400 points a fringe), then shows the last started fringe. Placement
// ends. Throws InputError with the workspace unchanged when there are no starting
// points or the first two coincide.
void TraceFringes(core::Workspace& ws, AutoTraceCounter& counter, const PixelSource& pixel);

// "Optimize Fringe Points": four passes that each move every point of the active fringe at
// most one pixel across the fringe towards the darker side, staying inside the pupil.
void OptimizeFringePoints(core::Workspace& ws, const PixelSource& pixel);

}  // namespace dirov::capture
