#include "cli/confidence_json.h"

namespace dirov::cli {

namespace {

Json angledSigma(const core::FigureSpread& magnitude, const core::FigureSpread& angle) {
    return Json::object()
        .set("waves", Json::number(magnitude.sigma))
        .set("angle_deg", Json::number(angle.sigma));
}

const char* kindName(core::SuspectKind kind) {
    return kind == core::SuspectKind::Fringe ? "fringe" : "point";
}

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

void AddConfidence(Json& object, const core::FitConfidence& c) {
    Json residuals = Json::array();
    for (const core::PointResidual& r : c.residuals)
        residuals.push(Json::object()
                           .set("fringe", Json::integer(r.fringe))
                           .set("point", Json::integer(r.point))
                           .set("x", Json::number(r.x))
                           .set("y", Json::number(r.y))
                           .set("residual_waves", Json::number(r.residualWaves)));
    object.set("residuals", residuals);

    Json suspects = Json::array();
    for (const core::Suspect& s : c.suspects) {
        Json one = Json::object();
        one.set("kind", Json::string(kindName(s.kind))).set("fringe", Json::integer(s.fringe));
        one.set("point",
                s.kind == core::SuspectKind::Point ? Json::integer(s.point) : Json::null());
        one.set("offset_waves", Json::number(s.offsetWaves));
        one.set("offset_pixels",
                s.kind == core::SuspectKind::Point ? Json::number(s.offsetPixels) : Json::null());
        one.set("likely_fringe", s.likelyFringe ? Json::integer(*s.likelyFringe) : Json::null());
        one.set("reason", Json::string(s.reason));
        suspects.push(one);
    }
    object.set("suspects", suspects);

    object.set("coefficient_sigma_waves",
               c.uncertaintiesAvailable ? Json::numbers(c.coefficientSigma) : Json::null());
    if (c.uncertaintiesAvailable && c.draws > 0) {
        const core::FigureSigmas& f = c.figures;
        Json sigma = Json::object();
        sigma.set("peak_to_valley_waves", Json::number(f.peakToValley.sigma));
        sigma.set("rms_waves", Json::number(f.rms.sigma));
        sigma.set("strehl", Json::number(f.strehl.sigma));
        sigma.set("tilt", angledSigma(f.tilt, f.tiltAngle));
        sigma.set("defocus_waves", Json::number(f.defocus.sigma));
        sigma.set("astigmatism", angledSigma(f.astigmatism, f.astigmatismAngle));
        sigma.set("coma", angledSigma(f.coma, f.comaAngle));
        sigma.set("spherical_waves", Json::number(f.spherical.sigma));
        if (f.bestFitConic) sigma.set("best_fit_conic", Json::number(f.bestFitConic->sigma));
        sigma.set("draws", Json::integer(c.draws));
        object.set("sigma", sigma);
    } else {
        object.set("sigma", Json::null());
    }

    Json warnings = Json::array();
    for (const core::SamplingWarning& w : c.warnings)
        warnings.push(Json::object()
                          .set("kind", Json::string(issueName(w.issue)))
                          .set("text", Json::string(w.text)));
    object.set("warnings", warnings);
}

}  // namespace dirov::cli
