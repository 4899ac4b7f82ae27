#pragma once
// Mouse positions on the image view to image pixels. The view shows the image `zoom` screen
// pixels per image pixel with its top-left corner at the viewport's top-left corner, moved
// left and up by the scroll bars' values (in screen pixels). Image pixels: origin top left,
// y downwards; pixel (i, j) covers the screen square from i * zoom to (i + 1) * zoom.
#include <cmath>

#include "core/workspace.h"

namespace dirov::capture {

struct ViewTransform {
    int scrollX = 0;  // the horizontal bar's value: screen columns hidden on the left
    int scrollY = 0;  // the vertical bar's value: screen rows hidden above
    int imageWidth = 0;
    int imageHeight = 0;
    double zoom = 1;  // screen pixels per image pixel

    // The image pixel under a viewport position: whole pixels at any zoom.
    core::ImagePoint toImage(double viewportX, double viewportY) const {
        return {std::floor((viewportX + scrollX) / zoom), std::floor((viewportY + scrollY) / zoom)};
    }
    // The screen pixel of the viewport that shows an image point's pixel centre (whole
    // screen pixels: a click there lands on that image pixel).
    core::ImagePoint toViewport(const core::ImagePoint& image) const {
        return {std::floor((image.x + 0.5) * zoom) - scrollX,
                std::floor((image.y + 0.5) * zoom) - scrollY};
    }
    // False for the empty viewport area beside or below a small image.
    bool onImage(const core::ImagePoint& image) const {
        return image.x >= 0 && image.y >= 0 && image.x < imageWidth && image.y < imageHeight;
    }
};

}  // namespace dirov::capture
