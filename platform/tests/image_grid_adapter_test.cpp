/*
 * Tests conversion between PixelGrid and QImage. ImageFromGrid copies a grid into an image of a
 * chosen format, GridFromImage reads any image back into a grid, and ImageViewOfGrid wraps a
 * shared grid's own bytes. A seeded random grid of odd width checks that each direct format
 * round-trips exactly with its channels in place. The view test follows ownership through a
 * weak_ptr, so it can see whether an image is keeping the grid alive.
 */
#include "platform/image_grid_adapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace dirov::platform {
namespace {

using imaging::BitmapPixel;
using imaging::PixelGrid;

// Odd width, so that QImage rows of 3-byte formats carry padding at their ends.
PixelGrid randomGrid() {
    // The fixed seed gives the same grid on every run.
    std::mt19937 rng(8);
    PixelGrid grid = PixelGrid::forOverwrite(13, 7);
    // Each pixel has three bytes, so the loop fills every byte of the grid.
    for (std::size_t i = 0; i < grid.pixelCount() * 3; ++i)
        grid.bytes()[i] = static_cast<std::uint8_t>(rng());
    return grid;
}

TEST(ImageGridAdapter, RoundTripsThroughEveryDirectFormat) {
    const PixelGrid grid = randomGrid();
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_BGR888}) {
        const QImage image = ImageFromGrid(grid, format);
        ASSERT_EQ(image.format(), format);
        ASSERT_EQ(image.size(), QSize(13, 7));
        // The image shows the grid's colours: red, green and blue are not swapped.
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 13; ++x) {
                const BitmapPixel p = grid(x, y);
                // Comparing against qRgb of the grid's named channels makes any red/blue swap
                // fail.
                ASSERT_EQ(image.pixel(x, y), qRgb(p.Red, p.Green, p.Blue))
                    << format << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(GridFromImage(image), grid) << format;
    }
}

TEST(ImageGridAdapter, OtherFormatsAreReadThroughRgb32) {
    QImage premultiplied(3, 2, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(qRgb(200, 100, 50));
    const PixelGrid grid = GridFromImage(premultiplied);
    ASSERT_EQ(grid.width(), 3);
    // qRgb(200, 100, 50) reads back as {50, 100, 200}: the pixel's braces list blue first.
    EXPECT_EQ(grid(2, 1), (BitmapPixel{50, 100, 200}));

    QImage argb(1, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 0));  // alpha does not change the colour read
    EXPECT_EQ(GridFromImage(argb)(0, 0), (BitmapPixel{30, 20, 10}));

    // A null image gives an empty grid, and an empty grid gives a null image.
    EXPECT_TRUE(GridFromImage(QImage()).empty());
    EXPECT_TRUE(ImageFromGrid(PixelGrid()).isNull());
    EXPECT_EQ(ImageFromGrid(GridFromImage(premultiplied), QImage::Format_Grayscale8).format(),
              QImage::Format_Grayscale8);
}

TEST(ImageGridAdapter, Rgb32PixelsAreOpaque) {
    const QImage image = ImageFromGrid(PixelGrid(2, 2, BitmapPixel{1, 2, 3}));
    // RGB32 pixels written from a grid carry an alpha of 255.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
}

// The view shows the grid's own rows, keeps the grid alive and never writes to it.
TEST(ImageGridAdapter, AViewOfASharedGridKeepsItAndIsOnlyRead) {
    const PixelGrid start = randomGrid();
    auto grid = std::make_shared<const PixelGrid>(start);
    const std::weak_ptr<const PixelGrid> watch = grid;
    QImage view = ImageViewOfGrid(grid);
    // Dropping the test's own reference leaves the view as the only owner; the unexpired watch
    // proves the view holds the grid.
    grid.reset();
    ASSERT_FALSE(watch.expired());
    // Equal addresses show that the view uses the grid's bytes without copying them.
    EXPECT_EQ(view.constBits(), watch.lock()->bytes());
    EXPECT_TRUE(GridFromImage(view) == start);
    EXPECT_TRUE(GridFromImage(view.convertToFormat(QImage::Format_RGB32)) == start);

    QImage written = view;
    // Writing to the copy detaches it, so the shared grid stays as it was.
    written.setPixel(0, 0, qRgb(1, 2, 3));  // a private copy
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(*watch.lock() == start);
    EXPECT_TRUE(GridFromImage(view) == start);
    view = QImage();
    // Clearing the last image that refers to the grid frees the grid.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(ImageViewOfGrid(nullptr).isNull());
}

}  // namespace
}  // namespace dirov::platform
