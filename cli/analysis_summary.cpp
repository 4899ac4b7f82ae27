#include "cli/analysis_summary.h"

#include "cli/confidence_json.h"
#include "core/aberrations.h"
#include "core/progress.h"
#include "core/workspace.h"

namespace dirov::cli {

const std::vector<std::string>& RemoveGroupOptionNames() {
    static const std::vector<std::string> names = {"tilt",      "power",         "astigmatism",
                                                   "coma",      "spherical",     "high-astigmatism",
                                                   "high-coma", "high-spherical"};
    return names;
}

AnalysisSummary SummarizeAnalysis(const core::Workspace& ws, bool withFit) {
    AnalysisSummary s;
    const int top = ws.ZernikeTopIndex;
    s.terms = top + 1;
    s.fringes = ws.fringes.numberOfFringes();
    s.points = ws.fringes.totalPoints();
    s.inputWavelengthNm = core::parseLenient(ws.inputWavelengthText, ws.locale);
    s.outputWavelengthNm = core::parseLenient(ws.outputWavelengthText, ws.locale);
    s.wavesPerFringe = ws.WavesPerFringe;
    s.aspheric = ws.analysisMode == core::AnalysisMode::Aspheric;
    for (int t = 0; t <= top && t < core::kZernikeSlots; ++t) {
        s.coefficientsFringes.push_back(
            t + 1 < ws.resultsTable.rows()
                ? core::parseLenient(ws.resultsTable.cell(t + 1, 1), ws.locale)
                : 0.0);
        s.coefficientsWaves.push_back(ws.ZernikeCoef[static_cast<std::size_t>(t)]);
    }
    if (withFit) s.rmsFitWaves = ws.RmsFitError;
    s.peakToValleyWaves = ws.PeakToValley;
    s.rmsWaves = ws.RmsError;
    s.strehl = ws.StrehlRatio;
    const core::LowOrderFigures f = core::ComputeLowOrderFigures(ws);
    const double ratio = static_cast<double>(ws.WavelengthRatio);
    s.tilt = {f.tilt, f.tiltAngle};
    s.defocusWaves = ratio * f.defocus;  // as the main window shows it
    s.astigmatism = {f.astigmatism, f.astigmatismAngle};
    s.coma = {f.coma, f.comaAngle};
    s.sphericalWaves = f.spherical;
    for (int g = 0; g < core::kRemoveGroupCount; ++g)
        if (ws.removeGroups[static_cast<std::size_t>(g)])
            s.removed.push_back(RemoveGroupOptionNames()[static_cast<std::size_t>(g)]);
    if (s.aspheric) {
        for (int t = 0; t <= top && t < static_cast<int>(ws.IdealConicCoef.size()); ++t)
            s.idealConicCoefficients.push_back(ws.IdealConicCoef[static_cast<std::size_t>(t)]);
        s.bestFitConic = ws.BestFitConic;
    }
    if (withFit) {
        core::NullProgress progress;
        s.confidence = core::ComputeFitConfidence(ws, progress);
    }
    return s;
}

namespace {
Json angled(const AngledFigure& a) {
    return Json::object()
        .set("waves", Json::number(a.waves))
        .set("angle_deg", Json::number(a.angleDeg));
}
}  // namespace

Json ToJson(const AnalysisSummary& s) {
    Json j = Json::object();
    j.set("terms", Json::integer(s.terms));
    j.set("fringes", Json::integer(s.fringes));
    j.set("points", Json::integer(s.points));
    j.set("input_wavelength_nm", Json::number(s.inputWavelengthNm));
    j.set("output_wavelength_nm", Json::number(s.outputWavelengthNm));
    j.set("waves_per_fringe", Json::number(s.wavesPerFringe));
    j.set("analysis", Json::string(s.aspheric ? "aspheric" : "standard"));
    j.set("coefficients_fringes", Json::numbers(s.coefficientsFringes));
    j.set("coefficients_waves", Json::numbers(s.coefficientsWaves));
    j.set("rms_fit_waves", s.rmsFitWaves ? Json::number(*s.rmsFitWaves) : Json::null());
    j.set("peak_to_valley_waves", Json::number(s.peakToValleyWaves));
    j.set("rms_waves", Json::number(s.rmsWaves));
    j.set("strehl", Json::number(s.strehl));
    j.set("tilt", angled(s.tilt));
    j.set("defocus_waves", Json::number(s.defocusWaves));
    j.set("astigmatism", angled(s.astigmatism));
    j.set("coma", angled(s.coma));
    j.set("spherical_waves", Json::number(s.sphericalWaves));
    Json removed = Json::array();
    for (const std::string& r : s.removed) removed.push(Json::string(r));
    j.set("removed", removed);
    if (s.aspheric) {
        j.set("ideal_conic_coefficients", Json::numbers(s.idealConicCoefficients));
        j.set("best_fit_conic", s.bestFitConic ? Json::number(*s.bestFitConic) : Json::null());
    }
    if (s.confidence) AddConfidence(j, *s.confidence);
    return j;
}

}  // namespace dirov::cli
