#include "optics/psf.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/error.h"
#include "core/progress.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"
#include "optics/fft2d.h"

namespace dirov::optics {

namespace {
constexpr double kTwoPi = 2 * 3.14159265358979;

// Square roots of 16 sums of squares in place. The library call checks every argument for
// the error case, which keeps the compiler from taking them two at a time; the processor's
// own instruction gives the same correctly rounded roots.
inline void SquareRoots(double* v) {
#if defined(__SSE2__)
    for (int k = 0; k < 16; k += 2) _mm_storeu_pd(v + k, _mm_sqrt_pd(_mm_loadu_pd(v + k)));
#else
    for (int k = 0; k < 16; ++k) v[k] = std::sqrt(v[k]);
#endif
}

// Wider vector registers where the processor has them (as for the transform's line passes).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define DIROV_PSF_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DIROV_PSF_CLONES
#endif

// One sweep takes the modulus, the extremes and the copy. Element (q, p) of the transposed
// result is X(p, q); it goes to ((p + NS/2) mod NS, (q + NS/2) mod NS), which both undoes the
// transposition and centres zero frequency. A tile's moduli are taken along its rows into a
// small block and written out along the result's rows from it; a tile never straddles the half-way
// wrap. The extremes are kept per lane: max and min over the same values in any order give the
// same result, as the moduli are never -0 and a NaN is passed over either way. The planes are
// cleared as they are read, ready for the next pupil while their lines are still in cache.
DIROV_PSF_CLONES
void ModulusCentred(double* re, double* im, double* out, double& maxV, double& minV) {
    constexpr std::size_t ns = PsfResult::NS, half = ns / 2, tile = 16;
    double laneMax[tile], laneMin[tile];
    for (std::size_t k = 0; k < tile; ++k) {
        laneMax[k] = maxV;
        laneMin[k] = minV;
    }
    double block[tile][tile];
    for (std::size_t q0 = 0; q0 < ns; q0 += tile)
        for (std::size_t p0 = 0; p0 < ns; p0 += tile) {
            for (std::size_t dq = 0; dq < tile; ++dq) {
                double* fromRe = re + (q0 + dq) * ns + p0;
                double* fromIm = im + (q0 + dq) * ns + p0;
                double* m = block[dq];
                for (std::size_t dp = 0; dp < tile; ++dp)
                    m[dp] = fromRe[dp] * fromRe[dp] + fromIm[dp] * fromIm[dp];
                std::fill(fromRe, fromRe + tile, 0.0);
                std::fill(fromIm, fromIm + tile, 0.0);
                SquareRoots(m);
                for (std::size_t dp = 0; dp < tile; ++dp) {
                    laneMax[dp] = laneMax[dp] < m[dp] ? m[dp] : laneMax[dp];
                    laneMin[dp] = m[dp] < laneMin[dp] ? m[dp] : laneMin[dp];
                }
            }
            const std::size_t a0 = (p0 + half) % ns, b0 = (q0 + half) % ns;
            for (std::size_t dp = 0; dp < tile; ++dp) {
                double* to = out + (a0 + dp) * ns + b0;
                for (std::size_t dq = 0; dq < tile; ++dq) to[dq] = block[dq][dp];
            }
        }
    for (std::size_t k = 0; k < tile; ++k) {
        maxV = std::max(maxV, laneMax[k]);
        minV = std::min(minV, laneMin[k]);
    }
}

}  // namespace

PsfResult ComputePsf(const core::WavefrontGrid& grid) {
    constexpr int NS = PsfResult::NS;
    constexpr std::size_t ns = NS;
    const int N = grid.GridSize;
    PsfResult r;
    r.gridSize = N;

    // The planes are reused from call to call: allocating a megabyte afresh costs more page
    // faults than the transform takes.
    // They are all zero between calls (the sweep clears what it reads), so they need no fill.
    thread_local std::vector<double> re(ns * ns, 0.0), im(ns * ns, 0.0);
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

    double maxV = 0, minV = 999999999999999.0;
    ModulusCentred(re.data(), im.data(), r.PsfAmplitude.data(), maxV, minV);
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
