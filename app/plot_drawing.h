#pragma once
// Surface drawings shared by the plot tabs and the graphical report: each draws a whole plot
// onto the canvas it is given.
#include "optics/colour_scale.h"
#include "optics/psf.h"

namespace dirov::core {
struct WavefrontGrid;
}

namespace dirov::platform {
class Canvas;
}

namespace dirov::app {

// The wavefront as a shaded 3D surface seen from `view`, relief 1..10 (larger is flatter),
// with the axis letters "X" and "Y".
void DrawWavefrontSurface(platform::Canvas& canvas, const core::WavefrontGrid& grid, const optics::ViewAngles& view,
                          int relief, bool whiteBack);

// The wavefront legend bar, red peak at the top to black valley at the bottom.
void DrawWavefrontLegend(platform::Canvas& canvas);

struct PsfSurfaceStyle {
    optics::PsfShading shading = optics::PsfShading::FalseColor;
    optics::PsfNormalize normalize = optics::PsfNormalize::UnaberratedPsf;
    bool whiteBack = false;
    bool solid = false;
};

// The middle half of the PSF as a shaded surface.
void DrawPsfSurface(platform::Canvas& canvas, const optics::PsfResult& psf, const PsfSurfaceStyle& style,
                    double strehlRatio);

}  // namespace dirov::app
