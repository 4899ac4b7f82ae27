/*
 * Tests the text report on a workspace analysed end to end. AnalysedWorkspace places synthetic
 * fringe points for a few Zernike terms, ticks the Tilt REMOVE box and runs core::ApplyFit. The
 * checks cover the line count, emphasis, the column layout as RenderLine lays it out, the conic
 * line that only aspheric mode prints, and ReportNumber's formatting.
 */
#include "report/text_report.h"

#include <gtest/gtest.h>

#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"

namespace dirov::report {
namespace {

core::Workspace AnalysedWorkspace(core::AnalysisMode mode) {
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    ws.ImageTitle = "mirror.bmp";
    ws.userData = {"12/12/2026", "Ann", "Bath", "8 inch f/6", "windy"};
    std::array<double, 51> coef{};
    coef[0] = 20;
    coef[3] = 2;
    coef[8] = -0.2;
    dirov::testing::PlaceFringePoints(ws, coef, 8, 0.5f, 12);
    ws.analysisMode = mode;
    ws.surfaceDiameterText = "200";
    ws.curvatureRadiusText = "2400";
    // With Tilt ticked, the tilt row in the "Waves" column reads " Removed".
    ws.removeGroups[static_cast<std::size_t>(core::RemoveGroup::Tilt)] = true;
    core::NullProgress progress;
    core::ApplyFit(ws, progress);
    return ws;
}

TEST(TextReport, LinesOfAStandardAnalysis) {
    const core::Workspace ws = AnalysedWorkspace(core::AnalysisMode::Standard);
    const std::vector<ReportLine> lines = TextReportLines(ws);
    // 42 fixed lines plus one line for each of terms 0 to 24.
    ASSERT_EQ(lines.size(), 42u + 25u);  // "Auto": terms 0 to 24
    EXPECT_EQ(lines[3].emphasis, Emphasis::Title);
    // Column 10 gives 9 spaces; the 15-character label ends at column 24, and column 30 adds 5
    // more spaces.
    EXPECT_EQ(RenderLine(lines[6]),
              std::string(9, ' ') + "File Name     :" + std::string(5, ' ') + "mirror.bmp");
    EXPECT_EQ(lines[8].emphasis, Emphasis::Heading);
    // The label at column 20 follows 19 spaces and ends at column 27, and the value at column 50
    // follows 22 more spaces.
    EXPECT_EQ(RenderLine(lines[11]),
              std::string(19, ' ') + "OPERATOR" + std::string(22, ' ') + "Ann");
    EXPECT_EQ(RenderLine(lines[21]),
              std::string(19, ' ') + "Zernike  number          " + std::string(5, ' ') + " 24 ");
    EXPECT_EQ(lines[23].items[1].text, " " + std::to_string(ws.fringes.numberOfFringes()) + " ");
    EXPECT_EQ(lines[33].items[1].text, " Removed");
    // No conic line: two empty lines between the spherical figure and the coefficients heading.
    EXPECT_EQ(lines[37].items[0].text, "Spherical   (low-order)  ");
    EXPECT_TRUE(lines[38].items.empty());
    EXPECT_TRUE(lines[39].items.empty());
    EXPECT_EQ(lines[40].items[0].text, " ZERNIKE coefficients ");
    // " 0 " at column 15 ends at column 17, and the coefficient at column 29 follows 11 spaces.
    EXPECT_EQ(RenderLine(lines[42]).substr(0, 28),
              std::string(14, ' ') + " 0 " + std::string(11, ' '));
    // The printed coefficient is the stored one divided by the waves per fringe.
    EXPECT_EQ(lines[42].items[1].text, ReportNumber(ws.ZernikeCoef[0] / 0.5));
}

TEST(TextReport, AsphericAnalysisPrintsTheBestFitConic) {
    const core::Workspace ws = AnalysedWorkspace(core::AnalysisMode::Aspheric);
    const std::vector<ReportLine> lines = TextReportLines(ws);
    // Aspheric mode adds one line, the conic fit, at index 39.
    ASSERT_EQ(lines.size(), 43u + 25u);
    EXPECT_EQ(lines[39].items[0].text, "Best Conic Constant Fit  ");
    EXPECT_EQ(lines[39].items[1].text, ws.shown.bestFitConic);
    EXPECT_FALSE(ws.shown.bestFitConic.empty());
}

TEST(TextReport, NumberItems) {
    // A non-negative number gets a leading space where a minus sign would stand, and every number
    // gets a trailing space.
    EXPECT_EQ(ReportNumber(0), " 0 ");
    EXPECT_EQ(ReportNumber(-0.25), "-0.25 ");
    EXPECT_EQ(ReportNumber(1e-8), " 1E-08 ");
    // An item whose column is already passed follows directly.
    EXPECT_EQ(RenderLine({Emphasis::None, {{1, "abcdef"}, {3, "X"}}}), "abcdefX");
}

}  // namespace
}  // namespace dirov::report
