/*
 * Owns a width x height grid of BitmapPixel on the heap and keeps the two sizes consistent with
 * the storage. Every constructor and reshape validates the size through checkSize and allocates
 * through allocate, and a zero-area grid always has null storage. Copies allocate unset storage
 * and then copy into it, while moves hand over the pointer and leave the source 0 x 0.
 */
#include "imaging/pixel_grid.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/error.h"

namespace dirov::imaging {

namespace {

// Guards the size arithmetic: a grid larger than this cannot come from a real picture.
constexpr std::size_t MaxPixels = std::size_t{1} << 31;

// Sizes are multiplied in size_t so that two large ints cannot overflow int: 65536 x 32768 is
// exactly MaxPixels and passes, while 65536 x 32769 throws.
void checkSize(int width, int height) {
    if (width < 0 || height < 0) {
        throw Error("image size " + std::to_string(width) + " x " + std::to_string(height) +
                    " is negative");
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count > MaxPixels) {
        throw Error("image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large");
    }
}

std::unique_ptr<BitmapPixel[]> allocate(int width, int height) {
    checkSize(width, height);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A zero-area grid keeps null storage, and the fill, copy and compare calls then run over zero
    // pixels.
    if (count == 0) return nullptr;
    return std::make_unique_for_overwrite<BitmapPixel[]>(count);
}

}  // namespace

PixelGrid::PixelGrid(int width, int height, BitmapPixel fill)
    : PixelGrid(forOverwrite(width, height)) {
    std::fill_n(m_pixels.get(), pixelCount(), fill);
}

PixelGrid PixelGrid::forOverwrite(int width, int height) {
    PixelGrid grid;
    grid.m_pixels = allocate(width, height);
    grid.m_width = width;
    grid.m_height = height;
    return grid;
}

PixelGrid::PixelGrid(const PixelGrid& other)
    : PixelGrid(forOverwrite(other.m_width, other.m_height)) {
    std::copy_n(other.m_pixels.get(), pixelCount(), m_pixels.get());
}

PixelGrid& PixelGrid::operator=(const PixelGrid& other) {
    if (this != &other) {
        // reshape keeps the existing storage when the sizes already match, so copying between
        // grids of the same size allocates nothing.
        reshape(other.m_width, other.m_height);
        std::copy_n(other.m_pixels.get(), pixelCount(), m_pixels.get());
    }
    return *this;
}

PixelGrid::PixelGrid(PixelGrid&& other) noexcept
    : m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)),
      m_pixels(std::move(other.m_pixels)) {}

PixelGrid& PixelGrid::operator=(PixelGrid&& other) noexcept {
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_pixels = std::move(other.m_pixels);
    return *this;
}

void PixelGrid::reshape(int width, int height) {
    if (width == m_width && height == m_height) return;
    checkSize(width, height);
    // Free first so that reshaping a large grid never holds two of them.
    m_pixels.reset();
    // The size is zeroed before allocating so that it still matches the null storage if allocate
    // throws.
    m_width = m_height = 0;
    m_pixels = allocate(width, height);
    m_width = width;
    m_height = height;
}

bool operator==(const PixelGrid& a, const PixelGrid& b) {
    return a.m_width == b.m_width && a.m_height == b.m_height &&
           std::equal(a.m_pixels.get(), a.m_pixels.get() + a.pixelCount(), b.m_pixels.get());
}

}  // namespace dirov::imaging
