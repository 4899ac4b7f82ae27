/*
 * Samples a weighted Zernike sum on an (S+1)-square grid with an explicit pupil mask and its
 * extremes, and derives the fringe levels that the interferograms and overlays draw.
 * FringeLevelCount turns a peak-to-valley and a fringe spacing into a count. FringeLevels lists
 * the descending half-fringe levels for that count. ContourNodes takes a sampled wavefront with
 * those levels and count and finds where every second level crosses the grid.
 */
#include "optics/local_wavefront.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "core/zernike.h"

namespace dirov::optics {

namespace {
// The largest count FringeLevelCount accepts; its error message quotes the same number, so the two
// change together.
constexpr double kMaxFringeLevels = 10000;
}

LocalWavefront SampleLocalWavefront(const core::WavefrontTerms& terms, int S,
                                    const LocalSampling& sampling, core::Progress& progress) {
    if (S < 1 || S > kMaxLocalGrid)
        throw Error("wavefront grid size " + std::to_string(S) + " is outside 1 to " +
                    std::to_string(kMaxLocalGrid));
    LocalWavefront w;
    w.S = S;
    const std::size_t side = static_cast<std::size_t>(S + 1);
    w.values.assign(side * side, 0.0);
    w.mask.assign(side * side, 0);

    // Terms without weight cost nothing, so the evaluation stops at the last weighted one.
    double weight[core::kZernikeTermCount] = {};
    // top stays 0 when nothing is weighted, so pupil nodes then hold 0 yet stay masked in. Terms
    // above kZernikeTermCount - 1 are ignored, since weight and z have only that many slots.
    int top = 0;
    for (int k = 1; k <= std::min(terms.top, core::kZernikeTermCount - 1); ++k)
        if (!terms.skip[static_cast<std::size_t>(k)] &&
            terms.coef[static_cast<std::size_t>(k)] != 0) {
            weight[k] = terms.coef[static_cast<std::size_t>(k)];
            top = k;
        }

    std::vector<double> coord(side);
    // Both forms run from -1 at k = 0 to +1 at k = S, for example -1, -0.5, 0, 0.5, 1 for S = 4.
    // The float form rounds each step in single precision.
    const float fs = 2.0f / static_cast<float>(S);
    const double ds = 1 / (S / 2.0);
    for (std::size_t k = 0; k < side; ++k)
        coord[k] = sampling.singlePrecisionSteps
                       ? static_cast<double>(-1.0f + static_cast<float>(k) * fs)
                       : static_cast<double>(k) * ds - 1;

    core::ProgressScope scope(progress);
    double z[core::kZernikeTermCount];
    for (int i = 0; i <= S; ++i) {
        // This is integer division: with progressTop 99 and S 128, row 64 reports 6336/128 = 49.
        scope.setValue(sampling.progressTop * i / S);
        const double y = coord[static_cast<std::size_t>(i)];
        for (int j = 0; j <= S; ++j) {
            const double x = coord[static_cast<std::size_t>(j)];
            if (std::sqrt(x * x + y * y) > 1) continue;
            // A radius of 0 means no obstruction, not a hole at its centre.
            if (terms.obstructionR > 0) {
                const double dx = terms.obstructionX - x, dy = terms.obstructionY - y;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (sampling.obstructionEdgeInPupil ? d < terms.obstructionR
                                                    : d <= terms.obstructionR)
                    continue;
            }
            double sum = 0;
            if (top >= 1) {
                core::ZernikeValues(top, x, y, z);
                for (int t = 1; t <= top; ++t) sum += weight[t] * z[t];
            }
            const std::size_t cell = w.index(i, j);
            w.values[cell] = sum * terms.scale;
            w.mask[cell] = 1;
            // peak and valley start at ±999999999, so the first pupil node sets both. With no
            // pupil node they keep those values and pv is 0.
            w.hasExtremes = true;
            if (w.values[cell] > w.peak) w.peak = w.values[cell];
            if (w.values[cell] < w.valley) w.valley = w.values[cell];
        }
    }
    w.pv = w.hasExtremes ? w.peak - w.valley : 0;
    return w;
}

double ReadWavesPerFringe(const core::Workspace& ws) {
    const double w = core::parseLenient(ws.wavesPerFringeText, ws.locale);
    // The negated test also rejects a NaN from an unparsable entry.
    if (!(w > 0) || !std::isfinite(w))
        throw InputError("\"Waves/ Fringe\" must be greater than 0 to draw fringes (it reads \"" +
                         ws.wavesPerFringeText + "\").");
    return w;
}

int FringeLevelCount(double pv, double w) {
    if (!(w > 0)) throw InputError("\"Waves/ Fringe\" must be greater than 0 to draw fringes.");
    // This rounds half to even under the default rounding mode: pv 0.75 with w 1 gives 2.5, so 2;
    // pv 1.25 gives 3.5, so 4.
    const double n = std::nearbyint(2 * pv / w + 1);
    // The negated test also rejects a NaN count coming from a non-finite pv.
    if (!(n <= kMaxFringeLevels))
        throw InputError(
            "\"Waves/ Fringe\" is too small for this wavefront: it would need more than 10000 "
            "fringe levels.");
    // A count below 2, as from a flat wavefront, becomes 1, so there is never less than one level.
    return n < 2 ? 1 : static_cast<int>(n);
}

std::vector<double> FringeLevels(double peak, int count, double w) {
    std::vector<double> levels(static_cast<std::size_t>(count) + 2);
    levels[0] = peak;
    // For example, peak 0.6 with count 3 and w 1 gives 0.6, 0.1, -0.4, -0.9, -1.4.
    for (std::size_t k = 1; k < levels.size(); ++k) levels[k] = levels[k - 1] - w / 2;
    return levels;
}

std::vector<std::vector<GridNode>> ContourNodes(const LocalWavefront& w,
                                                const std::vector<double>& levels, int count) {
    // There is one list per odd level up to count: count 3 gives lists for levels 1 and 3.
    std::vector<std::vector<GridNode>> contours(static_cast<std::size_t>((count + 1) / 2));
    const auto first = levels.begin();
    // Levels past count, including count + 1, are never searched.
    const auto last = levels.begin() + std::min<std::ptrdiff_t>(
                                           count + 1, static_cast<std::ptrdiff_t>(levels.size()));
    // Stopping at S - 1 keeps the right and lower neighbours inside the 0..S grid.
    for (int p = 0; p < w.S; ++p)
        for (int q = 0; q < w.S; ++q) {
            if (!w.inPupil(p, q)) continue;
            // Each tested pair spans an interval holding a, so together they span one interval.
            const double a = w.W(p, q);
            double lo = a, hi = a;
            bool paired = false;
            for (const auto& [i, j] : {std::pair{p, q + 1}, std::pair{p + 1, q}})
                if (w.inPupil(i, j)) {
                    lo = std::min(lo, w.W(i, j));
                    hi = std::max(hi, w.W(i, j));
                    paired = true;
                }
            if (!paired) continue;
            // Levels descend: those within [lo, hi] form one run.
            const auto begin =
                std::partition_point(first, last, [hi](double level) { return level > hi; });
            const auto end =
                std::partition_point(begin, last, [lo](double level) { return level >= lo; });
            // Example: a = 0.3, right neighbour 0.05, levels 0.6, 0.1, -0.4. Here begin is index 1
            // and end is index 2, so level 1 adds the node to list 0.
            std::ptrdiff_t m = begin - first;
            // Only odd levels are drawn, and list m/2 holds level m.
            if (m % 2 == 0) ++m;
            for (; m < end - first; m += 2)
                contours[static_cast<std::size_t>(m / 2)].push_back({p, q});
        }
    return contours;
}

double IdealConicTerm(const core::Workspace& ws, int k) {
    return k >= 0 && static_cast<std::size_t>(k) < ws.IdealConicCoef.size()
               ? ws.IdealConicCoef[static_cast<std::size_t>(k)]
               : 0.0;
}

}  // namespace dirov::optics
