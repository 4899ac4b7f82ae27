/*
 * Judges how far to trust the last fit without touching it. A sample of the fit's points, Zernike
 * values and coefficients is reused when every input it was built from still matches bit for bit;
 * otherwise it is gathered again from the current points. Suspect finding and uncertainty
 * estimation then run side by side on that one sample, and sampling warnings are added. Everything
 * needs a valid term count and, for the full judgement, coefficients from a completed fit.
 */
#include "core/confidence.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "core/error.h"
#include "core/fit_covariance.h"
#include "core/number_checks.h"
#include "core/parallel.h"
#include "core/workspace.h"
#include "core/zernike.h"

namespace dirov::core {

namespace {

// Turns a fringe index into the number the user sees: index 0 is shown as "1".
std::string shown(int fringe) { return std::to_string(fringe + 1); }

}  // namespace

namespace {

// Bit for bit: a sign of zero would already change the values computed from it.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

int checkedTop(const Workspace& ws) {
    const int top = ws.ZernikeTopIndex;
    // ZernikeTopIndex is the highest term index, so the term count is top + 1; anything outside
    // 0..kZernikeTermCount-1 throws before any array is sized from it.
    if (top < 0 || top > kZernikeTermCount - 1)
        throw InputError("The fit has no valid number of Zernike terms.");
    return top;
}

}  // namespace

FitSample FitSampleOf(const Workspace& ws, std::vector<FitPoint> points, std::vector<double> z,
                      std::vector<double> normalMatrix) {
    FitSample s;
    s.terms = checkedTop(ws) + 1;
    s.wavesPerFringe = ws.WavesPerFringe;
    s.locale = ws.locale;
    s.apertureCenterX = ws.ApertureCircle.CenterX;
    s.apertureCenterY = ws.ApertureCircle.CenterY;
    s.apertureRadiusPx = ws.ApertureCircle.Radius;
    s.points = std::move(points);
    const std::size_t N = static_cast<std::size_t>(s.terms);
    // The caller's Zernike values are reused only when they are exactly points × terms long (for
    // example 100 points × 36 terms = 3600 values); any other size, including empty, is recomputed
    // row by row.
    if (z.size() == s.points.size() * N) {
        s.z = std::move(z);
    } else {
        s.z.resize(s.points.size() * N);
        for (std::size_t k = 0; k < s.points.size(); ++k)
            ZernikeValues(s.terms - 1, s.points[k].x, s.points[k].y, s.z.data() + k * N);
    }
    // A normal matrix of any other size is dropped, leaving it empty: the "not at hand" case, in
    // which the uncertainties sum their own.
    if (normalMatrix.size() == N * N) s.normalMatrix = std::move(normalMatrix);
    s.coef.assign(ws.ZernikeCoef.begin(), ws.ZernikeCoef.begin() + static_cast<std::ptrdiff_t>(N));
    return s;
}

FitSample GatherFitSample(const Workspace& ws) {
    // Checked before CollectFitPoints, so a bad term count throws before any points are read.
    checkedTop(ws);
    return FitSampleOf(ws, CollectFitPoints(ws, ws.WavesPerFringe), {}, {});
}

namespace {

// True when CollectFitPoints(ws, ws.WavesPerFringe) would give exactly `kept`: the points are
// compared as they are read, so a sample that still holds costs no copy of them.
bool samePoints(const Workspace& ws, const std::vector<FitPoint>& kept) {
    // A different count rejects the sample at once, without reading any point.
    if (static_cast<std::size_t>(ws.fringes.totalPoints()) != kept.size()) return false;
    const Circle& a = ws.ApertureCircle;
    std::size_t k = 0;
    for (int f = 0; f <= kMaxFringeIndex; ++f) {
        // The level is formed in float and then widened, so the bitwise comparison with the kept
        // target sees the same value.
        const float target = static_cast<float>(f) * ws.WavesPerFringe;
        const int count = ws.fringes.FringePointCount(f);
        for (int p = 1; p <= count; ++p, ++k) {
            const FitPoint& q = kept[k];
            if (q.fringe != f || q.point != p || !same(q.target, static_cast<double>(target)) ||
                !same(q.x, (ws.fringes.FringePointX(f, p) - a.CenterX) / a.Radius) ||
                !same(q.y, (ws.fringes.FringePointY(f, p) - a.CenterY) / a.Radius))
                return false;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<const FitSample> CurrentFitSample(const Workspace& ws) {
    const int top = checkedTop(ws);
    // With no kept sample, control falls through to a fresh gather.
    if (const std::shared_ptr<const FitSample>& kept = ws.fitSample) {
        const std::size_t N = static_cast<std::size_t>(top + 1);
        const NumberLocale& l = ws.locale;
        // The aperture and the count are those the kept points were collected with; the
        // obstruction may have changed since, and gathering refuses some.
        if (kept->terms == top + 1 && kept->wavesPerFringe == ws.WavesPerFringe &&
            kept->locale.decimalPoint == l.decimalPoint &&
            kept->locale.groupSeparator == l.groupSeparator &&
            kept->locale.minusSign == l.minusSign &&
            same(kept->apertureCenterX, ws.ApertureCircle.CenterX) &&
            same(kept->apertureCenterY, ws.ApertureCircle.CenterY) &&
            same(kept->apertureRadiusPx, ws.ApertureCircle.Radius) && kept->coef.size() == N &&
            std::equal(kept->coef.begin(), kept->coef.end(), ws.ZernikeCoef.begin(), same) &&
            CirclesProblem(ws.ApertureCircle, ws.ObstructionCircle).empty() &&
            samePoints(ws, kept->points))
            return kept;
    }
    // On any mismatch the sample is gathered without values or normal matrix: FitSampleOf computes
    // the Zernike values, and EstimateUncertainties sums G itself.
    return std::make_shared<const FitSample>(
        FitSampleOf(ws, CollectFitPoints(ws, ws.WavesPerFringe), {}, {}));
}

std::vector<SamplingWarning> CheckSampling(const FitSample& s, const ConfidenceOptions& options) {
    std::vector<SamplingWarning> warnings;
    const int M = static_cast<int>(s.points.size());
    // With the default 5 points per term, 36 terms need 180 points.
    const int needed = options.pointsPerTerm * s.terms;
    if (M < needed)
        warnings.push_back({SamplingIssue::TooFewPoints,
                            "Only " + std::to_string(M) + " points for " + std::to_string(s.terms) +
                                " terms: at least " + std::to_string(needed) + " (" +
                                std::to_string(options.pointsPerTerm) +
                                " per term) are needed for a trustworthy fit."});

    // Four sides of the pupil as the image shows it (y down): right, lower, left, upper.
    static const char* sideNames[4] = {"right", "lower", "left", "upper"};
    bool reached[4] = {false, false, false, false};
    for (const FitPoint& p : s.points) {
        // Points inside edgeRadius are skipped; squared radii are compared, so no square root is
        // taken.
        if (p.x * p.x + p.y * p.y <= options.edgeRadius * options.edgeRadius) continue;
        // The larger coordinate picks the side, and ties go to right or left: (0.95, -0.1) is
        // right (0), (0.1, -0.95) is upper (3).
        const int sector = std::abs(p.x) >= std::abs(p.y) ? (p.x >= 0 ? 0 : 2) : (p.y >= 0 ? 1 : 3);
        reached[sector] = true;
    }
    std::vector<std::string> gaps;
    for (int k = 0; k < 4; ++k)
        if (!reached[k]) gaps.emplace_back(sideNames[k]);
    // With no points at all, every side would be listed; the edge warning is then left out, and
    // TooFewPoints already reports the lack.
    if (!gaps.empty() && M > 0) {
        std::string list;
        for (std::size_t k = 0; k < gaps.size(); ++k)
            list += (k == 0 ? "" : k + 1 == gaps.size() ? " and " : ", ") + gaps[k];
        const std::string percent = formatShortest(100 * options.edgeRadius, s.locale);
        warnings.push_back(
            {SamplingIssue::EdgeGap, "No point beyond " + percent + " % of the radius on the " +
                                         list + (gaps.size() == 1 ? " side" : " sides") +
                                         ": the edge of the pupil is not sampled there."});
    }

    std::vector<int> sparse;
    int count = 0;
    // Runs one step past the end so that the last fringe's run is closed too. The points come in
    // fringe order, so each run is one fringe, and an empty sample adds nothing.
    for (std::size_t k = 0; k <= s.points.size(); ++k) {
        if (k > 0 && (k == s.points.size() || s.points[k].fringe != s.points[k - 1].fringe)) {
            // The run that just ended belongs to point k-1: for fringes 0, 0, 1 with 3 per fringe,
            // fringes "1, 2" are reported.
            if (count < options.pointsPerFringe) sparse.push_back(s.points[k - 1].fringe);
            count = 0;
        }
        ++count;
    }
    if (!sparse.empty()) {
        std::string list;
        for (std::size_t k = 0; k < sparse.size(); ++k)
            list += (k == 0 ? "" : ", ") + shown(sparse[k]);
        const std::string fewer =
            "fewer than " + std::to_string(options.pointsPerFringe) + " points";
        warnings.push_back({SamplingIssue::SparseFringe,
                            sparse.size() == 1 ? "Fringe " + list + " has " + fewer + "."
                                               : "Fringes " + list + " have " + fewer + " each."});
    }
    return warnings;
}

FitConfidence ComputeFitConfidence(const Workspace& ws, Progress& progress,
                                   const ConfidenceOptions& options) {
    if (!ws.CoefficientsValid)
        throw InputError("There is no fit to judge yet: press \"APPLY\" first.");
    const std::shared_ptr<const FitSample> shared = CurrentFitSample(ws);
    const FitSample& sample = *shared;
    if (sample.points.empty()) throw InputError("There are no fringe points to judge the fit by.");
    // The suspects and the uncertainties need only the sample: they run side by side. The
    // uncertainties stay on this thread, which reports the progress.
    ResidualAnalysis res;
    Uncertainties u;
    // An exception from the uncertainties is kept rather than thrown inside RunTogether; it is
    // rethrown later only when it matters.
    std::exception_ptr uncertaintiesError;
    RunTogether(
        [&] {
            try {
                u = EstimateUncertainties(ws, sample, progress, options);
            } catch (...) {
                uncertaintiesError = std::current_exception();
            }
        },
        [&] { res = FindSuspects(sample, options); });

    FitConfidence c;
    c.pointCount = static_cast<int>(sample.points.size());
    c.termCount = sample.terms;
    c.rmsFitError = res.rmsFitError;
    c.residualSigma = res.residualSigma;
    c.robustSigma = res.robustSigma;
    c.robustSigmaPixels = res.robustSigmaPixels;
    c.residuals = std::move(res.residuals);
    c.suspects = std::move(res.suspects);
    // Warnings come in a fixed order: sampling, then points outside the pupil, then Undetermined.
    c.warnings = CheckSampling(sample, options);
    if (std::string outside = PointsOutsidePupilWarning(ws); !outside.empty())
        c.warnings.push_back({SamplingIssue::OutsidePupil, std::move(outside)});
    // Where the points do not determine every term, no uncertainty is given, nor its failure.
    if (res.determined) {
        // The uncertainties' failure is raised only when the points determine every term;
        // otherwise it is dropped along with the uncertainties.
        if (uncertaintiesError) std::rethrow_exception(uncertaintiesError);
        c.uncertaintiesAvailable = u.available;
        c.coefficientSigma = std::move(u.coefficientSigma);
        c.draws = u.draws;
        c.figures = u.figures;
    }
    // This also covers a determined fit whose uncertainties still came back unavailable, such as
    // when their Cholesky factor fails or when M <= n.
    if (!c.uncertaintiesAvailable)
        c.warnings.push_back({SamplingIssue::Undetermined,
                              "The points do not determine every term (too few, or badly spread): "
                              "no uncertainties can be given."});
    return c;
}

}  // namespace dirov::core
