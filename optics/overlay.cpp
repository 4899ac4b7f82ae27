/*
 * Builds contour overlays of an ideal wavefront, one over the image inside the marked aperture
 * circle and one over the synthetic interferogram. Each entry point assembles Zernike terms,
 * samples them through SampleOverlayWavefront and passes the grid to Contours. Contours counts and
 * lists the fringe levels and turns the nodes of every second level into image points through a
 * placement the caller gives. OverlayToolsShown only fills in display defaults for the stored
 * controls.
 */
#include "optics/overlay.h"

#include <cmath>
#include <string>

#include "core/error.h"
#include "core/progress.h"
#include "core/workspace.h"

namespace dirov::optics {

OverlaySettings OverlayToolsShown(const OverlaySettings& stored) {
    OverlaySettings shown = stored;
    // Out-of-range stored values are shown as defaults: point size 2, density 120 and yellow. A
    // stored black colour counts as unset here.
    if (shown.OverlayPointSize < 1 || shown.OverlayPointSize > 5) shown.OverlayPointSize = 2;
    if (shown.OverlayDensity < 80) shown.OverlayDensity = 120;
    if (!shown.OverlayColor || *shown.OverlayColor == RgbColor{0, 0, 0})
        shown.OverlayColor = RgbColor{255, 255, 0};
    return shown;
}

std::size_t OverlayResult::pointCount() const {
    std::size_t count = 0;
    for (const OverlayContour& c : contours) count += c.points.size();
    return count;
}

namespace {

template <typename Place>
OverlayResult Contours(LocalWavefront wavefront, double w, Place place) {
    OverlayResult r;
    r.N = wavefront.S;
    r.wavefront = std::move(wavefront);
    if (r.wavefront.hasExtremes) {
        r.maximum = r.wavefront.peak;
        r.minimum = r.wavefront.valley;
        r.span = r.maximum - r.minimum;
    }
    // This throws for a w not above 0, or for a span that needs over 10000 levels, before any
    // contour work.
    r.n = FringeLevelCount(r.span, w);
    r.levels = FringeLevels(r.wavefront.hasExtremes ? r.maximum : 0, r.n, w);
    // With no pupil node the levels start at 0 and no contour is built.
    if (!r.wavefront.hasExtremes) return r;

    const std::vector<std::vector<GridNode>> nodes = ContourNodes(r.wavefront, r.levels, r.n);
    for (std::size_t c = 0; c < nodes.size(); ++c) {
        OverlayContour contour;
        // List c holds level 2c + 1, matching ContourNodes, where list m/2 holds level m.
        contour.level = r.levels[2 * c + 1];
        contour.points.reserve(nodes[c].size());
        for (const GridNode& node : nodes[c]) contour.points.push_back(place(node));
        r.contours.push_back(std::move(contour));
    }
    return r;
}

// Both overlays sample their ideal wavefront the same way: unscaled, in double steps, with
// the obstruction's edge counted in the pupil.
LocalWavefront SampleOverlayWavefront(core::WavefrontTerms terms, int N, core::Progress& progress) {
    // Any scale from WavefrontTermsOf is dropped, so values are the raw Zernike sum.
    terms.scale = 1;
    LocalSampling sampling;
    sampling.singlePrecisionSteps = false;
    sampling.obstructionEdgeInPupil = true;
    sampling.progressTop = 99;
    return SampleLocalWavefront(terms, N, sampling, progress);
}

}  // namespace

OverlayResult OverlayIdeal(const core::Workspace& ws, const OverlaySettings& settings,
                           core::Progress& progress) {
    const core::Circle& aperture = ws.ApertureCircle;
    if (!(aperture.Radius > 0))
        throw InputError("Mark the aperture circle before overlaying the ideal map.");
    const int N = settings.OverlayDensity;
    if (N < 1 || N > kMaxLocalGrid)
        throw Error("overlay density " + std::to_string(N) + " is outside 1 to " +
                    std::to_string(kMaxLocalGrid));
    // This is read before sampling, so a bad "Waves/ Fringe" entry fails before the sampling cost.
    const double w = ReadWavesPerFringe(ws);

    core::WavefrontTerms terms = core::WavefrontTermsOf(ws);
    // Each slot takes the ideal conic value, except tilt terms 1 and 2, which keep the measured
    // tilt, and term 3, which is measured only with OverlayPower. Skips are cleared so no term is
    // dropped.
    for (int k = 0; k < core::kZernikeSlots; ++k) {
        double c = IdealConicTerm(ws, k);
        if (k == 1 || k == 2) c = ws.ZernikeCoef[static_cast<std::size_t>(k)];
        if (k == 3) c = settings.OverlayPower ? ws.ZernikeCoef[3] : 0;
        terms.coef[static_cast<std::size_t>(k)] = c;
        terms.skip[static_cast<std::size_t>(k)] = false;
    }
    LocalWavefront wavefront = SampleOverlayWavefront(terms, N, progress);

    const double half = N / 2.0;
    // The grid spans the circle's diameter. With N 120 and radius 300, s is 5, so column 0 lands
    // at CenterX - 299 and column 120 at CenterX + 301.
    const double s = aperture.Radius / half;
    OverlayResult r = Contours(std::move(wavefront), w, [&](const GridNode& node) {
        return core::ImagePoint{aperture.CenterX + (node.q - half) * s + 1,
                                aperture.CenterY + (node.p - half) * s + 1};
    });
    r.colour =
        settings.OverlayColor.value_or(RgbColor{255, 255, 0});  // black is honoured for this run
    // A size below 1 falls back to 2; other sizes pass through as stored.
    r.penWidth = settings.OverlayPointSize >= 1 ? settings.OverlayPointSize : 2;
    return r;
}

OverlayResult OverlayIdealOnSynthetic(const core::Workspace& ws, const SyntheticOptions& options,
                                      core::Progress& progress) {
    const double w = ReadWavesPerFringe(ws);
    const bool tiltRemoved = options.remove[static_cast<std::size_t>(core::RemoveGroup::Tilt)];
    const bool powerRemoved = options.remove[static_cast<std::size_t>(core::RemoveGroup::Power)];
    const bool nulled = ws.analysisMode == core::AnalysisMode::Aspheric && options.nullTest;

    core::WavefrontTerms terms = core::WavefrontTermsOf(ws);
    for (int k = 0; k < core::kZernikeSlots; ++k) {
        const double measured = ws.ZernikeCoef[static_cast<std::size_t>(k)];
        double c = IdealConicTerm(ws, k);
        if (k == 1 || k == 2) c = tiltRemoved ? 0 : measured;
        if (k == 3) c = powerRemoved ? 0 : measured;
        // Term 8 is the measured value less the ideal conic's, instead of the ideal value itself.
        if (k == 8 && nulled) c = measured - IdealConicTerm(ws, 8);
        terms.coef[static_cast<std::size_t>(k)] = c;
        terms.skip[static_cast<std::size_t>(k)] = false;
    }
    LocalWavefront wavefront = SampleOverlayWavefront(terms, 128, progress);

    // Node (p, q) becomes point (q, p), the same cell-to-pixel rule as the interferogram raster.
    OverlayResult r = Contours(std::move(wavefront), w, [](const GridNode& node) {
        return core::ImagePoint{static_cast<double>(node.q), static_cast<double>(node.p)};
    });
    r.colour = RgbColor{220, 220, 150};
    r.penWidth = 1;
    return r;
}

}  // namespace dirov::optics
