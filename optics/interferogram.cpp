/*
 * Builds synthetic and ideal interferograms. A set of terms is sampled on a square grid: either
 * the measured Zernike coefficients with the chosen removals, or the ideal conic terms. FringesOf
 * derives the fringe levels from the wavefront's peak-to-valley and the waves per fringe, and
 * FringePattern places each pupil value in a band of those levels. Render paints each pupil pixel
 * from that phase and leaves every other pixel white. The ideal picture also gathers the contour
 * nodes of every level into its skeleton.
 */
#include "optics/interferogram.h"

#include <algorithm>

#include "core/progress.h"
#include "core/workspace.h"

namespace dirov::optics {

FringePattern::FringePattern(const std::vector<double>& levels, int count, double w)
    : m_halfWave(w / 2) {
    // Keeps the levels up to the even count plus two, then adds one more half wave below: count 3
    // keeps four levels and count 4 keeps six. levels must hold that many entries and be in
    // descending order for partition_point.
    const std::size_t lastEven = static_cast<std::size_t>(count - count % 2);
    m_tops.assign(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(lastEven + 2));
    m_tops.push_back(m_tops.back() - m_halfWave);
}

FringePhase FringePattern::phaseOf(double value) const {
    const auto it = std::partition_point(m_tops.begin(), m_tops.end(),
                                         [value](double top) { return top > value; });
    if (it == m_tops.begin()) return {true, 0};  // the peak itself: bright
    if (it == m_tops.end()) return {true, 1};    // below every band (not reached in practice)
    // it is the first top at or below value, so value lies between m_tops[band] and the top after
    // it. Example: tops 10, 9, 8 with a half wave of 1 and value 8.5 give band 1, which is odd and
    // so not descending, with t = (9 - 8.5)/1 = 0.5.
    const std::size_t band = static_cast<std::size_t>(it - m_tops.begin()) - 1;
    return {band % 2 == 0, (m_tops[band] - value) / m_halfWave};
}

namespace {

// Measured coefficients at unit scale; the removed groups are marked as skipped rather than
// zeroed.
core::WavefrontTerms SyntheticTerms(const core::Workspace& ws, const SyntheticOptions& options) {
    core::WavefrontTerms t = core::WavefrontTermsOf(ws);  // for the obstruction
    t.coef = ws.ZernikeCoef;
    if (ws.analysisMode == core::AnalysisMode::Aspheric && options.nullTest)
        t.coef[8] = ws.ZernikeCoef[8] - IdealConicTerm(ws, 8);
    for (int k = 0; k < core::kZernikeSlots; ++k)
        t.skip[static_cast<std::size_t>(k)] = core::IsTermRemoved(options.remove, k);
    t.scale = 1;
    return t;
}

// Ideal conic terms for every slot with two exceptions: slots 1 and 2 keep the measured value
// while tilt is not removed, and slot 3 is forced to 0. No slot is skipped.
core::WavefrontTerms IdealTerms(const core::Workspace& ws, const SyntheticOptions& options) {
    core::WavefrontTerms t = core::WavefrontTermsOf(ws);
    const bool tiltRemoved = options.remove[static_cast<std::size_t>(core::RemoveGroup::Tilt)];
    for (int k = 0; k < core::kZernikeSlots; ++k) {
        double c = IdealConicTerm(ws, k);
        if ((k == 1 || k == 2) && !tiltRemoved) c = ws.ZernikeCoef[static_cast<std::size_t>(k)];
        if (k == 3) c = 0;
        t.coef[static_cast<std::size_t>(k)] = c;
        t.skip[static_cast<std::size_t>(k)] = false;
    }
    t.scale = 1;
    return t;
}

// Levels and pattern of a wavefront; the "Waves/ Fringe" value is checked before anything.
InterferogramResult FringesOf(LocalWavefront wavefront, double w) {
    InterferogramResult r;
    r.wavesPerFringe = w;
    r.wavefront = std::move(wavefront);
    r.count = FringeLevelCount(r.wavefront.pv, w);
    // The levels start from the peak only when the wavefront found its extremes; otherwise they
    // start from 0.
    r.FringeLevels = FringeLevels(r.wavefront.hasExtremes ? r.wavefront.peak : 0, r.count, w);
    return r;
}

template <typename Shade>
RgbRaster Render(const LocalWavefront& wavefront, Shade shade) {
    RgbRaster raster;
    raster.width = raster.height = wavefront.S;
    raster.pixels.assign(
        static_cast<std::size_t>(wavefront.S) * static_cast<std::size_t>(wavefront.S),
        RgbColor{255, 255, 255});
    // The point at row i, column j lands at index i*S + j.
    for (int i = 0; i < wavefront.S; ++i)
        for (int j = 0; j < wavefront.S; ++j)
            if (wavefront.inPupil(i, j))
                raster.pixels[static_cast<std::size_t>(i * wavefront.S + j)] =
                    shade(wavefront.W(i, j));
    return raster;
}

}  // namespace

LocalWavefront SyntheticWavefront(const core::Workspace& ws, const SyntheticOptions& options,
                                  core::Progress& progress) {
    const int S = options.ArtGridSize;
    // Only these three sizes are accepted, and the check comes before any sampling; the ideal
    // wavefront always uses 128.
    if (S != 64 && S != 128 && S != 256)
        throw Error("synthetic interferogram grid size " + std::to_string(S) +
                    " is not 64, 128 or 256");
    return SampleLocalWavefront(SyntheticTerms(ws, options), S, LocalSampling{}, progress);
}

LocalWavefront IdealWavefront(const core::Workspace& ws, const SyntheticOptions& options,
                              core::Progress& progress) {
    return SampleLocalWavefront(IdealTerms(ws, options), 128, LocalSampling{}, progress);
}

InterferogramResult UpdateSyntheticInterferogram(const core::Workspace& ws,
                                                 const SyntheticOptions& options,
                                                 core::Progress& progress) {
    const double w = ReadWavesPerFringe(ws);
    InterferogramResult r = FringesOf(SyntheticWavefront(ws, options, progress), w);
    const FringePattern pattern(r.FringeLevels, r.count, w);
    const RgbColor base = options.drawingColor;
    r.picture = Render(r.wavefront, [&](double value) {
        const FringePhase f = pattern.phaseOf(value);
        const auto component = [&](int c) {
            // Descending bands fade from the drawing colour towards black as t grows, and the
            // other bands rise from black. Example: base 200 at t = 0.25 gives 150 in a descending
            // band and 50 otherwise.
            return ColourComponent(f.descending ? c - c * f.t : c * f.t);
        };
        return RgbColor{component(base.r), component(base.g), component(base.b)};
    });
    return r;
}

InterferogramResult UpdateIdealInterferogram(const core::Workspace& ws,
                                             const SyntheticOptions& options,
                                             core::Progress& progress) {
    const double w = ReadWavesPerFringe(ws);
    InterferogramResult r = FringesOf(IdealWavefront(ws, options, progress), w);
    const FringePattern pattern(r.FringeLevels, r.count, w);
    r.picture = Render(r.wavefront, [&](double value) {
        const FringePhase f = pattern.phaseOf(value);
        // The grey level is clamped before it is inverted, so t = 0.4 gives 102, or 153 in a
        // descending band.
        const double v = std::clamp(255 * f.t, 0.0, 255.0);
        const int g = ColourComponent(f.descending ? 255 - v : v);
        return RgbColor{g, g, g};
    });
    // The nodes of all levels are appended, in level order, into one list.
    for (const std::vector<GridNode>& level : ContourNodes(r.wavefront, r.FringeLevels, r.count))
        r.skeleton.insert(r.skeleton.end(), level.begin(), level.end());
    return r;
}

}  // namespace dirov::optics
