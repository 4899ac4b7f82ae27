#pragma once
// The pixel grid the image transforms work on: Width x Height records of three bytes in the
// memory order blue, green, red, indexed (x, y) from the top-left pixel, x varying fastest, so
// the grid is stored row after row, top row first.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace dirov::imaging {

struct BitmapPixel {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;

    friend bool operator==(const BitmapPixel&, const BitmapPixel&) = default;
};
static_assert(sizeof(BitmapPixel) == 3,
              "a grid row must be a packed run of blue, green, red bytes");

class PixelGrid {
  public:
    PixelGrid() = default;
    // A grid of the given size, every pixel set to fill (black unless told otherwise).
    PixelGrid(int width, int height, BitmapPixel fill = {});
    // A grid whose pixels are left unset, for outputs that a transform overwrites entirely;
    // it saves clearing tens of megabytes that are written again at once.
    static PixelGrid forOverwrite(int width, int height);

    PixelGrid(const PixelGrid& other);
    PixelGrid& operator=(const PixelGrid& other);
    PixelGrid(PixelGrid&& other) noexcept;
    PixelGrid& operator=(PixelGrid&& other) noexcept;
    ~PixelGrid() = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    std::size_t pixelCount() const {
        return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    }

    BitmapPixel& operator()(int x, int y) { return m_pixels[index(x, y)]; }
    const BitmapPixel& operator()(int x, int y) const { return m_pixels[index(x, y)]; }
    BitmapPixel* row(int y) { return m_pixels.get() + index(0, y); }
    const BitmapPixel* row(int y) const { return m_pixels.get() + index(0, y); }
    BitmapPixel* data() { return m_pixels.get(); }
    const BitmapPixel* data() const { return m_pixels.get(); }
    // The grid as one run of bytes (blue, green, red, blue, ...), for channel-blind transforms.
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(m_pixels.get()); }
    const std::uint8_t* bytes() const {
        return reinterpret_cast<const std::uint8_t*>(m_pixels.get());
    }

    // Makes this grid width x height with unset pixels unless it already has that size;
    // earlier content is not kept.
    void reshape(int width, int height);

    friend bool operator==(const PixelGrid& a, const PixelGrid& b);

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<BitmapPixel[]> m_pixels;
};

}  // namespace dirov::imaging
