/*
 * Renders a square fringe image. Each pixel inside the unit disc gets a wavefront value from a
 * fixed mix of Zernike terms plus a tilt in x, and its brightness follows the cosine of that
 * value, giving one bright fringe per whole wave.
 */
#include "app/fringe_picture.h"

#include <cmath>
#include <numbers>

#include "core/zernike.h"

namespace dirov::app {

QImage FringePicture(int sizePx) {
    QImage img(sizePx, sizePx, QImage::Format_RGB32);
    img.fill(qRgb(32, 32, 40));
    // The radius leaves a 2-pixel margin. With sizePx 200, r is 98, and col 0 maps to x ≈ -1.02,
    // outside the disc, so that pixel keeps the background.
    const double r = sizePx / 2.0 - 2;
    for (int row = 0; row < sizePx; ++row) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
        for (int col = 0; col < sizePx; ++col) {
            const double x = (col - sizePx / 2.0) / r;
            const double y = (row - sizePx / 2.0) / r;
            if (x * x + y * y > 1) continue;
            const double w = 2.2 * core::ZernikeValue(3, x, y) + 0.9 * core::ZernikeValue(4, x, y) +
                             0.6 * core::ZernikeValue(8, x, y) + 1.5 * x;
            const double intensity = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * w);
            // Intensity 0 gives 30 and intensity 1 gives 255, so dark fringes never reach black.
            const int v = static_cast<int>(30 + 225 * intensity);
            line[col] = qRgb(v, v / 6, v / 8);  // the red of a helium-neon laser
        }
    }
    return img;
}

}  // namespace dirov::app
