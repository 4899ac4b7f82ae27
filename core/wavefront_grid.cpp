/*
 * Turns the workspace fit into a sampled wavefront. WavefrontTermsOf gathers the coefficients, the
 * removal flags, the wavelength scale and the obstruction in aperture-radius units.
 * SampleWavefront then evaluates the weighted Zernike sum on an (N+1) by (N+1) lattice over
 * [-1,1], marking the points inside the unit pupil and outside the obstruction, and scans them for
 * peak, valley and P-V. ComputeWavefrontGrid chains the two.
 */
#include "core/wavefront_grid.h"

#include <cmath>

#include "core/error.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "core/zernike.h"

namespace dirov::core {

WavefrontTerms WavefrontTermsOf(const Workspace& ws) {
    WavefrontTerms t;
    t.coef = ws.ZernikeCoef;
    t.top = ws.ZernikeTopIndex;
    // In aspheric mode term 8 keeps only its departure from the ideal conic; the size check keeps
    // a short IdealConicCoef from being read past its end.
    if (ws.analysisMode == AnalysisMode::Aspheric && ws.IdealConicCoef.size() > 8)
        t.coef[8] = ws.ZernikeCoef[8] - ws.IdealConicCoef[8];
    for (int k = 0; k < kZernikeSlots; ++k)
        t.skip[static_cast<std::size_t>(k)] = IsTermRemoved(ws.removeGroups, k);
    t.scale = static_cast<double>(ws.WavelengthRatio);
    const Circle& a = ws.ApertureCircle;
    const Circle& o = ws.ObstructionCircle;
    // With a zero aperture radius the obstruction stays at 0, 0, 0, which the sampler reads as no
    // obstruction.
    if (a.Radius != 0) {
        t.obstructionX = (o.CenterX - a.CenterX) / a.Radius;
        t.obstructionY = (o.CenterY - a.CenterY) / a.Radius;
        t.obstructionR = o.Radius / a.Radius;
    }
    return t;
}

WavefrontGrid SampleWavefront(const WavefrontTerms& terms, int N, Progress& progress) {
    // N+1 points per side must fit the fixed storage of kSide = 130, so N can be at most 129.
    if (N < 1 || N + 1 > WavefrontGrid::kSide)
        throw Error("wavefront grid size " + std::to_string(N) + " is outside 1 to 129");
    WavefrontGrid g;
    g.GridSize = N;
    const std::size_t side = static_cast<std::size_t>(N + 1);
    g.GridX.resize(side * side);
    g.GridY.resize(side * side);
    // With N = 4, s = 0.5 and the columns lie at -1, -0.5, 0, 0.5 and 1; the coordinates are
    // computed in float and then widened, so they carry float rounding.
    const float s = 2.0f / static_cast<float>(N);
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= N; ++j) {
            std::size_t k = static_cast<std::size_t>(i) * side + static_cast<std::size_t>(j);
            g.GridX[k] = static_cast<double>(-1.0f + static_cast<float>(j) * s);
            g.GridY[k] = static_cast<double>(-1.0f + static_cast<float>(i) * s);
        }

    // Terms that are skipped contribute nothing; fold them into zero weights once.
    const int top = std::min(terms.top, kZernikeTermCount - 1);
    double weight[kZernikeTermCount] = {};
    for (int k = 1; k <= top; ++k)
        if (!terms.skip[static_cast<std::size_t>(k)])
            weight[k] = terms.coef[static_cast<std::size_t>(k)];
    double z[kZernikeTermCount];

    ProgressScope scope(progress);
    for (int i = 0; i <= N; ++i) {
        // Progress runs from 0 at the first row to 99 at i = N; N of at least 1 rules out division
        // by zero.
        scope.setValue(99 * i / N);
        for (int j = 0; j <= N; ++j) {
            std::size_t k = static_cast<std::size_t>(i) * side + static_cast<std::size_t>(j);
            const double x = g.GridX[k], y = g.GridY[k];
            if (std::sqrt(x * x + y * y) > 1) continue;
            // A radius of 0 means no obstruction, not a hole at its centre point.
            const double dx = terms.obstructionX - x, dy = terms.obstructionY - y;
            if (terms.obstructionR > 0 && std::sqrt(dx * dx + dy * dy) <= terms.obstructionR)
                continue;
            double sum = 0;
            if (top >= 1) {
                ZernikeValues(top, x, y, z);
                for (int t = 1; t <= top; ++t) sum += weight[t] * z[t];
            }
            // values and mask use the fixed stride kSide, while GridX and GridY use N+1.
            std::size_t cell = static_cast<std::size_t>(i * WavefrontGrid::kSide + j);
            const double w = sum * terms.scale;
            // A non-finite value throws, and the partly filled grid is discarded.
            if (!std::isfinite(w)) throw NonFiniteResultError();
            g.values[cell] = w;
            g.mask[cell] = 1;
        }
    }

    g.GridPeak = -999999999.0;
    g.GridValley = 999999999.0;
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= N; ++j) {
            // When no point lies in the pupil, hasExtremes stays false and the peak and valley
            // keep their sentinel values.
            if (!g.inPupil(i, j)) continue;
            g.hasExtremes = true;
            double w = g.W(i, j);
            if (w > g.GridPeak) g.GridPeak = w;
            if (w < g.GridValley) g.GridValley = w;
        }
    g.GridPV = g.GridPeak - g.GridValley;
    // A flat wavefront gives a P-V of 0, which is replaced by 1e-9 to match the field's default.
    if (g.GridPV == 0) g.GridPV = 1e-9;
    return g;
}

WavefrontGrid ComputeWavefrontGrid(const Workspace& ws, int N, Progress& progress) {
    return SampleWavefront(WavefrontTermsOf(ws), N, progress);
}

}  // namespace dirov::core
