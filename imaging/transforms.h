#pragma once
// The per-pixel adjustments of the image processing window. Each reads a grid and writes a
// new one of the same size; `out` may be the input itself. Every channel result is rounded to
// the nearest integer, halves to the even neighbour, then clamped to 0..255. Slider positions
// are whole numbers; the factor position / 100 is taken in single precision and the formula
// is then evaluated exactly.
#include "imaging/pixel_grid.h"

namespace dirov::imaging {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// The slider factor position / 100 in single precision.
float SliderFactor(int position);

// k = position / 100 (-100..100): k > 0 moves each channel towards 255 by k of the way,
// k <= 0 towards 0.
void AdjustBrightness(const PixelGrid& in, int position, PixelGrid& out);
PixelGrid AdjustBrightness(const PixelGrid& in, int position);

// k = position / 100 (0..300): c' = (c - 128) k + 128.
void AdjustContrast(const PixelGrid& in, int position, PixelGrid& out);
PixelGrid AdjustContrast(const PixelGrid& in, int position);

// Black where the rounded mean of the three channels is below threshold, otherwise white.
void ThresholdImage(const PixelGrid& in, float threshold, PixelGrid& out);
PixelGrid ThresholdImage(const PixelGrid& in, float threshold);

// Red follows the brightness rule with its own factor. Green and blue take the branches the
// other way round, each with its own factor: k < 0 gives c + (255 - c) k, k >= 0 gives c + c k.
void BalanceColour(const PixelGrid& in, int redPosition, int greenPosition, int bluePosition,
                   PixelGrid& out);
PixelGrid BalanceColour(const PixelGrid& in, int redPosition, int greenPosition, int bluePosition);

// k = position / 100: each channel moves away from the pixel's rounded grey mean g by k times
// its distance from it (k = -1 gives g).
void AdjustSaturation(const PixelGrid& in, int position, PixelGrid& out);
PixelGrid AdjustSaturation(const PixelGrid& in, int position);

// Every channel becomes the rounded mean of the three (equal weights).
void ConvertToGreyScale(const PixelGrid& in, PixelGrid& out);
PixelGrid ConvertToGreyScale(const PixelGrid& in);

// c' = 255 - c.
void InvertColours(const PixelGrid& in, PixelGrid& out);
PixelGrid InvertColours(const PixelGrid& in);

}  // namespace dirov::imaging
