#include "report/report_figures.h"

#include <utility>

#include "core/best_conic.h"
#include "core/number_checks.h"
#include "core/number_format.h"

namespace dirov::report {

namespace {

// "0.125     (1/8.0 waves)": the figure and the fraction of a wave it is.
std::string WavesFigure(double v, const core::NumberLocale& locale) {
    std::string s = core::formatFixed(v, 3, locale);
    if (v > 0) s += "     (1/" + core::formatFixed(1.0 / v, 1, locale) + " waves)";
    return s;
}

}  // namespace

ReportFigures BuildReportFigures(const core::Workspace& ws) {
    ReportFigures out;
    out.analysed = core::HasCurrentCoefficients(ws);
    if (!out.analysed) return out;
    const core::NumberLocale& locale = ws.locale;
    using R = core::FigureRow;
    core::FigureTexts& rows = out.rows;
    if (ws.preferences.reportUnit == core::ReportUnit::Nanometers) {
        // The box is read and checked as the analysis reads it; a wavelength the analysis
        // would refuse gives no figure in nanometres.
        const double nm = core::parseLenient(ws.outputWavelengthText, locale);
        if (core::WavelengthProblem(nm).empty()) {
            rows[R::PeakToValley] = core::formatFixed(ws.PeakToValley * nm, 1, locale) + "  nm.";
            rows[R::Rms] = core::formatFixed(ws.RmsError * nm, 1, locale) + "  nm.";
        } else {
            rows[R::PeakToValley] = rows[R::Rms] = "(check the \"Output\" wavelength)";
        }
    } else {
        rows[R::PeakToValley] = WavesFigure(ws.PeakToValley, locale);
        rows[R::Rms] = WavesFigure(ws.RmsError, locale);
    }
    // A ratio has no unit: it reads the same whichever unit the lengths are in.
    rows[R::Strehl] = core::formatFixed(ws.StrehlRatio, 3, locale);
    const std::pair<R, const std::string*> magnitudes[] = {
        {R::Tilt, &ws.TiltMagnitude},
        {R::Defocus, &ws.DefocusMagnitude},
        {R::Astigmatism, &ws.AstigmatismMagnitude},
        {R::Coma, &ws.ComaMagnitude},
        {R::Spherical, &ws.SphericalMagnitude}};
    for (const auto& [row, text] : magnitudes)
        rows[row] = core::IsFigureRemoved(ws.removeGroups, row) ? " Removed" : *text;

    // Only a result fitted in aspheric analysis holds a conic: the option switched since, or an
    // earlier aspheric fit, must not lend one to this result.
    if (ws.analysisMode == core::AnalysisMode::Aspheric && !ws.IdealConicCoef.empty())
        out.aspheric = AsphericFigures{
            ws.surfaceDiameterText, ws.curvatureRadiusText, ws.targetConicText,
            ws.BestFitConic ? core::MdlBestConic::BestFitConicText(*ws.BestFitConic, locale)
                            : std::string()};
    return out;
}

int ReportGridSize(const core::Workspace& ws) {
    return ws.GridSize == 32 || ws.GridSize == 64 || ws.GridSize == 128 ? ws.GridSize : 32;
}

}  // namespace dirov::report
