/*
 * Maps wavefront values onto the five-band colour scale and turns points for the 3D surface views.
 * FiveBandPosition finds the band and the offset within it in single precision, and FiveBandColor
 * turns that into RGB through ColourComponent. The wavefront helpers feed in grid values together
 * with the grid's valley and peak-to-valley.
 */
#include "optics/colour_scale.h"

#include <algorithm>
#include <cmath>

namespace dirov::optics {

namespace {
constexpr double kPi = 3.14159265358979;  // the program's own value
}

BandPosition FiveBandPosition(double v, double base, double band) {
    const float fBand = static_cast<float>(band);
    // Being neither above nor below zero catches a zero band and NaN alike.
    if (!(fBand > 0) && !(fBand < 0)) return {1, 0.0f};
    float t[6];
    for (int k = 0; k <= 5; ++k) t[k] = static_cast<float>(base) + static_cast<float>(k) * fBand;
    int b = 5;
    // Example: base 0 and band 2 give thresholds 0, 2, 4, 6, 8, 10. v = 5 first fits under t3 = 6,
    // so it is band 3 with c = 255*(5 - 4)/2 = 127.5. Values above t4 stay in band 5, where v = 12
    // gives 510, which is cut to 255.
    for (int k = 1; k <= 4; ++k)
        if (v <= static_cast<double>(t[k])) {
            b = k;
            break;
        }
    const float c =
        std::min(255.0f, std::fabs(255.0f * (static_cast<float>(v) - t[b - 1]) / fBand));
    return {b, c};
}

int ColourComponent(double value) {
    if (!(value > 0)) return 0;  // also NaN
    // In the default rounding mode nearbyint rounds half to even, so 127.5 becomes 128 and 126.5
    // becomes 126.
    return static_cast<int>(std::min(255.0, std::nearbyint(value)));
}

RgbColor FiveBandColor(const BandPosition& p, double band1Lift) {
    const int c = ColourComponent(p.c);
    switch (p.band) {
        case 1:
            // The lift is added before rounding and clamping, so band 1's blue never passes 255.
            return {0, 0, ColourComponent(static_cast<double>(p.c) + band1Lift)};
        case 2:
            return {0, c, 255};
        case 3:
            return {0, 255, 255 - c};
        case 4:
            return {c, 255, 0};
        default:
            return {255, 255 - c, 0};
    }
}

RgbColor WavefrontColor(double w, double valley, double pv) {
    return FiveBandColor(
        FiveBandPosition(w, valley, static_cast<double>(static_cast<float>(pv / 5))));
}

RgbColor WavefrontMapColor(const core::WavefrontGrid& grid, int i, int j) {
    if (!grid.inPupil(i, j)) return {255, 255, 255};
    return WavefrontColor(grid.W(i, j), grid.GridValley, grid.GridPV);
}

RgbColor WavefrontSurfaceColor(const core::WavefrontGrid& grid, int i, int j) {
    if (!grid.inPupil(i, j)) return {200, 200, 200};
    return WavefrontColor(grid.W(i, j), grid.GridValley, grid.GridPV);
}

ViewAngles ViewAngles::fromRadians(double a, double b, double c) {
    return {std::sin(a), std::cos(a), std::sin(b), std::cos(b), std::sin(c), std::cos(c)};
}

ViewAngles ViewAngles::fromDegrees(double a, double b, double c) {
    const double perDegree = kPi / 180;
    return fromRadians(a * perDegree, b * perDegree, c * perDegree);
}

ViewAngles PsfViewAngles() {
    return ViewAngles::fromRadians(-62.8318530717958 / 180, -62.8318530717958 / 180,
                                   15.70796326794895 / 180);
}

RotatedPoint RotatePoint(const ViewAngles& v, double x, double y, double z) {
    const double x1 = x * v.cc - y * v.sc;
    const double y1 = x * v.sc + y * v.cc;
    const double y2 = y1 * v.ca - z * v.sa;
    const double z2 = y1 * v.sa + z * v.ca;
    const double z3 = z2 * v.cb - x1 * v.sb;
    const double x3 = z2 * v.sb + x1 * v.cb;
    return {x3, y2, z3};
}

}  // namespace dirov::optics
