/*
 * Copies pictures between QImage and the imaging PixelGrid. Each supported QImage format has its
 * own row loop over the raw scan lines; any other format is first converted to RGB32.
 * ImageFromGrid writes a new image. ImageViewOfGrid instead wraps the grid's own rows without
 * copying them, tying the grid's lifetime to the image.
 */
#include "platform/image_grid_adapter.h"

#include <cstring>

namespace dirov::platform {

using imaging::BitmapPixel;
using imaging::PixelGrid;

namespace {

// A QRgb is 0xAARRGGBB, so its low byte is blue. The three bytes go into the pixel in blue, green,
// red order and the alpha byte is dropped.
void readRgb32(const QImage& image, PixelGrid& pixels) {
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        BitmapPixel* dst = pixels.row(y);
        for (int x = 0; x < width; ++x) {
            const QRgb v = src[x];
            dst[x] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                      static_cast<std::uint8_t>(v >> 16)};
        }
    }
}

// RGB888 stores red, green, blue in memory, so the bytes are reversed into the grid's blue, green,
// red order.
void readRgb888(const QImage& image, PixelGrid& pixels) {
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* src = image.constScanLine(y);
        BitmapPixel* dst = pixels.row(y);
        for (int x = 0; x < width; ++x) dst[x] = {src[3 * x + 2], src[3 * x + 1], src[3 * x]};
    }
}

// Blue, green, red bytes: the grid's own layout, one block copy per row.
void readBgr888(const QImage& image, PixelGrid& pixels) {
    // Qt pads each scan line to a 32-bit boundary, so rows are copied one at a time, width × 3
    // bytes each, never as one block.
    const auto rowBytes = static_cast<std::size_t>(image.width()) * 3;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.row(y), image.constScanLine(y), rowBytes);
}

}  // namespace

void GridFromImage(const QImage& image, PixelGrid& pixels) {
    // A null image replaces whatever the grid held with an empty grid.
    if (image.isNull()) {
        pixels = PixelGrid();
        return;
    }
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
            // The grid is reshaped to the image size before any row is written.
            pixels.reshape(image.width(), image.height());
            readRgb32(image, pixels);
            return;
        case QImage::Format_RGB888:
            pixels.reshape(image.width(), image.height());
            readRgb888(image, pixels);
            return;
        case QImage::Format_BGR888:
            pixels.reshape(image.width(), image.height());
            readBgr888(image, pixels);
            return;
        default:
            // The converted image is RGB32, so this recursion ends in the first case after one
            // step.
            GridFromImage(image.convertToFormat(QImage::Format_RGB32), pixels);
            return;
    }
}

PixelGrid GridFromImage(const QImage& image) {
    PixelGrid pixels;
    GridFromImage(image, pixels);
    return pixels;
}

QImage ImageFromGrid(const PixelGrid& pixels, QImage::Format format) {
    if (pixels.empty()) return QImage();
    const int width = pixels.width();
    const int height = pixels.height();
    if (format == QImage::Format_BGR888) {
        QImage image(width, height, format);
        const auto rowBytes = static_cast<std::size_t>(width) * 3;
        for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), pixels.row(y), rowBytes);
        return image;
    }
    if (format == QImage::Format_RGB888) {
        QImage image(width, height, format);
        for (int y = 0; y < height; ++y) {
            const BitmapPixel* src = pixels.row(y);
            uchar* dst = image.scanLine(y);
            for (int x = 0; x < width; ++x) {
                dst[3 * x] = src[x].Red;
                dst[3 * x + 1] = src[x].Green;
                dst[3 * x + 2] = src[x].Blue;
            }
        }
        return image;
    }
    // This branch handles RGB32 and every format other than the two 24-bit ones.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const BitmapPixel* src = pixels.row(y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Alpha is forced to 0xFF. Blue 10, green 20, red 30 becomes 0xFF1E140A.
            dst[x] = 0xFF000000u | (QRgb{src[x].Red} << 16) | (QRgb{src[x].Green} << 8) |
                     QRgb{src[x].Blue};
        }
    }
    return format == QImage::Format_RGB32 ? image : image.convertToFormat(format);
}

QImage ImageViewOfGrid(std::shared_ptr<const PixelGrid> pixels) {
    if (!pixels || pixels->empty()) return QImage();
    // The reference binds to the grid object itself, so it stays valid after the shared pointer is
    // moved into keep.
    const PixelGrid& grid = *pixels;
    // A heap copy of the owning pointer is passed to Qt as cleanup data. The lambda deletes it,
    // releasing the grid, once the last image sharing this buffer is gone.
    auto* keep = new std::shared_ptr<const PixelGrid>(std::move(pixels));
    // The bytes per line are width × 3: the grid's rows are packed with no padding. The grid's
    // bytes are const, so any write to the image makes Qt deep-copy the buffer first.
    QImage view(
        grid.bytes(), grid.width(), grid.height(), static_cast<qsizetype>(grid.width()) * 3,
        QImage::Format_BGR888,
        [](void* info) { delete static_cast<std::shared_ptr<const PixelGrid>*>(info); }, keep);
    if (view.isNull()) delete keep;  // refused: the cleanup was never taken on
    return view;
}

}  // namespace dirov::platform
