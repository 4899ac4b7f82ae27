#pragma once
// The ideal map overlay: the wavefront a perfect surface would give with the measured tilt
// (and power, if asked), sampled on a grid of `OverlayDensity` intervals across the aperture,
// and the grid nodes where every second level (one fringe apart, the first half a fringe below
// the maximum) passes, as points to plot over the photograph.
#include <optional>
#include <vector>

#include "optics/interferogram.h"
#include "optics/local_wavefront.h"

namespace dirov::optics {

// The settings of the "Overlay Tools Selection" window, kept for the life of the program.
struct OverlaySettings {
    int OverlayPointSize = 0;              // pen width 1..5; 0 until first chosen
    int OverlayDensity = 0;                // grid intervals across the aperture, 80..300
    std::optional<RgbColor> OverlayColor;  // empty until first chosen
    bool OverlayPower = false;             // include the measured power (defocus)
};

// What the tool window shows when it opens: size 2 while none was chosen, density 120 when
// below 80, yellow when the colour is empty or black.
OverlaySettings OverlayToolsShown(const OverlaySettings& stored);

struct OverlayContour {
    double level = 0;
    std::vector<core::ImagePoint> points;  // in the order they are plotted
};

struct OverlayResult {
    int N = 0;  // grid intervals
    LocalWavefront wavefront;
    double maximum = -999999999.0, minimum = 999999999.0, span = 0;
    int n = 1;                             // number of levels
    std::vector<double> levels;            // Level(0..n+1)
    std::vector<OverlayContour> contours;  // levels 1, 3, 5, ... up to n, in drawing order
    RgbColor colour{255, 255, 0};
    int penWidth = 1;
    std::size_t pointCount() const;
};

// OverlayIdeal: points in image pixels (aperture centre + (node - N/2) * radius/(N/2) + 1), to
// be drawn with the aperture and obstruction circles in settings' colour. Needs an aperture;
// "Waves/ Fringe" must be above 0.
OverlayResult OverlayIdeal(const core::Workspace& ws, const OverlaySettings& settings,
                           core::Progress& progress);

// The synthetic page's "Overelay IDEAL map": N = 128, terms after the page's "Tilt" and
// "Power" boxes and its "Null Test" choice, points at the nodes' own grid positions (q, p) for
// a picture scaled 0..128, in RGB(220, 220, 150), pen width 1, no circles.
OverlayResult OverlayIdealOnSynthetic(const core::Workspace& ws, const SyntheticOptions& options,
                                      core::Progress& progress);

}  // namespace dirov::optics
