#pragma once
// Plot drawings shared by the plot tabs and the graphical report: each draws onto the canvas
// it is given.
#include <array>
#include <string>

#include "optics/colour_scale.h"
#include "optics/mtf.h"
#include "optics/psf.h"

namespace dirov::core {
struct WavefrontGrid;
}

namespace dirov::platform {
class Canvas;
}

namespace dirov::platform {

// The wavefront as a shaded 3D surface seen from `view`, relief 1..10 (larger is flatter),
// with the axis letters "X" and "Y".
void DrawWavefrontSurface(platform::Canvas& canvas, const core::WavefrontGrid& grid,
                          const optics::ViewAngles& view, int relief, bool whiteBack);

// The wavefront legend bar, red peak at the top to black valley at the bottom.
void DrawWavefrontLegend(platform::Canvas& canvas);

// The same bar, `barWidth` pixels wide at the left, with its four values (peak, two
// intermediate, valley: optics::WavefrontLegendLabels) written to its right at their heights.
void DrawWavefrontLegendWithValues(platform::Canvas& canvas,
                                   const std::array<std::string, 4>& labels, int barWidth);

struct PsfSurfaceStyle {
    optics::PsfShading shading = optics::PsfShading::FalseColor;
    optics::PsfNormalize normalize = optics::PsfNormalize::UnaberratedPsf;
    bool whiteBack = false;
    bool solid = false;
};

// The surface style the PSF tab's options choose.
PsfSurfaceStyle PsfStyleOf(const core::PlotControls& controls);

// The PSF map, one cell per transform element, filling the canvas: the whole 256 x 256 at
// zoom 1, the middle 256/zoom cells a side at a larger zoom (2, 4, 8...). A scale bar at the
// bottom left gives lengths in the focal plane in wavelengths times the focal ratio.
void DrawPsfMap(platform::Canvas& canvas, const optics::PsfResult& psf, optics::PsfShading shading,
                int zoom = 1);

// The tangential (red) and sagittal (blue) curves at width 2 and the diffraction limit (black)
// at `idealWidth`, on a canvas already scaled to frequency index and modulation.
void DrawMtfCurves(platform::Canvas& canvas, const optics::MtfResult& mtf, int idealWidth);

// The middle half of the PSF as a shaded surface.
void DrawPsfSurface(platform::Canvas& canvas, const optics::PsfResult& psf,
                    const PsfSurfaceStyle& style, double strehlRatio);

}  // namespace dirov::platform
