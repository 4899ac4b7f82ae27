// The short "Confidence" section printed after the text report.
#include <cstddef>

#include "core/confidence.h"

namespace dirov::core {

namespace {

// Suspect points beyond this many are summed up in one line.
constexpr std::size_t kListedPoints = 10;

}  // namespace

// Builds the section in a fixed order: a header, the fit summary, then either the figure spreads
// or the largest coefficient sigma, then suspects, and warnings last.
std::vector<std::string> ConfidenceSectionLines(const FitConfidence& c,
                                                const NumberLocale& locale) {
    auto fx = [&locale](double v, int d) { return formatFixed(v, d, locale); };
    // pm prints a spread as its value and its sigma, both at the same d decimals and in the
    // caller's locale.
    auto pm = [&](const FigureSpread& s, int d) {
        return fx(s.value, d) + " +/- " + fx(s.sigma, d);
    };
    std::vector<std::string> lines;
    lines.emplace_back("Confidence");
    lines.push_back(" " + std::to_string(c.pointCount) + " points, " + std::to_string(c.termCount) +
                    " terms; residuals: RMS " + fx(c.rmsFitError, 3) +
                    " waves; points scatter by " + fx(c.robustSigma, 3) + " waves (" +
                    fx(c.robustSigmaPixels, 1) + " px)");

    // The figure spreads need coefficient samples, so draws must be positive; with no draws but
    // per-coefficient sigmas, only the largest sigma is reported.
    if (c.uncertaintiesAvailable && c.draws > 0) {
        const FigureSigmas& f = c.figures;
        const std::string waves = " waves";
        const std::string at = " waves at ";
        const std::string degree = " degree";
        lines.push_back(" P-V " + pm(f.peakToValley, 3) + waves);
        lines.push_back(" RMS " + pm(f.rms, 3) + waves);
        lines.push_back(" Strehl " + pm(f.strehl, 3));
        lines.push_back(" Tilt " + pm(f.tilt, 3) + at + pm(f.tiltAngle, 2) + degree);
        lines.push_back(" Defocus " + pm(f.defocus, 3) + waves);
        lines.push_back(" Astigmatism " + pm(f.astigmatism, 3) + at + pm(f.astigmatismAngle, 2) +
                        degree);
        lines.push_back(" Coma " + pm(f.coma, 3) + at + pm(f.comaAngle, 2) + degree);
        lines.push_back(" Spherical " + pm(f.spherical, 3) + waves);
        if (f.bestFitConic) lines.push_back(" Best-fit conic K " + pm(*f.bestFitConic, 3));
        lines.push_back(" (1 sigma from " + std::to_string(c.draws) + " coefficient samples)");
    } else if (c.uncertaintiesAvailable && !c.coefficientSigma.empty()) {
        std::size_t worst = 0;
        // Strict > keeps the lowest index on ties: sigmas {0.01, 0.03, 0.03} report term 1.
        for (std::size_t i = 1; i < c.coefficientSigma.size(); ++i)
            if (c.coefficientSigma[i] > c.coefficientSigma[worst]) worst = i;
        lines.push_back(" Largest coefficient sigma " + fx(c.coefficientSigma[worst], 4) +
                        " waves (term " + std::to_string(worst) + ")");
    }

    std::size_t points = 0;
    for (const Suspect& s : c.suspects) {
        // Because of &&, only Point suspects are counted; other kinds are always listed. With 13
        // point suspects, the 11th to 13th are skipped here.
        if (s.kind == SuspectKind::Point && ++points > kListedPoints) continue;
        // The fix text is shown only when the fix carries moves.
        lines.push_back(" Suspect: " + s.reason +
                        (s.fix.moves.empty() ? "" : "; fix: " + s.fix.text));
    }
    // For the 13-point example, this adds "3 more points".
    if (points > kListedPoints)
        lines.push_back(" Suspect: " + std::to_string(points - kListedPoints) +
                        " more points beyond the threshold");
    // This note depends on the whole list being empty, not on how many suspects were printed.
    if (c.suspects.empty()) lines.emplace_back(" No suspect fringes or points.");
    for (const SamplingWarning& w : c.warnings) lines.push_back(" Warning: " + w.text);
    return lines;
}

}  // namespace dirov::core
