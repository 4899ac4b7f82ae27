/*
 * Builds synthetic fringe points from a known wavefront. Each spoke is walked outward from the
 * centre, and the wavefront, counted in fringes, is checked for whole-number levels crossed in
 * each step. Each crossing is found by bisection and appended to that level's fringe. The
 * workspace's aperture circle and fringe tables are overwritten.
 */
#include "core/testing/synthetic.h"

#include <cmath>

#include "core/zernike.h"

namespace dirov::testing {

double SyntheticWavefront(const std::array<double, 51>& coef, int top, double x, double y) {
    double w = 0;
    // Only coef[0..top] contribute; higher slots are ignored whatever they hold.
    for (int t = 0; t <= top; ++t)
        w += coef[static_cast<std::size_t>(t)] * core::ZernikeValue(t, x, y);
    return w;
}

int PlaceFringePoints(core::Workspace& ws, const std::array<double, 51>& coef, int top,
                      float wavesPerFringe, int spokes, double cx, double cy, double r) {
    ws.ApertureCircle = core::Circle{cx, cy, r};
    ws.fringes.clear();
    const double wpf = static_cast<double>(wavesPerFringe);
    const double pi = std::acos(-1.0);
    int placed = 0;
    for (int s = 0; s < spokes; ++s) {
        // The 0.37 offset shifts every spoke by 0.37 of the spacing, so (s + 0.37) / spokes is
        // never a multiple of 1/4 and no spoke lies exactly on an axis.
        const double angle = 2 * pi * (s + 0.37) / spokes;
        const double ux = std::cos(angle), uy = std::sin(angle);
        auto w = [&](double rho) {
            return SyntheticWavefront(coef, top, rho * ux, rho * uy) / wpf;
        };
        const int steps = 400;
        double prev = w(0);
        for (int k = 1; k <= steps; ++k) {
            // 400 steps reach only 0.97 of the radius, so no point is placed on the rim itself.
            double r0 = 0.97 * (k - 1) / steps, r1 = 0.97 * k / steps;
            double cur = w(r1);
            double lo = std::min(prev, cur), hi = std::max(prev, cur);
            for (int f = static_cast<int>(std::ceil(lo)); f <= static_cast<int>(std::floor(hi));
                 ++f) {
                // Levels outside 0..kMaxFringeIndex are dropped, and so is one equal to the lower
                // end value of the step.
                if (f < 0 || f > core::kMaxFringeIndex || f == lo) continue;
                double a = r0, b = r1;
                // 80 halvings shrink a 0.97/400 interval to about 2e-27, below double precision,
                // keeping the half where w - f changes sign.
                for (int it = 0; it < 80; ++it) {
                    double m = 0.5 * (a + b);
                    if ((w(a) - f) * (w(m) - f) <= 0)
                        b = m;
                    else
                        a = m;
                }
                double rho = 0.5 * (a + b);
                int n = ws.fringes.FringePointCount(f) + 1;
                // Point numbers start at 1; once a fringe holds kMaxPointNumber points, further
                // crossings are dropped and not counted in the return value.
                if (n > core::kMaxPointNumber) continue;
                ws.fringes.setFringePointCount(f, n);
                // The normalised rho is scaled by r pixels along the spoke direction.
                ws.fringes.FringePointX(f, n) = cx + rho * ux * r;
                ws.fringes.FringePointY(f, n) = cy + rho * uy * r;
                ++placed;
            }
            prev = cur;
        }
    }
    return placed;
}

}  // namespace dirov::testing
