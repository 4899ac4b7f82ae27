#pragma once
// The wavefront sampled on a square grid over the unit pupil, in waves at the output
// wavelength. Row i is y = -1 + i*2/N (y down the image), column j is x = -1 + j*2/N.
// Pupil membership is held in an explicit mask: a pupil point whose wavefront is exactly 0
// is still a pupil point. Outside the mask the value is 0.
#include <array>
#include <vector>

namespace dirov::core {

class Progress;
struct Workspace;

struct WavefrontGrid {
    static constexpr int kSide = 130;  // fixed storage 0..129; N + 1 may not exceed it
    int GridSize = 0;                  // N, intervals per side
    std::vector<double> GridX;         // (N+1)^2, row-major: GridX[i*(N+1)+j]
    std::vector<double> GridY;
    std::vector<double> values = std::vector<double>(kSide * kSide, 0.0);
    std::vector<unsigned char> mask = std::vector<unsigned char>(kSide * kSide, 0);
    double GridPeak = -999999999.0;
    double GridValley = 999999999.0;
    double GridPV = 1e-9;
    bool hasExtremes = false;  // false when no pupil point carries a wavefront

    double W(int i, int j) const { return values[static_cast<std::size_t>(i * kSide + j)]; }
    bool inPupil(int i, int j) const { return mask[static_cast<std::size_t>(i * kSide + j)] != 0; }
    double x(int i, int j) const { return GridX[static_cast<std::size_t>(i * (GridSize + 1) + j)]; }
    double y(int i, int j) const { return GridY[static_cast<std::size_t>(i * (GridSize + 1) + j)]; }
};

// Samples the working wavefront of the workspace (ZernikeCoef 1..ZernikeTopIndex, the ticked
// REMOVE groups skipped, term 8 less IdealConicCoef(8) in aspheric analysis, times
// WavelengthRatio) with N intervals per side. N must be 1..129.
WavefrontGrid ComputeWavefrontGrid(const Workspace& ws, int N, Progress& progress);

// The same sampling for a given set of coefficients and removal flags (used by the
// synthetic and ideal interferograms and the overlay, which have removal sets of their own).
struct WavefrontTerms {
    std::array<double, 51> coef{};  // waves at the input wavelength, term 8 already corrected
    int top = 0;                    // highest term
    std::array<bool, 51> skip{};    // terms left out
    double scale = 1.0;             // WavelengthRatio
    double obstructionX = 0, obstructionY = 0, obstructionR = 0;  // normalised
};
WavefrontTerms WavefrontTermsOf(const Workspace& ws);
WavefrontGrid SampleWavefront(const WavefrontTerms& terms, int N, Progress& progress);

}  // namespace dirov::core
