#pragma once
// MdlBestConic: the ideal wavefront of a perfect conic mirror of the user's prescription,
// and the best-fit conic constant of the measured spherical term against it.
#include <vector>

namespace dirov::core {
class Progress;
struct Workspace;
}  // namespace dirov::core

namespace dirov::core::MdlBestConic {

// IdealConicCoef for the workspace's "Surface Diameter", "Curvature Radius" and
// "Target Conic Constant [ K ]" boxes and the " Zernike number" choice.
std::vector<double> ComputeIdealConic(const Workspace& ws, Progress& progress);

// BestFitConic = ZernikeCoef(8) / IdealConicCoef(8) * K_t and its display text.
void ShowBestFitConic(Workspace& ws);

}  // namespace dirov::core::MdlBestConic
