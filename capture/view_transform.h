#pragma once
// Mouse positions on the image view to image pixels. The view shows the image at one image
// pixel per screen pixel with its top-left corner at the viewport's top-left corner, moved
// left and up by the scroll bars' values. Image pixels: origin top left, y downwards.
#include "core/workspace.h"

namespace dirov::capture {

struct ViewTransform {
    int scrollX = 0;  // the horizontal bar's value: image columns hidden on the left
    int scrollY = 0;  // the vertical bar's value: image rows hidden above
    int imageWidth = 0;
    int imageHeight = 0;

    core::ImagePoint toImage(double viewportX, double viewportY) const {
        return {viewportX + scrollX, viewportY + scrollY};
    }
    core::ImagePoint toViewport(const core::ImagePoint& image) const {
        return {image.x - scrollX, image.y - scrollY};
    }
    // False for the empty viewport area beside or below a small image.
    bool onImage(const core::ImagePoint& image) const {
        return image.x >= 0 && image.y >= 0 && image.x < imageWidth && image.y < imageHeight;
    }
};

}  // namespace dirov::capture
