#pragma once
// Point spread function. The pupil (unit amplitude over the grid's pupil mask, phase 2*pi*W,
// laid as sin + i*cos) is placed in the middle of a 256 x 256 array turned by half a turn,
// transformed in two dimensions, and the modulus (not its square) is centred so that zero
// frequency lands on (128, 128). A flat wavefront gives the Airy pattern with its peak equal
// to the number of pupil points. Element (a, b) is row a, column b, stored at a*256 + b.
#include <vector>

#include "optics/colour_scale.h"

namespace dirov::core {
class Progress;
}

namespace dirov::optics {

struct PsfResult {
    static constexpr int NS = 256;  // transform size
    int gridSize = 0;               // N of the wavefront grid the pupil came from
    int pupilPoints = 0;            // grid points (rows and columns 0..N-1) inside the pupil
    std::vector<double> PsfAmplitude = std::vector<double>(NS * NS, 0.0);
    double PsfMax = 0;
    double PsfMin = 0;
    double PsfRange = 0;  // PsfMax - PsfMin; 0 only for a pupil without any point

    double at(int a, int b) const { return PsfAmplitude[static_cast<std::size_t>(a * NS + b)]; }
};

// The PSF of a sampled wavefront (rows and columns 0..N-1 are used, N <= 128).
PsfResult ComputePsf(const core::WavefrontGrid& grid);

// The width of one PSF cell in the focal plane, in units of the wavelength times the focal
// ratio (the Airy disc's first dark ring lies at 1.22 of them): the pupil of N samples across
// fills N of the transform's 256, so a cell is N/256.
double PsfCellWidth(int gridSize);

// The PSF command: samples the working wavefront with gridSize intervals (32, 64 or 128 from
// the "Grid Size" options), computes the PSF, and only then stores the grid and its size in
// the workspace, as every later plot reads them.
PsfResult UpdatePsf(core::Workspace& ws, int gridSize, core::Progress& progress);

using core::PsfNormalize;
using core::PsfShading;

// Map cell colour of an amplitude v: five bands from min over range ("False color") or a
// grey from 20 up; a range of 0 gives the colour of the lowest value.
RgbColor PsfMapColor(double v, double min, double range, PsfShading shading);

// Surface cell colour: five bands counted from zero, or a grey from 50 up.
RgbColor PsfSurfaceColor(double v, double range, PsfShading shading);

// Height factor h of the surface (size M = 256): M/4, scaled by the Strehl ratio for
// "Unaberrated PSF" so the peak stands where an unaberrated PSF scaled by it would.
double PsfSurfaceHeightFactor(PsfNormalize normalize, double strehlRatio);

// Height of a surface corner, -h * v / max; 0 everywhere when max is 0 (no pupil point).
double PsfSurfaceHeight(double v, double max, double h);

}  // namespace dirov::optics
