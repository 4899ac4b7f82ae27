#pragma once
// The wavefront on a grid of its own, for the synthetic and ideal interferograms and the ideal
// map overlay: nodes 0..S per side, node (i, j) is row i (y, down the image) and column j (x).
// Values are waves at the input wavelength. As in the shared grid, pupil membership is an
// explicit mask, so a pupil node whose value is exactly 0 still counts.
#include <vector>

#include "core/wavefront_grid.h"

namespace dirov::core {
class Progress;
struct Workspace;
}  // namespace dirov::core

namespace dirov::optics {

inline constexpr int kMaxLocalGrid = 300;  // the overlay's densest grid

struct LocalWavefront {
    int S = 0;
    std::vector<double> values;       // (S+1)^2, row-major
    std::vector<unsigned char> mask;  // 1 inside the pupil and outside the obstruction
    double peak = -999999999.0;       // extremes over the pupil nodes
    double valley = 999999999.0;
    double pv = 0;             // peak - valley (0 for a flat wavefront)
    bool hasExtremes = false;  // false when no node is in the pupil

    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(S + 1) +
               static_cast<std::size_t>(j);
    }
    double W(int i, int j) const { return values[index(i, j)]; }
    bool inPupil(int i, int j) const { return mask[index(i, j)] != 0; }
};

struct LocalSampling {
    // Interferograms build coordinates like the shared grid (step 2/S in single precision);
    // the overlay computes q * (1/(S/2)) - 1 in double precision.
    bool singlePrecisionSteps = true;
    // Interferograms keep nodes strictly outside the obstruction; the overlay keeps its edge.
    bool obstructionEdgeInPupil = false;
    int progressTop = 99;  // progress runs to progressTop * i / S over the rows
};

// Samples sum over k of terms.coef[k] * Zk (k = 1..terms.top, skipped terms left out) times
// terms.scale. S must be 1..300.
LocalWavefront SampleLocalWavefront(const core::WavefrontTerms& terms, int S,
                                    const LocalSampling& sampling, core::Progress& progress);

// The value of the "Waves/ Fringe" box; 0 or below (or not a number) is an InputError.
double ReadWavesPerFringe(const core::Workspace& ws);

// count = 2*pv/w + 1 rounded half to even, 1 when below 2. Throws InputError when w is not
// above 0 or the count is beyond what any picture can show (more than 10000 levels).
int FringeLevelCount(double pv, double w);

// FringeLevels(0..count+1): the peak, then each level w/2 below the one before.
std::vector<double> FringeLevels(double peak, int count, double w);

// The level lies between a and b, ends included.
inline bool LevelBetween(double a, double b, double level) {
    return (a >= level && level >= b) || (a <= level && level <= b);
}

struct GridNode {
    int p = 0;  // row
    int q = 0;  // column
    bool operator==(const GridNode&) const = default;
};

// For the levels 1, 3, 5, ... up to count (every second level, one fringe apart), the nodes
// (p, q), p and q in 0..S-1, where the level passes between the node and its right neighbour
// or between the node and the one below, ends included; each list in row order. Only pupil
// nodes and pupil neighbours count, so the zeros outside the pupil never draw a false contour
// along its edge. The levels between each pair are found by bisection, so the cost does not
// grow with the number of levels.
std::vector<std::vector<GridNode>> ContourNodes(const LocalWavefront& w,
                                                const std::vector<double>& levels, int count);

double IdealConicTerm(const core::Workspace& ws, int k);  // IdealConicCoef(k), 0 when absent

}  // namespace dirov::optics
