#pragma once
// Moves pictures between QImage and the imaging pixel grid with whole-row loops over the raw
// scan lines (no per-pixel Qt call). Grid pixels are blue, green, red bytes, 0..255.
#include <QImage>
#include <memory>

#include "imaging/pixel_grid.h"

namespace dirov::platform {

// Reads any image: RGB32, ARGB32 (alpha ignored), RGB888 and BGR888 directly, other formats
// after conversion to RGB32. A null image gives an empty grid.
imaging::PixelGrid GridFromImage(const QImage& image);
void GridFromImage(const QImage& image, imaging::PixelGrid& pixels);

// Writes Format_RGB32 (alpha 0xFF, as Qt requires of that format), Format_RGB888 or
// Format_BGR888; any other format is produced by converting from RGB32. An empty grid gives
// a null image.
QImage ImageFromGrid(const imaging::PixelGrid& pixels,
                     QImage::Format format = QImage::Format_RGB32);

// A read-only Format_BGR888 image over the grid's own rows that keeps the grid alive: one
// copy of a large picture serves both the imaging tools and the display. Writing to the
// image detaches it. An empty or missing grid gives a null image.
QImage ImageViewOfGrid(std::shared_ptr<const imaging::PixelGrid> pixels);

}  // namespace dirov::platform
