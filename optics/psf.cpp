#include "optics/psf.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/progress.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"
#include "optics/fft2d.h"

namespace dirov::optics {

namespace {
constexpr double kTwoPi = 2 * 3.14159265358979;
}

PsfResult ComputePsf(const core::WavefrontGrid& grid) {
    constexpr int NS = PsfResult::NS;
    constexpr std::size_t ns = NS;
    const int N = grid.GridSize;
    PsfResult r;
    r.gridSize = N;

    // The planes are reused from call to call: allocating a megabyte afresh costs more page
    // faults than the transform takes.
    thread_local std::vector<double> re, im;
    re.assign(ns * ns, 0.0);
    im.assign(ns * ns, 0.0);
    const int o = (NS - N) / 2;
    int lowColumn = NS, highColumn = -1;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            if (!grid.inPupil(i, j)) continue;
            const std::size_t p = static_cast<std::size_t>(NS - 1 - (o + i));
            const int column = NS - 1 - (o + j);
            const std::size_t q = static_cast<std::size_t>(column);
            const double phi = kTwoPi * grid.W(i, j);
            re[p * ns + q] = std::sin(phi);
            im[p * ns + q] = std::cos(phi);
            ++r.pupilPoints;
            lowColumn = std::min(lowColumn, column);
            highColumn = std::max(highColumn, column);
        }

    // Only the pupil's columns hold anything: the first pass need not touch the others.
    static const Fft2d fft(NS);
    fft.transformTransposedColumns(re.data(), im.data(), lowColumn,
                                   std::max(0, highColumn - lowColumn + 1));

    // One sweep takes the modulus, the extremes and the copy. Element (q, p) of the transposed
    // result is X(p, q); it goes to ((p + NS/2) mod NS, (q + NS/2) mod NS), which both undoes
    // the transposition and centres zero frequency. Tiles keep both sides in cache; a tile
    // never straddles the half-way wrap.
    double maxV = 0, minV = 999999999999999.0;
    constexpr std::size_t half = ns / 2, tile = 16;
    for (std::size_t q0 = 0; q0 < ns; q0 += tile)
        for (std::size_t p0 = 0; p0 < ns; p0 += tile) {
            const std::size_t a0 = (p0 + half) % ns, b0 = (q0 + half) % ns;
            for (std::size_t dq = 0; dq < tile; ++dq) {
                const double* fromRe = re.data() + (q0 + dq) * ns + p0;
                const double* fromIm = im.data() + (q0 + dq) * ns + p0;
                double* to = r.PsfAmplitude.data() + a0 * ns + b0 + dq;
                for (std::size_t dp = 0; dp < tile; ++dp) {
                    const double m = std::sqrt(fromRe[dp] * fromRe[dp] + fromIm[dp] * fromIm[dp]);
                    maxV = std::max(maxV, m);
                    minV = std::min(minV, m);
                    to[dp * ns] = m;
                }
            }
        }
    r.PsfMax = maxV;
    r.PsfMin = minV;
    r.PsfRange = maxV - minV;
    return r;
}

double PsfCellWidth(int gridSize) { return static_cast<double>(gridSize) / PsfResult::NS; }

PsfResult UpdatePsf(core::Workspace& ws, int gridSize, core::Progress& progress) {
    core::WavefrontGrid grid = core::ComputeWavefrontGrid(ws, gridSize, progress);
    PsfResult r = ComputePsf(grid);
    if (!std::isfinite(r.PsfMax) || !std::isfinite(r.PsfMin)) throw NonFiniteResultError();
    ws.GridSize = gridSize;
    ws.grid = std::move(grid);
    return r;
}

RgbColor PsfMapColor(double v, double min, double range, PsfShading shading) {
    const double fv = static_cast<double>(static_cast<float>(v));
    if (shading == PsfShading::GreyScale) {
        const int g = range > 0 ? ColourComponent(std::fabs(255 * fv / range) + 20) : 20;
        return {g, g, g};
    }
    return FiveBandColor(FiveBandPosition(fv, min, range / 5), 60);
}

RgbColor PsfSurfaceColor(double v, double range, PsfShading shading) {
    const double fv = static_cast<double>(static_cast<float>(v));
    if (shading == PsfShading::GreyScale) {
        const int g = range > 0 ? ColourComponent(255 * fv / range + 50) : 50;
        return {g, g, g};
    }
    return FiveBandColor(FiveBandPosition(fv, 0, range / 5), 70);
}

double PsfSurfaceHeightFactor(PsfNormalize normalize, double strehlRatio) {
    constexpr double quarter = PsfResult::NS / 4.0;
    return normalize == PsfNormalize::UnaberratedPsf ? quarter * strehlRatio : quarter;
}

double PsfSurfaceHeight(double v, double max, double h) { return max > 0 ? -h * v / max : 0.0; }

}  // namespace dirov::optics
