/*
 * Fills a workspace with the setup's aperture radius, centred at (400, 300), its term count and
 * grid size, at half a wave per fringe.
 */
#include "core/testing/analysed_workspace.h"

namespace dirov::testing {

core::Workspace AnalysedWorkspace(const AnalysedSetup& setup) {
    core::Workspace ws;
    ws.ApertureCircle = core::Circle{400, 300, setup.apertureRadiusPx};
    ws.ZernikeTopIndex = setup.zernikeTopIndex;
    ws.GridSize = setup.gridSize;
    ws.wavesPerFringeText = "0.5";
    return ws;
}

}  // namespace dirov::testing
