#pragma once
// "Trace All": from a photograph to traced fringes in one command.
#include <string>
#include <vector>

#include "capture/aperture_finder.h"
#include "core/progress.h"
#include "core/workspace.h"

namespace dirov::capture {

struct TraceAllReport {
    bool apertureFound = false;  // the aperture was found here rather than marked before
    int fringes = 0;             // traced fringes (those with points)
    bool rings = false;
    std::vector<std::string> warnings;
};

// Finds the aperture when none is marked, places the starting points, autotraces (each
// fringe cut where it turns sharply onto a neighbour; fringes met only by a second line at
// right angles added) and optimises every fringe. Given starting points (fringe 0, 1, ... in order)
// replace the search. The workspace changes only when everything succeeded; failures throw
// InputError with it unchanged.
TraceAllReport TraceAll(core::Workspace& ws, const Picture& picture, core::Progress& progress,
                        const std::vector<core::ImagePoint>& starts = {});

}  // namespace dirov::capture
