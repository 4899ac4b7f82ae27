#pragma once
// Automatic starting points: one point on every dark fringe along a line across the fringes,
// numbered in order along the line, so that autotracing can follow them without any click.
#include <vector>

#include "capture/fringe_autotrace.h"
#include "core/workspace.h"

namespace dirov::capture {

struct FringeSearch {
    std::vector<core::ImagePoint> starts;  // in order along the line: fringe 0, 1, ...
    core::ImagePoint lineFrom, lineTo;     // the line the fringes were found on
    bool rings = false;                    // closed rings: the line runs from their centre out
    // Dark fringes on a second line at right angles through the same point, in order along
    // it, for fringes that the first line misses (none for rings).
    std::vector<core::ImagePoint> crossStarts;
};

// Finds the dark fringes inside the pupil of ws (aperture less obstruction). The line runs
// through the aperture's centre across the dominant fringe direction, or from the centre of
// closed rings outwards. Throws InputError when there is no aperture or fewer than two dark
// fringes cross the line.
FringeSearch FindFringeStarts(const core::Workspace& ws, const PixelSource& pixel);

// "Auto Start Points": autotracing placement begins afresh and the found points are placed
// as if clicked one after the other. On failure the workspace and counter are unchanged.
void PlaceAutoStartPoints(core::Workspace& ws, AutoTraceCounter& counter, const PixelSource& pixel);

}  // namespace dirov::capture
