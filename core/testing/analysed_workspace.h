#pragma once
// A workspace as the optics computations find it after an analysis: the aperture marked, the
// number of terms chosen, half a wave per fringe. Tests put the coefficients they need into
// ZernikeCoef.
#include "core/workspace.h"

namespace dirov::testing {

struct AnalysedSetup {
    int zernikeTopIndex = 24;
    double apertureRadiusPx = 250;  // centred at (400, 300)
    int gridSize = 32;              // intervals per side of the wavefront grid
};

core::Workspace AnalysedWorkspace(const AnalysedSetup& setup = {});

}  // namespace dirov::testing
