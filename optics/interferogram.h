#pragma once
// Synthetic and ideal interferograms: the wavefront on a grid of its own turned into fringes
// with a linear (triangular) intensity profile of period "Waves/ Fringe", bright at the peak
// and at every fringe below it, dark half-way between. The picture has S x S cells; cell
// (row i, column j) shows node (i, j) and is pixel (j, i) of the raster.
#include <array>
#include <vector>

#include "optics/colour_scale.h"
#include "optics/local_wavefront.h"

namespace dirov::optics {

using core::SyntheticOptions;  // the Synthetic tab's controls, kept in the workspace

struct RgbRaster {
    int width = 0;
    int height = 0;
    std::vector<RgbColor> pixels;  // row-major
    RgbColor at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

struct InterferogramResult {
    LocalWavefront wavefront;  // its peak, valley and pv are what the legend may show
    double wavesPerFringe = 0;
    int count = 0;                     // number of fringe levels
    std::vector<double> FringeLevels;  // 0..count+1
    RgbRaster picture;
    std::vector<GridNode> skeleton;  // ideal only: nodes on the fringe centre lines, marked black
};

// Where a value falls in the fringe pattern: on a descending half (bright to dark as t goes
// 0 to 1) or a rising half (dark to bright), t in 0..1. The peak itself is bright.
struct FringePhase {
    bool descending = true;
    double t = 0;
};

// The bands of the levels: for even k up to count, [L(k) - w/2, L(k)) descends and
// [L(k+1) - w/2, L(k+1)) rises, t being the distance below the band's top over w/2. A value is
// found by bisection, so the cost does not grow with the number of fringes.
class FringePattern {
  public:
    FringePattern(const std::vector<double>& levels, int count, double w);
    FringePhase phaseOf(double value) const;

  private:
    std::vector<double> m_tops;  // band tops, descending, then the bottom of the last band
    double m_halfWave = 0;
};

// The wavefront of "Update Synthetic": the fitted terms less the page's "Remove" sets, term 8
// nulled against the ideal conic in aspheric analysis with "Null Test"; no wavelength ratio.
LocalWavefront SyntheticWavefront(const core::Workspace& ws, const SyntheticOptions& options,
                                  core::Progress& progress);

// The wavefront of a perfect surface with the measured tilt (unless the page's "Tilt" box is
// ticked), without power, on a 128 grid.
LocalWavefront IdealWavefront(const core::Workspace& ws, const SyntheticOptions& options,
                              core::Progress& progress);

// "Update Synthetic": fringes in the drawing colour, points outside the pupil white.
InterferogramResult UpdateSyntheticInterferogram(const core::Workspace& ws,
                                                 const SyntheticOptions& options,
                                                 core::Progress& progress);

// The IDEAL page's "Update": grey fringes and the skeleton of every second level.
InterferogramResult UpdateIdealInterferogram(const core::Workspace& ws,
                                             const SyntheticOptions& options,
                                             core::Progress& progress);

}  // namespace dirov::optics
