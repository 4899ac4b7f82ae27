/*
 * Tests BuildReportFigures and ReportGridSize on workspaces whose analysis results are set by
 * hand. The cases cover both report units, a refused wavelength, REMOVE boxes ticked after the
 * analysis, when conic figures appear, the all-empty result without current coefficients, and the
 * fallback grid size.
 */
#include "report/report_figures.h"

#include <gtest/gtest.h>

#include "core/workspace.h"

namespace dirov::report {
namespace {

using R = core::FigureRow;

// The stored results of an analysis, set directly: the page only formats what is stored.
core::Workspace Analysed() {
    // A plain locale fixes the separators, so the expected texts are the same on every machine.
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    ws.ZernikeTopIndex = 24;
    ws.CoefficientsValid = true;
    ws.outputWavelengthText = "632.8";
    // 0.125 and 0.03125 are 1/8 and 1/32 of a wave, which gives the "(1/8.0 waves)" and "(1/32.0
    // waves)" texts.
    ws.PeakToValley = 0.125;
    ws.RmsError = 0.03125;
    ws.StrehlRatio = 0.9625;
    ws.TiltMagnitude = "0.100     45  (degree)";
    ws.DefocusMagnitude = "0.200";
    ws.AstigmatismMagnitude = "0.300     10.00  (degree)";
    ws.ComaMagnitude = "0.400     20.00  (degree)";
    ws.SphericalMagnitude = "0.500";
    return ws;
}

TEST(ReportFigures, PeakToValleyRmsAndStrehlInTheReportUnit) {
    struct Case {
        core::ReportUnit unit;
        double pv;
        const char* wavelength;
        const char* pvText;
        const char* rmsText;
        const char* strehlText;
    };
    // Worked: 0.125 * 632.8 = 79.1 nm and 0.03125 * 632.8 = 19.775, shown as 19.8; Strehl 0.9625
    // to three places is 0.963.
    const Case cases[] = {
        {core::ReportUnit::Waves, 0.125, "632.8", "0.125     (1/8.0 waves)",
         "0.031     (1/32.0 waves)", "0.963"},
        // A zero figure has no fraction of a wave.
        {core::ReportUnit::Waves, 0, "632.8", "0.000", "0.031     (1/32.0 waves)", "0.963"},
        {core::ReportUnit::Nanometers, 0.125, "632.8", "79.1  nm.", "19.8  nm.", "0.963"},
        // The box is read and checked as the analysis reads it.
        {core::ReportUnit::Nanometers, 0.125, "1,000", "0.1  nm.", "0.0  nm.", "0.963"},
        {core::ReportUnit::Nanometers, 0.125, "-550", "(check the \"Output\" wavelength)",
         "(check the \"Output\" wavelength)", "0.963"},
    };
    // Each case starts from a fresh Analysed workspace, so one case's settings never carry into
    // the next.
    for (const Case& c : cases) {
        core::Workspace ws = Analysed();
        ws.preferences.reportUnit = c.unit;
        ws.PeakToValley = c.pv;
        ws.outputWavelengthText = c.wavelength;
        const ReportFigures f = BuildReportFigures(ws);
        EXPECT_TRUE(f.analysed);
        EXPECT_EQ(f.rows[R::PeakToValley], c.pvText) << c.pvText;
        EXPECT_EQ(f.rows[R::Rms], c.rmsText) << c.pvText;
        EXPECT_EQ(f.rows[R::Strehl], c.strehlText) << c.pvText;
        // The low-order figures keep the text the analysis stored, whatever the unit now.
        EXPECT_EQ(f.rows[R::Tilt], ws.TiltMagnitude);
    }
}

// Power blanks the Defocus row and LowComa the Coma row; the other rows and peak to valley keep
// their texts.
TEST(ReportFigures, ABoxTickedNowRemovesItsRowOnly) {
    core::Workspace ws = Analysed();
    ws.removeGroups[static_cast<std::size_t>(core::RemoveGroup::Power)] = true;
    ws.removeGroups[static_cast<std::size_t>(core::RemoveGroup::LowComa)] = true;
    // High-order spherical has no row of its own.
    ws.removeGroups[static_cast<std::size_t>(core::RemoveGroup::HighSpherical)] = true;
    const ReportFigures f = BuildReportFigures(ws);
    EXPECT_EQ(f.rows[R::Tilt], ws.TiltMagnitude);
    EXPECT_EQ(f.rows[R::Defocus], " Removed");
    EXPECT_EQ(f.rows[R::Astigmatism], ws.AstigmatismMagnitude);
    EXPECT_EQ(f.rows[R::Coma], " Removed");
    EXPECT_EQ(f.rows[R::Spherical], ws.SphericalMagnitude);
    EXPECT_EQ(f.rows[R::PeakToValley], "0.125     (1/8.0 waves)");
}

TEST(ReportFigures, ConicFiguresForAResultOfAsphericAnalysisOnly) {
    core::Workspace ws = Analysed();
    ws.surfaceDiameterText = "200";
    ws.curvatureRadiusText = "2400";
    ws.targetConicText = "-1";
    ws.BestFitConic = -0.9876f;  // left by an earlier aspheric fit
    // The default analysis mode gives no conic figures, even though a best fit is stored.
    EXPECT_FALSE(BuildReportFigures(ws).aspheric.has_value());
    // The option switched to aspheric after a standard fit lends the result no conic.
    ws.analysisMode = core::AnalysisMode::Aspheric;
    EXPECT_FALSE(BuildReportFigures(ws).aspheric.has_value());

    // A non-empty IdealConicCoef together with aspheric mode is what lets the figures through.
    ws.IdealConicCoef.assign(37, 0.1);  // what an aspheric fit keeps
    std::optional<AsphericFigures> a = BuildReportFigures(ws).aspheric;
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->surfaceDiameter, "200");
    EXPECT_EQ(a->curvatureRadius, "2400");
    EXPECT_EQ(a->targetConic, "-1");
    // -0.9876 is rounded to three places as -0.988.
    EXPECT_EQ(a->bestFitConic, "  K =   -0.988");

    // Without a best fit, the aspheric figures are still given, with an empty best-fit text.
    ws.BestFitConic.reset();
    a = BuildReportFigures(ws).aspheric;
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->bestFitConic, "");
}

// Two ways of losing current coefficients: a top index of 0, and re-initialising for a new image.
TEST(ReportFigures, WithoutCoefficientsOfTheCurrentImageEveryTextIsEmpty) {
    core::Workspace before = Analysed();
    before.ZernikeTopIndex = 0;
    core::Workspace another = Analysed();  // a new image keeps the old figures, not valid
    core::InitializeCellsandPoints(another);
    // Aspheric mode, a kept conic and every REMOVE box are set, yet all the texts stay empty,
    // because the build returns before reading any of them.
    for (core::Workspace* ws : {&before, &another}) {
        ws->analysisMode = core::AnalysisMode::Aspheric;
        ws->IdealConicCoef.assign(37, 0.1);
        ws->removeGroups.fill(true);
        const ReportFigures f = BuildReportFigures(*ws);
        EXPECT_FALSE(f.analysed);
        for (R row : core::kFigureRows) EXPECT_EQ(f.rows[row], "") << static_cast<int>(row);
        EXPECT_FALSE(f.aspheric.has_value());
    }
}

TEST(ReportFigures, GridSizeIsAnAnalysisSizeOrElse32) {
    // Only 32, 64 and 128 pass through; 0, 16, 100 and 256 all fall back to 32.
    const std::pair<int, int> cases[] = {{32, 32}, {64, 64},  {128, 128}, {0, 32},
                                         {16, 32}, {100, 32}, {256, 32}};
    for (const auto& [analysis, report] : cases) {
        core::Workspace ws;
        ws.GridSize = analysis;
        EXPECT_EQ(ReportGridSize(ws), report) << analysis;
    }
}

}  // namespace
}  // namespace dirov::report
