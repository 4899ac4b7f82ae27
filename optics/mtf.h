#pragma once
// Modulation transfer function: the pupil (unit amplitude over the grid's pupil mask, phase
// 2*pi*W, not turned) is laid into an array of twice the grid size, transformed, squared into
// the PSF intensity and transformed again. The MTF is the modulus of that optical transfer
// function over its value at zero frequency, so tilt (a shift of the PSF) leaves it unchanged.
// Frequency index k runs 0..NS/2, NS/2 standing for the cutoff.
#include <array>
#include <string>
#include <vector>

#include "core/number_format.h"

namespace dirov::core {
class Progress;
struct WavefrontGrid;
struct Workspace;
}  // namespace dirov::core

namespace dirov::optics {

struct PlotPoint {
    double x = 0, y = 0;
    bool operator==(const PlotPoint&) const = default;
};

struct MtfResult {
    int NS = 0;                      // transform size, 2 * the grid size
    std::vector<double> MtfArray;    // NS*NS moduli, zero frequency at (0, 0), (a, b) at a*NS + b
    double M0 = 0;                   // MtfArray(0, 0); 0 only for a pupil without any point
    std::vector<double> tangential;  // k = 0..NS/2: MtfArray(k, 0)/M0, along the rows (y)
    std::vector<double> sagittal;    // k = 0..NS/2: MtfArray(0, k)/M0, along the columns (x)
    double CutoffFrequency = 1;      // 1: normalised axis; else lines per mm
    double obstruction = 0;          // of the ideal curve, as a fraction of the aperture radius
    // Polyline in plot units (x = k, y = modulation) from (0, 1): one point per line pair per
    // mm up to the cutoff (at most 10000 steps), or 100 steps on the normalised axis; the
    // annular pupil's curve when there is an obstruction.
    std::vector<PlotPoint> idealCurve;

    double at(int a, int b) const { return MtfArray[static_cast<std::size_t>(a * NS + b)]; }
};

// Diffraction-limited MTF of a circular aperture at normalised frequency v (0..1).
double IdealMtf(double v);

// Diffraction-limited MTF of an annular aperture, a centred obstruction of `obstruction` times
// the aperture's radius (0 <= obstruction < 1): the overlap of the pupil with itself shifted
// by 2v radii, over the pupil's area. 0 beyond the cutoff (v >= 1).
double AnnularMtf(double v, double obstruction);

// The obstruction's radius over the aperture's (0 without an obstruction): the ideal curve
// uses it, the obstruction taken as centred.
double ObstructionRatioOf(const core::Workspace& ws);

// 1 for an aperture ratio of 0, else 1/(F * wavelength in mm) in lines per mm (product in
// single precision). A negative F, or a wavelength of 0 or below with F set, is an InputError.
double CutoffFrequencyOf(double apertureRatio, double inputWavelengthNm);

// The MTF of a sampled wavefront (rows and columns 0..N-1 are used; 2N must be a power of two).
// The ideal curve is that of the annular pupil when `obstruction` is above 0.
MtfResult ComputeMtf(const core::WavefrontGrid& grid, double cutoffFrequency,
                     double obstruction = 0);

// The MTF command: the aperture ratio box's text ("Enter Apert.Ratio (F-number)", non-numbers
// read as 0) and the input wavelength give the cutoff; the working wavefront is sampled anew
// with the workspace's GridSize and stored back as the shared grid.
MtfResult UpdateMtf(core::Workspace& ws, const std::string& apertureRatioText,
                    core::Progress& progress);

// The frequency axis' title with its unit: lines per mm, or a fraction of the cutoff frequency
// on the normalised axis (cutoff 1).
std::string MtfFrequencyTitle(double cutoffFrequency);

// Labels of the frequency ticks at 0.2, 0.4, 0.6, 0.8 and 1 of the axis, one decimal.
std::array<std::string, 5> MtfFrequencyLabels(double cutoffFrequency,
                                              const core::NumberLocale& locale);

// Mouse read-out at plot position (X, Y) of the graph of an MTF of transform size ns.
std::string MtfReadout(double X, double Y, double cutoffFrequency, int ns,
                       const core::NumberLocale& locale);

}  // namespace dirov::optics
