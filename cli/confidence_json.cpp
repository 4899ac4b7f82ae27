/*
 * Turns a fit's confidence data into JSON members written into an object the caller already has
 * open. AddConfidence writes, in order, residuals (only when asked for), suspects,
 * coefficient_sigma_waves, sigma and warnings, and the helpers turn enum values into fixed names.
 * A value that is not available is written as null, so its key is still there. Only best_fit_conic
 * and the residuals array are left out altogether.
 */
#include "cli/confidence_json.h"

namespace dirov::cli {

namespace {

// Writes one object holding the spread of a figure and of its angle. The caller has already
// written the key, so the object becomes that key's value.
void angledSigma(JsonWriter& w, const core::FigureSpread& magnitude,
                 const core::FigureSpread& angle) {
    w.beginObject();
    w.key("waves").number(magnitude.sigma);
    w.key("angle_deg").number(angle.sigma);
    w.endObject();
}

// Returns "other" for a value outside the listed cases, so an unexpected enum value still gives
// valid JSON.
const char* kindName(core::SuspectKind kind) {
    switch (kind) {
        case core::SuspectKind::Fringe:
            return "fringe";
        case core::SuspectKind::Point:
            return "point";
        case core::SuspectKind::Step:
            return "step";
        case core::SuspectKind::Swap:
            return "swap";
        case core::SuspectKind::TwoFringes:
            return "two-fringes";
    }
    return "other";
}

// Works like kindName: each listed issue has a fixed hyphenated name, and anything else becomes
// "other".
const char* issueName(core::SamplingIssue issue) {
    switch (issue) {
        case core::SamplingIssue::TooFewPoints:
            return "too-few-points";
        case core::SamplingIssue::EdgeGap:
            return "edge-gap";
        case core::SamplingIssue::SparseFringe:
            return "sparse-fringe";
        case core::SamplingIssue::Undetermined:
            return "undetermined";
        case core::SamplingIssue::OutsidePupil:
            return "outside-pupil";
    }
    return "other";
}

}  // namespace

void AddConfidence(JsonWriter& w, const core::FitConfidence& c, bool residuals) {
    if (residuals) {
        w.key("residuals").beginArray(false);
        for (const core::PointResidual& r : c.residuals) {
            w.beginObject();
            w.key("fringe").integer(r.fringe);
            w.key("point").integer(r.point);
            w.key("x").number(r.x);
            w.key("y").number(r.y);
            w.key("residual_waves").number(r.residualWaves);
            w.endObject();
        }
        w.endArray();
    }

    w.key("suspects").beginArray(false);
    for (const core::Suspect& s : c.suspects) {
        // Only point suspects have a point index and a pixel offset. Other kinds write null there,
        // so every suspect object has the same keys.
        const bool point = s.kind == core::SuspectKind::Point;
        w.beginObject();
        w.key("kind").string(kindName(s.kind));
        w.key("fringe").integer(s.fringe);
        w.key("point");
        // The conditional is used only for its effect on the writer. Exactly one value is written
        // for the key just before it.
        point ? w.integer(s.point) : w.null();
        w.key("offset_waves").number(s.offsetWaves);
        w.key("offset_pixels");
        point ? w.number(s.offsetPixels) : w.null();
        w.key("likely_fringe");
        // likelyFringe is optional. When it is empty the key gets null, not a made-up fringe.
        s.likelyFringe ? w.integer(*s.likelyFringe) : w.null();
        w.key("reason").string(s.reason);
        w.key("last_fringe").integer(s.lastFringe);
        w.key("fix");
        // The fix text is written only when the fix has moves. A fix with no moves becomes null
        // even if it has text.
        s.fix.moves.empty() ? w.null() : w.string(s.fix.text);
        w.endObject();
    }
    w.endArray();

    w.key("coefficient_sigma_waves");
    // Without uncertainties the whole coefficient sigma list is null, not an empty array.
    c.uncertaintiesAvailable ? w.numbers(c.coefficientSigma) : w.null();
    w.key("sigma");
    // The sigma object needs both uncertainties and at least one draw. With zero draws there are
    // no spreads to report, so sigma is null.
    if (c.uncertaintiesAvailable && c.draws > 0) {
        const core::FigureSigmas& f = c.figures;
        w.beginObject();
        w.key("peak_to_valley_waves").number(f.peakToValley.sigma);
        w.key("rms_waves").number(f.rms.sigma);
        w.key("strehl").number(f.strehl.sigma);
        angledSigma(w.key("tilt"), f.tilt, f.tiltAngle);
        w.key("defocus_waves").number(f.defocus.sigma);
        angledSigma(w.key("astigmatism"), f.astigmatism, f.astigmatismAngle);
        angledSigma(w.key("coma"), f.coma, f.comaAngle);
        w.key("spherical_waves").number(f.spherical.sigma);
        // This is the one sigma member that is omitted rather than nulled: it appears only when
        // the fit produced a best-fit conic spread.
        if (f.bestFitConic) w.key("best_fit_conic").number(f.bestFitConic->sigma);
        w.key("draws").integer(c.draws);
        w.endObject();
    } else {
        w.null();
    }

    // Each sampling warning is written as a kind name plus its text. An empty warning list gives
    // an empty array.
    w.key("warnings").beginArray(false);
    for (const core::SamplingWarning& warning : c.warnings) {
        w.beginObject();
        w.key("kind").string(issueName(warning.issue));
        w.key("text").string(warning.text);
        w.endObject();
    }
    w.endArray();
}

}  // namespace dirov::cli
