#pragma once
// The 37-term unnormalised Zernike set in fringe order (terms 0..36). Pupil coordinates
// are normalised by the aperture radius, x to the right and y DOWN the image; every
// radial polynomial is 1 at the rim.
#include <array>
#include <string>

namespace dirov::core {

inline constexpr int kZernikeTermCount = 37;

// Value of term n at (x, y); 0 for n outside 0..36. Evaluated in Cartesian form with
// powers of r^2 raised by the general power operation.
double ZernikeValue(int n, double x, double y);

// Terms 0..top at (x, y) into out[0..top], all at once (products instead of pow); agrees
// with ZernikeValue to rounding. top is clamped to 36; entries above 36 are set to 0.
void ZernikeValues(int top, double x, double y, double* out);

// The name shown in the results table (spaces included); empty for n outside 0..36.
const std::string& ZernikeTermName(int n);

}  // namespace dirov::core
