#pragma once
// Synthetic interferogram photographs for the finders and the automatic trace: a bright disc
// with cos² fringes of a known wavefront on a dark background, with the faults of real
// pictures (uneven lighting, blur, noise, a central obstruction, a rim cut off by the edge).
#include <array>
#include <cstdint>
#include <vector>

#include "core/workspace.h"

namespace dirov::testing {

struct PhotoRecipe {
    int width = 640, height = 480;
    double centerX = 320, centerY = 240, radius = 200;  // the aperture, pixels
    double obstructionRadius = 0;                       // about the same centre; 0 for none
    std::array<double, 51> coef{};  // wavefront in waves, Zernike terms (y down the image)
    double wavesPerFringe = 0.5;    // dark fringes where the wavefront is a whole number of these
    double background = 15, peak = 235;  // grey levels off the disc and at its brightest
    double vignetting = 0;  // fraction of the brightness lost at the rim (quadratic fall-off)
    double blurSigma = 0;   // Gaussian blur, pixels
    double noiseSigma = 0;  // Gaussian noise, grey levels
    unsigned seed = 1;
};

struct Photo {
    int width = 0, height = 0;
    std::vector<std::uint8_t> grey;  // row after row, top row first
    // Packed R + 256 G + 65536 B; white off the picture.
    std::uint32_t rgb(int x, int y) const;
};

Photo RenderPhoto(const PhotoRecipe& recipe);

// RMS over the true pupil of the wavefront fitted (37 terms) to the fringe points of ws less
// the true one, in waves, piston removed, for the better of the two signs (the numbering
// direction of the fringes is a convention).
double TracedWavefrontError(const core::Workspace& ws, const PhotoRecipe& truth);

}  // namespace dirov::testing
