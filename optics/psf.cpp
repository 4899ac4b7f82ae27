#include "optics/psf.h"

#include <cmath>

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

    std::vector<double> re(ns * ns, 0.0), im(ns * ns, 0.0);
    const int o = (NS - N) / 2;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            if (!grid.inPupil(i, j)) continue;
            const std::size_t p = static_cast<std::size_t>(NS - 1 - (o + i));
            const std::size_t q = static_cast<std::size_t>(NS - 1 - (o + j));
            const double phi = kTwoPi * grid.W(i, j);
            re[p * ns + q] = std::sin(phi);
            im[p * ns + q] = std::cos(phi);
            ++r.pupilPoints;
        }

    static const Fft2d fft(NS);
    fft.transformTransposed(re.data(), im.data());

    // Element (q, p) of the transposed result is X(p, q); it goes to ((p + NS/2) mod NS,
    // (q + NS/2) mod NS), which both undoes the transposition and centres zero frequency.
    double maxV = 0, minV = 999999999999999.0;
    constexpr std::size_t half = ns / 2;
    for (std::size_t q = 0; q < ns; ++q) {
        const double* rowRe = re.data() + q * ns;
        const double* rowIm = im.data() + q * ns;
        const std::size_t b = (q + half) % ns;
        for (std::size_t p = 0; p < ns; ++p) {
            const double v = std::sqrt(rowRe[p] * rowRe[p] + rowIm[p] * rowIm[p]);
            if (v > maxV) maxV = v;
            if (v < minV) minV = v;
            r.PsfAmplitude[((p + half) % ns) * ns + b] = v;
        }
    }
    r.PsfMax = maxV;
    r.PsfMin = minV;
    r.PsfRange = maxV - minV;
    return r;
}

PsfResult UpdatePsf(core::Workspace& ws, int gridSize, core::Progress& progress) {
    core::WavefrontGrid grid = core::ComputeWavefrontGrid(ws, gridSize, progress);
    PsfResult r = ComputePsf(grid);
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
