/*
 * Finds the one circle through three image points by solving for its centre relative to the first
 * point, and throws InputError when two points coincide or the three are (nearly) collinear.
 */
#include "capture/circle_fit.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"

namespace dirov::capture {

core::Circle CircleThroughPoints(const core::ImagePoint& p1, const core::ImagePoint& p2,
                                 const core::ImagePoint& p3) {
    if (p1 == p2 || p1 == p3 || p2 == p3)
        throw InputError(
            "Two of the three rim points are the same point: click three different points on the "
            "rim.");
    // Relative to the first point, so that the products stay small for points far from the origin.
    const double bx = p2.x - p1.x, by = p2.y - p1.y;
    const double cx = p3.x - p1.x, cy = p3.y - p1.y;
    const double d = 2 * (bx * cy - by * cx);
    const double extent = std::max({std::abs(bx), std::abs(by), std::abs(cx), std::abs(cy)});
    // The tolerance scales with the square of the points' spread, so the collinearity test does
    // not depend on how far apart the clicks are.
    if (std::abs(d) <= 1e-12 * extent * extent)
        throw InputError(
            "The three rim points lie on one line: click three points spread around the rim.");
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d;
    const double uy = (bx * c2 - cx * b2) / d;
    // Example: p1 (0,0), p2 (2,0) and p3 (0,2) give d = 8 and ux = uy = 1, so the centre is (1,1)
    // and the radius is √2.
    return core::Circle{p1.x + ux, p1.y + uy, std::hypot(ux, uy)};
}

}  // namespace dirov::capture
