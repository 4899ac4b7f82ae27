#pragma once
// Synthetic tests for the fit: points placed exactly where a known wavefront crosses each
// fringe level, so a fit must give back the coefficients it was built from.
#include <array>
#include <vector>

#include "core/workspace.h"

namespace dirov::testing {

// Wavefront in waves (input wavelength) at normalised (x, y): sum of coef[t] * Z_t.
double SyntheticWavefront(const std::array<double, 51>& coef, int top, double x, double y);

// Places points along `spokes` radii (0..0.97 of the radius) where the wavefront crosses
// f * wavesPerFringe, f = 0..100, into ws.fringes, with the aperture centred at (cx, cy)
// and radius r pixels. Returns the number of points placed.
int PlaceFringePoints(core::Workspace& ws, const std::array<double, 51>& coef, int top,
                      float wavesPerFringe, int spokes, double cx = 400, double cy = 300,
                      double r = 250);

}  // namespace dirov::testing
