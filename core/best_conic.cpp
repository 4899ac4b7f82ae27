#include "core/best_conic.h"

#include "core/error.h"
#include "core/workspace.h"

namespace dirov::core::MdlBestConic {

std::vector<double> ComputeIdealConic(const Workspace& ws, Progress& progress) {
    (void)ws;
    (void)progress;
    throw InputError("Aspheric surface analysis is not available yet in this version.");
}

void ShowBestFitConic(Workspace& ws) { (void)ws; }

}  // namespace dirov::core::MdlBestConic
