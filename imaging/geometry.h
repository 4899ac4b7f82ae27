#pragma once
// Flips, stretch and rotation of a pixel grid. Angles are in radians, single precision; with
// rows growing downwards a positive angle turns the picture counter-clockwise on screen.
#include <string_view>

#include "core/number_format.h"
#include "imaging/pixel_grid.h"

namespace dirov::imaging {

// Row y becomes row H - 1 - y. The forms with out reuse its storage; out must not be in.
PixelGrid FlipVertical(const PixelGrid& in);
void FlipVertical(const PixelGrid& in, PixelGrid& out);
// Column x becomes column W - 1 - x.
PixelGrid FlipHorizontal(const PixelGrid& in);
void FlipHorizontal(const PixelGrid& in, PixelGrid& out);

// Bilinear stretch to width x height (pixel centres mapped onto pixel centres).
PixelGrid StretchImage(const PixelGrid& in, int width, int height);

// The rescale factor typed in the scale box: its leading number in the user's format / 100
// ("50" -> 0.5, "abc" -> 0, leading spaces skipped); 1 when the number does not fit a double.
double ScaleFactor(std::string_view text,
                   const core::NumberLocale& locale = core::NumberLocale::plain());
// factor x size, rounded half to even, never below 0.
int ScaledLength(int length, double factor);

// The angle slider's whole degrees as radians: d x 3.14159265 / 180 in single precision.
float RotationAngle(int degrees);

struct ImageSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// The size of the rotated result (ArrangeControlsROTATE): the bounding box of a W x H picture
// turned by a, |W cos a| + |H sin a| by |W sin a| + |H cos a|, rounded half to even.
ImageSize RotatedSize(int width, int height, float a);

// Angle of (x, y) between -pi/2 and 3pi/2 (not folded into (-pi, pi]). Where |x| < 0.01 it is
// +-pi/2 by the sign of y (pi/2 for y = 0).
float ATan2(float y, float x);

// Fills target (its size is kept) with source turned by a about the two centres (size / 2):
// each target pixel takes the source pixel whose cell holds its turned position, with no
// interpolation; positions outside the source, or in its last column or last row, are white.
void RotateImage(const PixelGrid& source, PixelGrid& target, float a);
// The same into a new grid of RotatedSize.
PixelGrid RotateImage(const PixelGrid& source, float a);

}  // namespace dirov::imaging
