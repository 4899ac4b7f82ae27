#pragma once
// The five-band colour scale shared by the wavefront map and surface, the PSF and the
// graphical report (black, blue, cyan, green, yellow, red from the lowest value to the
// highest), and the one 3D view transform of every surface plot.
#include "core/workspace.h"

namespace dirov::optics {

using core::RgbColor;

// Which of the five bands holds v, and how far into it: thresholds t_k = base + k*band
// (k = 0..5, single precision); c = min(255, |255*(v - t_(band-1))/band|). Values at or below
// t1 are band 1 and values above t4 band 5, so nothing falls between bands. A band of 0 (all
// values equal) gives band 1 with c = 0: the colour of the lowest value.
struct BandPosition {
    int band = 1;  // 1..5
    float c = 0;   // 0..255
};
BandPosition FiveBandPosition(double v, double base, double band);

// The colour of a band position: band 1 RGB(0, 0, c + band1Lift), band 2 RGB(0, c, 255),
// band 3 RGB(0, 255, 255 - c), band 4 RGB(c, 255, 0), band 5 RGB(255, 255 - c, 0).
RgbColor FiveBandColor(const BandPosition& position, double band1Lift = 0);

// A colour component rounded half to even and kept within 0..255.
int ColourComponent(double value);

// Colour of a wavefront value between valley and peak (pv = peak - valley, never 0 in a grid).
RgbColor WavefrontColor(double w, double valley, double pv);

// The map and surface colours of grid point (i, j): points outside the pupil mask carry no
// wavefront and are white on the map and grey on the surface; a pupil point whose value is
// exactly 0 takes its place on the scale like any other.
RgbColor WavefrontMapColor(const core::WavefrontGrid& grid, int i, int j);
RgbColor WavefrontSurfaceColor(const core::WavefrontGrid& grid, int i, int j);

// Sines and cosines of the three view angles: a turns the y-z plane ("X-rotation"), b the z-x
// plane ("Z-rotation"), c the x-y plane ("Y-rotation").
struct ViewAngles {
    double sa = 0, ca = 1, sb = 0, cb = 1, sc = 0, cc = 1;
    static ViewAngles fromRadians(double a, double b, double c);
    static ViewAngles fromDegrees(double a, double b, double c);  // with the program's value of pi
};

// The fixed view of the PSF surface: -20, -20 and 5 degrees in the roles above.
ViewAngles PsfViewAngles();

struct RotatedPoint {
    double Xr = 0, Yr = 0, Zr = 0;  // (Xr, Yr) is the screen position in the picture's scale
};

// Orthographic view: rotate by c in x-y, then by a in y-z, then by b in z-x.
RotatedPoint RotatePoint(const ViewAngles& view, double x, double y, double z);

}  // namespace dirov::optics
