#include "optics/plot_geometry.h"

#include <algorithm>

#include "core/error.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"

namespace dirov::optics {

namespace {
RgbColor BandRamp(int band, int i, int topLift) {
    switch (band) {
        case 4:
            return {255, std::min(255, i + topLift), 0};
        case 3:
            return {255 - i, 255, 0};
        case 2:
            return {0, 255, i};
        case 1:
            return {0, 255 - i, 255};
        default:
            return {0, 0, 255 - i};
    }
}

// Position p in 1..1280: band p-1 div 256 (0 at the bottom), i counted down from the band's top.
RgbColor FiveBandLegend(int p, int topLift) {
    p = std::clamp(p, 1, 1280);
    const int band = (p - 1) / 256;
    const int i = (band + 1) * 256 - p;
    return BandRamp(band, i, topLift);
}
}  // namespace

RgbColor WavefrontLegendColor(int y) { return FiveBandLegend(y, 0); }

RgbColor PsfLegendColor(int x, PsfShading shading) {
    if (shading == PsfShading::GreyScale) {
        const int g = std::clamp(x, 0, 255);
        return {g, g, g};
    }
    return FiveBandLegend(x, 50);
}

std::array<std::string, 4> WavefrontLegendLabels(const core::WavefrontGrid& grid,
                                                 const core::NumberLocale& locale) {
    return {core::formatFixed(grid.GridPeak, 4, locale),
            core::formatFixed(grid.GridPV * 0.666 + grid.GridValley, 4, locale),
            core::formatFixed(grid.GridPV * 0.333 + grid.GridValley, 4, locale),
            core::formatFixed(grid.GridValley, 4, locale)};
}

PlotScale WavefrontSurfaceScale(int N) {
    const double M = N + 1;
    return {-(M / 2 + 0.1 * M), -(M / 2 + 0.05 * M), M / 2 + 0.1 * M, M / 2 + 0.05 * M};
}

PlotScale PsfSurfaceScale() {
    constexpr double M = PsfResult::NS;
    return {-(M / 8 + 0.18 * M), -(M / 8 + 0.15 * M), M / 8 + 0.18 * M, 0.15 * M + M / 1000};
}

double WavefrontSurfaceHeightFactor(int N, int relief) {
    return static_cast<double>(N) / std::clamp(relief, 1, 10);
}

std::array<PlotPoint, 4> WavefrontSurfaceCell(const core::WavefrontGrid& grid,
                                              const ViewAngles& view, double h, int i, int j) {
    const double half = (grid.GridSize + 1) / 2.0;
    const auto z = [&](int p, int q) {
        // Storage holds 0 beyond the last node; guard the fixed side all the same.
        if (p >= core::WavefrontGrid::kSide || q >= core::WavefrontGrid::kSide ||
            !grid.inPupil(p, q))
            return 0.0;
        return -(grid.W(p, q) / grid.GridPV) * h;
    };
    const auto corner = [&](int p, int q) {
        const RotatedPoint r = RotatePoint(view, q - half, p - half, z(p, q));
        return PlotPoint{r.Xr, r.Yr};
    };
    return {corner(i, j), corner(i, j + 1), corner(i + 1, j + 1), corner(i + 1, j)};
}

std::array<PlotPoint, 4> PsfSurfaceCell(const PsfResult& psf, const ViewAngles& view, double h,
                                        int i, int j) {
    constexpr double half = PsfResult::NS / 2.0;
    const auto corner = [&](int p, int q) {
        const double z = (p < PsfResult::NS && q < PsfResult::NS)
                             ? PsfSurfaceHeight(psf.at(p, q), psf.PsfMax, h)
                             : 0.0;
        const RotatedPoint r = RotatePoint(view, q - half, p - half, z);
        return PlotPoint{r.Xr, r.Yr};
    };
    return {corner(i, j), corner(i, j + 1), corner(i + 1, j + 1), corner(i + 1, j)};
}

SurfacePens WavefrontSurfacePens(bool whiteBack, const RgbColor& cell) {
    if (whiteBack) return {{70, 70, 70}, cell};
    return {cell, {0, 0, 0}};
}

SurfacePens PsfSurfacePens(bool whiteBack, bool solid, PsfShading shading, const RgbColor& cell) {
    if (solid) return {cell, cell};
    if (whiteBack)
        return {shading == PsfShading::GreyScale ? RgbColor{0, 0, 0} : cell, {255, 255, 255}};
    return {cell, {0, 0, 0}};
}

const std::array<std::string, 6>& MtfModulationLabels() {
    static const std::array<std::string, 6> labels = {"0", "0.2", "0.4", "0.6", "0.8", "1"};
    return labels;
}

}  // namespace dirov::optics
