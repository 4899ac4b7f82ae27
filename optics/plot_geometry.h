#pragma once
// What the plot windows draw, apart from the pixels themselves: the legend colours and labels,
// the screen corners of a surface cell after the view rotation, the surface scales and pens.
// All coordinates are in the picture's user scale.
#include <array>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "optics/colour_scale.h"
#include "optics/mtf.h"
#include "optics/psf.h"

namespace dirov::optics {

// The wavefront legend: a bar scaled 1280 at the top to 0 at the bottom, five bands of 256
// from black (bottom) through blue, cyan, green and yellow to red (top). y is clamped to 1..1280.
RgbColor WavefrontLegendColor(int y);

// The PSF legend along x: "False color" on 1..1280 (left black, right red; the top band's
// green starts at 50), "Grey scale" on 0..255. x is clamped to the range.
RgbColor PsfLegendColor(int x, PsfShading shading);

// Legend labels from top to bottom: peak, PV*0.666 + valley, PV*0.333 + valley, valley, with
// four decimals (the constants are 0.666 and 0.333, not thirds).
std::array<std::string, 4> WavefrontLegendLabels(const core::WavefrontGrid& grid,
                                                 const core::NumberLocale& locale);

struct PlotScale {
    double left = 0, top = 0, right = 1, bottom = 1;
};

// The wavefront surface of N intervals (M = N + 1 nodes a side), centred on the origin.
PlotScale WavefrontSurfaceScale(int N);
// The PSF surface (M = 256).
PlotScale PsfSurfaceScale();

// Height factor of the wavefront surface, N / relief (relief 1..10; a larger relief is flatter).
double WavefrontSurfaceHeightFactor(int N, int relief);

// The four screen corners A, B, D, C (the order in which the cell is filled) of surface cell
// (row i, column j), i and j in 0..N. Heights rise from the valley (height 0, the base) to h at
// the peak; corners outside the pupil (row or column N + 1 too) lie on the base.
std::array<PlotPoint, 4> WavefrontSurfaceCell(const core::WavefrontGrid& grid,
                                              const ViewAngles& view, double h, int i, int j);

// The wavefront surface as drawn: the cells whose four corners lie in the pupil (so the rim
// has no cells reaching down to the base), each with its colour, ordered from the farthest to
// the nearest so that nearer cells cover what they hide. The scale fits every cell and the
// axis letters with the same unit across and down a picture `aspect` (width / height) wide,
// whatever the relief and rotation.
struct SurfaceQuad {
    std::array<PlotPoint, 4> corners;  // A, B, D, C
    RgbColor colour;
};
struct SurfaceDrawing {
    std::vector<SurfaceQuad> quads;
    PlotScale scale;
    PlotPoint xLabel, yLabel;  // top-left corners of the letters "X" and "Y"
};
SurfaceDrawing WavefrontSurfaceDrawing(const core::WavefrontGrid& grid, const ViewAngles& view,
                                       int relief, double aspect);

// A scale around the box [x0, x1] x [y0, y1] (y down) with a margin of `margin` times its
// larger side, widened across or down so one unit spans as many pixels both ways in a
// picture `aspect` (width / height) wide.
PlotScale FitScale(double x0, double y0, double x1, double y1, double margin, double aspect);

// The same for PSF surface cell (i, j), i and j in 0..254, height -h * amplitude / PsfMax.
std::array<PlotPoint, 4> PsfSurfaceCell(const PsfResult& psf, const ViewAngles& view, double h,
                                        int i, int j);

struct SurfacePens {
    RgbColor outline;
    RgbColor fill;
    bool operator==(const SurfacePens&) const = default;
};

// Wavefront surface: on white a grey outline around the cell colour; on black a mesh in the
// cell colour filled black, so hidden parts stay covered.
SurfacePens WavefrontSurfacePens(bool whiteBack, const RgbColor& cell);

// PSF surface by "Backcolor" and "Plot": solid cells in their colour; transparent ones filled
// with the back colour, outlined in the cell colour (black on white in "Grey scale").
SurfacePens PsfSurfacePens(bool whiteBack, bool solid, PsfShading shading, const RgbColor& cell);

// The modulation ticks of the MTF plot, "0" to "1" in steps of 0.2 (fixed texts).
const std::array<std::string, 6>& MtfModulationLabels();

}  // namespace dirov::optics
