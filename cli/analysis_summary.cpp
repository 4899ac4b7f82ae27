/*
 * Gathers the figures of one finished analysis from a workspace into an AnalysisSummary and writes
 * that summary as JSON. SummarizeAnalysis reads the results table, coefficient arrays, error
 * figures and low-order figures, and computes the fit confidence only when withFit is set.
 * WriteJson then emits the fields in a fixed key order. It writes null for an absent optional and
 * adds the aspheric, confidence and numbering-fix members only when they are present. JsonText
 * wraps WriteJson to produce a single string.
 */
#include "cli/analysis_summary.h"

#include <sstream>

#include "cli/confidence_json.h"
#include "core/aberrations.h"
#include "core/progress.h"
#include "core/workspace.h"

namespace dirov::cli {

const std::vector<std::string>& RemoveGroupOptionNames() {
    // Index k names core::RemoveGroup value k. SummarizeAnalysis and parseOptions in cli.cpp both
    // convert by position, so reordering this list changes which group an option or JSON name
    // means.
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
    // The loop is capped at kZernikeSlots so it never reads past the coefficient array. For
    // example, top 24 gives 25 entries in each coefficient list.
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
    // Only defocus is scaled by WavelengthRatio; the other low-order figures are copied exactly as
    // ComputeLowOrderFigures returns them.
    s.defocusWaves = ratio * f.defocus;  // as the main window shows it
    s.astigmatism = {f.astigmatism, f.astigmatismAngle};
    s.coma = {f.coma, f.comaAngle};
    s.sphericalWaves = f.spherical;
    for (int g = 0; g < core::kRemoveGroupCount; ++g)
        if (ws.removeGroups[static_cast<std::size_t>(g)])
            s.removed.push_back(RemoveGroupOptionNames()[static_cast<std::size_t>(g)]);
    if (s.aspheric) {
        // The loop is bounded by both top and the size of IdealConicCoef, so a shorter array gives
        // a shorter list.
        for (int t = 0; t <= top && t < static_cast<int>(ws.IdealConicCoef.size()); ++t)
            s.idealConicCoefficients.push_back(ws.IdealConicCoef[static_cast<std::size_t>(t)]);
        s.bestFitConic = ws.BestFitConic;
    }
    if (withFit) {
        // NullProgress is used because nothing here reports progress to the user.
        core::NullProgress progress;
        s.confidence = core::ComputeFitConfidence(ws, progress);
    }
    return s;
}

namespace {
void angled(JsonWriter& w, const AngledFigure& a) {
    w.beginObject();
    w.key("waves").number(a.waves);
    w.key("angle_deg").number(a.angleDeg);
    w.endObject();
}
}  // namespace

void WriteJson(JsonWriter& w, const AnalysisSummary& s, bool residuals, const std::string& file) {
    w.beginObject();
    if (!file.empty()) w.key("file").string(file);
    w.key("terms").integer(s.terms);
    w.key("fringes").integer(s.fringes);
    w.key("points").integer(s.points);
    w.key("input_wavelength_nm").number(s.inputWavelengthNm);
    w.key("output_wavelength_nm").number(s.outputWavelengthNm);
    w.key("waves_per_fringe").number(s.wavesPerFringe);
    w.key("analysis").string(s.aspheric ? "aspheric" : "standard");
    w.key("coefficients_fringes").numbers(s.coefficientsFringes);
    w.key("coefficients_waves").numbers(s.coefficientsWaves);
    w.key("rms_fit_waves");
    // The key is written first and then either the value or null, so this member appears in every
    // object.
    s.rmsFitWaves ? w.number(*s.rmsFitWaves) : w.null();
    w.key("peak_to_valley_waves").number(s.peakToValleyWaves);
    w.key("rms_waves").number(s.rmsWaves);
    w.key("strehl").number(s.strehl);
    angled(w.key("tilt"), s.tilt);
    w.key("defocus_waves").number(s.defocusWaves);
    angled(w.key("astigmatism"), s.astigmatism);
    angled(w.key("coma"), s.coma);
    w.key("spherical_waves").number(s.sphericalWaves);
    w.key("removed").beginArray(true);
    for (const std::string& r : s.removed) w.string(r);
    w.endArray();
    if (s.aspheric) {
        w.key("ideal_conic_coefficients").numbers(s.idealConicCoefficients);
        w.key("best_fit_conic");
        s.bestFitConic ? w.number(*s.bestFitConic) : w.null();
    }
    if (s.confidence) AddConfidence(w, *s.confidence, residuals);
    if (s.numberingFixes) {
        w.key("numbering_fixes").beginArray(false);
        for (const std::string& line : *s.numberingFixes) w.string(line);
        w.endArray();
    }
    w.endObject();
}

std::string JsonText(const AnalysisSummary& summary, bool residuals) {
    std::ostringstream out;
    {
        JsonWriter w(out);
        WriteJson(w, summary, residuals);
    }
    return out.str();
}

}  // namespace dirov::cli
