/*
 * Produces everything the plot windows draw besides pixels: legend colours and labels, rotated
 * surface cells, surface scales and pens. Both legends share one five-band ramp (FiveBandLegend
 * over BandRamp) and differ only in how far the red end's green is lifted. WavefrontSurfaceDrawing
 * ties the surface parts together: it takes the height factor from the relief, builds each
 * full-pupil cell with WavefrontSurfaceCell, orders the cells far to near by the depth of their
 * centres, places the axis letters at the rim, and sizes the picture with FitScale.
 */
#include "optics/plot_geometry.h"

#include <algorithm>

#include "core/error.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"

namespace dirov::optics {

namespace {
// i is 0 at a band's top and 255 at its bottom, so adjacent bands meet on the same colour: band 3
// at i = 0 and band 4 at i = 255 both give yellow {255, 255, 0}. topLift only moves band 4's green
// near the top, e.g. 50 gives {255, 50, 0} at position 1280.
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
    // Example p = 300: band (299)/256 = 1, i = 512 - 300 = 212, colour {0, 43, 255}; p = 1 gives
    // band 0, i = 255, black.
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
    // The lift of 50 makes the PSF legend's right end orange-red rather than the wavefront
    // legend's pure red.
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
    // M counts nodes, so N = 128 gives M = 129 and a scale of about ±77.4 across and ±70.95 down,
    // 10% and 5% of M beyond the half-width.
    const double M = N + 1;
    return {-(M / 2 + 0.1 * M), -(M / 2 + 0.05 * M), M / 2 + 0.1 * M, M / 2 + 0.05 * M};
}

PlotScale PsfSurfaceScale() {
    constexpr double M = PsfResult::NS;
    // The bottom, 0.15*M + M/1000 = 38.656, is much nearer than the top, -70.4.
    return {-(M / 8 + 0.18 * M), -(M / 8 + 0.15 * M), M / 8 + 0.18 * M, 0.15 * M + M / 1000};
}

double WavefrontSurfaceHeightFactor(int N, int relief) {
    // Clamping keeps relief 0 from dividing by zero; N = 128, relief 4 gives 32.
    return static_cast<double>(N) / std::clamp(relief, 1, 10);
}

std::array<PlotPoint, 4> WavefrontSurfaceCell(const core::WavefrontGrid& grid,
                                              const ViewAngles& view, double h, int i, int j) {
    // Node indices are shifted by half so the grid centres on the origin: N = 128 puts node 0 at
    // -64.5.
    const double half = (grid.GridSize + 1) / 2.0;
    const auto z = [&](int p, int q) {
        // Storage holds 0 beyond the last node; guard the fixed side all the same.
        if (p >= core::WavefrontGrid::kSide || q >= core::WavefrontGrid::kSide ||
            !grid.inPupil(p, q))
            return 0.0;
        // Height is (W - valley)/PV, 0 at the valley and 1 at the peak, times h and negated; a
        // zero PV gives a flat surface rather than a division by zero.
        return grid.GridPV > 0 ? -((grid.W(p, q) - grid.GridValley) / grid.GridPV) * h : 0.0;
    };
    const auto corner = [&](int p, int q) {
        // The column q supplies x and the row p supplies y.
        const RotatedPoint r = RotatePoint(view, q - half, p - half, z(p, q));
        return PlotPoint{r.Xr, r.Yr};
    };
    // The corners go round the cell's perimeter, so the filled polygon never crosses itself.
    return {corner(i, j), corner(i, j + 1), corner(i + 1, j + 1), corner(i + 1, j)};
}

PlotScale FitScale(double x0, double y0, double x1, double y1, double margin, double aspect) {
    // The margin is taken from the larger side, so both sides get the same padding.
    const double pad = margin * std::max(x1 - x0, y1 - y0);
    double w = x1 - x0 + 2 * pad, hgt = y1 - y0 + 2 * pad;
    // The negated tests also catch NaN widths or heights; such a box gets a fixed one-unit border.
    if (!(w > 0) || !(hgt > 0) || !(aspect > 0)) return {x0 - 1, y0 - 1, x1 + 1, y1 + 1};
    // Only one side grows. Example: box 0..100 by 0..50, margin 0.03, aspect 1: pad 3, w 106, hgt
    // 56 becomes 106, and the result is {-3, -28, 103, 78}.
    if (w / hgt < aspect)
        w = hgt * aspect;
    else
        hgt = w / aspect;
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    return {cx - w / 2, cy - hgt / 2, cx + w / 2, cy + hgt / 2};
}

SurfaceDrawing WavefrontSurfaceDrawing(const core::WavefrontGrid& grid, const ViewAngles& view,
                                       int relief, double aspect) {
    const int N = grid.GridSize;
    const double h = WavefrontSurfaceHeightFactor(N, relief);
    const double half = (N + 1) / 2.0;
    SurfaceDrawing out;
    const auto inside = [&](int p, int q) {
        return p < core::WavefrontGrid::kSide && q < core::WavefrontGrid::kSide &&
               grid.inPupil(p, q);
    };
    // Depth of each cell's centre: the view looks along +Zr, so the largest is the farthest.
    std::vector<std::pair<double, std::size_t>> depth;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    // The loops run to N so the last cell's far corners reach node N + 1; inside() filters them.
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= N; ++j) {
            if (!inside(i, j) || !inside(i, j + 1) || !inside(i + 1, j) || !inside(i + 1, j + 1))
                continue;
            const auto corners = WavefrontSurfaceCell(grid, view, h, i, j);
            double zMean = 0;
            for (const auto& [p, q] : {std::pair{i, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}})
                zMean += grid.W(p, q);
            // Averaging raw W before scaling gives the same height as averaging the four corner
            // heights, because the mapping is linear.
            zMean = grid.GridPV > 0 ? -((zMean / 4 - grid.GridValley) / grid.GridPV) * h : 0.0;
            const RotatedPoint centre = RotatePoint(view, j + 0.5 - half, i + 0.5 - half, zMean);
            // The index is taken before the push, so it names the quad being added.
            depth.emplace_back(centre.Zr, out.quads.size());
            out.quads.push_back({corners, WavefrontSurfaceColor(grid, i, j)});
            for (const PlotPoint& c : corners) {
                x0 = std::min(x0, c.x);
                x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y);
                y1 = std::max(y1, c.y);
            }
        }
    // Stable sorting keeps row-major order among cells at equal depth, so ties draw the same way
    // every time.
    std::stable_sort(depth.begin(), depth.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<SurfaceQuad> sorted;
    sorted.reserve(out.quads.size());
    for (const auto& [z, k] : depth) sorted.push_back(out.quads[k]);
    out.quads = std::move(sorted);

    // The letters stand just beyond the pupil's edge at the middle of each axis, at the height
    // of the surface's rim there, so they stay beside the surface at any relief.
    const auto rimHeight = [&](int di, int dj) {
        // The walk goes from the centre node outwards and stops at the last node whose next
        // neighbour leaves the pupil.
        for (int p = N / 2, q = N / 2; p >= 0 && q >= 0 && p <= N && q <= N; p += di, q += dj)
            if (!inside(p + di, q + dj))
                return inside(p, q) && grid.GridPV > 0
                           ? -((grid.W(p, q) - grid.GridValley) / grid.GridPV) * h
                           : 0.0;
        // Reached only if the walk runs off the 0..N grid without finding an edge.
        return 0.0;
    };
    const RotatedPoint x = RotatePoint(view, N / 2 - half, N + 1 - half, rimHeight(1, 0));
    const RotatedPoint y = RotatePoint(view, N - half, N / 2 + 1 - half, rimHeight(0, 1));
    out.xLabel = {x.Xr, x.Yr + 2};
    out.yLabel = {y.Xr + 3, y.Yr};
    // With no cell the bounds still hold ±1e300, so the fixed scale is used.
    if (out.quads.empty()) {
        out.scale = WavefrontSurfaceScale(N);
        return out;
    }
    // Room for the letters, about a twentieth of the grid high.
    const double letter = 0.06 * (N + 1);
    // The label points are top-left corners, so the room is added rightwards and downwards only; N
    // = 128 gives about 7.74 units.
    for (const PlotPoint& p : {out.xLabel, out.yLabel}) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x + letter);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y + letter);
    }
    out.scale = FitScale(x0, y0, x1, y1, 0.03, aspect);
    return out;
}

std::array<PlotPoint, 4> PsfSurfaceCell(const PsfResult& psf, const ViewAngles& view, double h,
                                        int i, int j) {
    constexpr double half = PsfResult::NS / 2.0;
    const auto corner = [&](int p, int q) {
        // Corners on index 256 fall outside the array and lie on the base.
        const double z = (p < PsfResult::NS && q < PsfResult::NS)
                             ? PsfSurfaceHeight(psf.at(p, q), psf.PsfMax, h)
                             : 0.0;
        const RotatedPoint r = RotatePoint(view, q - half, p - half, z);
        return PlotPoint{r.Xr, r.Yr};
    };
    return {corner(i, j), corner(i, j + 1), corner(i + 1, j + 1), corner(i + 1, j)};
}

SurfacePens WavefrontSurfacePens(bool whiteBack, const RgbColor& cell) {
    // On white, a grey outline frames cells filled in their colour.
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
    // Built once; the returned reference stays valid for the rest of the run.
    static const std::array<std::string, 6> labels = {"0", "0.2", "0.4", "0.6", "0.8", "1"};
    return labels;
}

}  // namespace dirov::optics
