/*
 * Tests averaging of Zernike files into the workspace: inferring a file's term count, subtracting
 * the reference table from the average, errors that must leave the workspace as it was, and the
 * Aspheric path that recomputes the ideal surface and the best-fit conic. FileOfTerms writes its
 * files at 1 wave per fringe. The workspace's waves-per-fringe text is 0.5, so the averaged file
 * values come out halved in ZernikeCoef.
 */
#include "files/zernike_average.h"

#include <gtest/gtest.h>

#include "core/best_conic.h"
#include "core/error.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/zernike_fit.h"
#include "files/tests/temp_folder.h"
#include "files/zernike_file.h"

namespace dirov::files {
namespace {

using testing::TempFolder;

// Writes a file whose first terms hold scale * (0.1 + 0.01 t) and whose other coefficients are
// zero. For scale 1, term 1 is 0.11.
std::string FileOfTerms(const TempFolder& dir, const std::string& name, int terms, double scale) {
    std::array<double, 51> coef{};
    for (int t = 0; t < terms; ++t) coef[static_cast<std::size_t>(t)] = scale * (0.1 + 0.01 * t);
    WriteZernikeFile(dir.file(name), coef, 1.0f);
    return dir.file(name);
}

// Holds the aperture and the nonzero waves-per-fringe text that the failure cases take away one at
// a time.
core::Workspace ApertureWorkspace() {
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    ws.ApertureCircle = {400, 300, 250};
    ws.wavesPerFringeText = "0.5";
    return ws;
}

// The count is the index of the first of two consecutive zeros. A lone zero, as in {1, 0, 2, 0,
// 0}, does not end the terms. A pair at the start gives 0, and no pair at all also gives 0.
TEST(ZernikeAverage, TermCountFromTheFirstTwoZeros) {
    EXPECT_EQ(InferTermCount({1, 2, 3, 0, 0, 0}), 3);
    EXPECT_EQ(InferTermCount({1, 0, 2, 0, 0}), 3);
    EXPECT_EQ(InferTermCount({0, 0, 1}), 0);
    EXPECT_EQ(InferTermCount({1, 2, 3}), 0);
}

// Trace for term 1: the files hold 0.11 and 0.33, which average to 0.22. Times 0.5 that gives
// 0.11, less the reference 0.01 times 0.5. Term 25 lies past both files' terms 0 to 24, so only
// the halved reference remains, negated. Reference rows are term + 1. The results table shows the
// plain average, 0.2 for term 0 and 0 for term 25.
TEST(ZernikeAverage, TwoFilesOf25TermsAveragedLessTheReference) {
    TempFolder dir;
    core::Workspace ws = ApertureWorkspace();
    ws.referenceTable.setCell(2, 1, "0.01");  // term 1
    ws.referenceTable.setCell(26, 1, "0.2");  // term 25
    core::NullProgress progress;
    AverageZernikes(ws, {FileOfTerms(dir, "a.zrk", 25, 1), FileOfTerms(dir, "b.zrk", 25, 3)},
                    progress);
    EXPECT_EQ(ws.ZernikeTopIndex, 25);
    EXPECT_DOUBLE_EQ(ws.ZernikeCoef[0], 0.5 * 0.2);
    EXPECT_DOUBLE_EQ(ws.ZernikeCoef[1], 0.5 * 2 * 0.11 - 0.5 * 0.01);
    EXPECT_DOUBLE_EQ(ws.ZernikeCoef[25], -0.5 * 0.2);
    EXPECT_EQ(ws.resultsTable.cell(1, 1), "0.200000");
    EXPECT_EQ(ws.resultsTable.cell(26, 1), "0.000000");
    EXPECT_EQ(ws.WavesPerFringe, 0.5f);
    EXPECT_TRUE(ws.IdealConicCoef.empty());
    EXPECT_FALSE(ws.CoefficientsValid);             // saving still needs a fit
    EXPECT_TRUE(core::HasCurrentCoefficients(ws));  // but the plots may show the average
    EXPECT_GT(ws.PeakToValley, 0.0);
    EXPECT_EQ(ws.currentTab, core::TabIndex(core::MainTab::Zernike));
}

// Every case starts with top index 7 and coefficient 3 at 0.25, and after the error those values
// and the first results cell must be unchanged. A file of 51 nonzero records has no zero pair.
// Each file must hold 51 records, for terms 0 to 50. Coefficients above 1E+12 are refused.
TEST(ZernikeAverage, FailuresLeaveTheWorkspaceAsItWas) {
    TempFolder dir;
    const std::string a = FileOfTerms(dir, "a.zrk", 25, 1);
    const std::string b = FileOfTerms(dir, "b.zrk", 16, 1);
    const std::string bad = dir.write("bad.zrk", "0,1\r\n1,2\r\n2,x\r\n");
    const std::string shortFile = dir.write("short.zrk", "0,1\r\n1,2\r\n");
    std::string full, fiftyText;
    for (int t = 0; t < 51; ++t) full += std::to_string(t) + ",0.5\r\n";
    // This file has fifty records with terms 0 to 8 nonzero and the rest zero, so the count could
    // be inferred, but the 51st record is missing.
    for (int t = 0; t < 50; ++t) fiftyText += std::to_string(t) + (t < 9 ? ",0.5\r\n" : ",0\r\n");
    const std::string noZeros = dir.write("full.zrk", full);
    const std::string fifty = dir.write("fifty.zrk", fiftyText);
    const std::string huge = dir.write("huge.zrk", "0,1\r\n1,2\r\n2,1E+160\r\n3,0\r\n4,0\r\n");
    struct Case {
        std::vector<std::string> paths;
        bool aperture;
        std::string message;
        const char* wpf = "0.5";
    };
    const Case cases[] = {
        {{a}, true, "\"Waves/ Fringe\" must be a number other than 0.", "0"},
        {{a, b}, true, "Error: not all files have the same number of Zernike coeff.!"},
        {{a, noZeros},
         true,
         "full.zrk: the number of terms cannot be told: a fit's coefficients end "
         "with two consecutive zeros, and this file has none after its first term"},
        {{fifty}, true, "fifty.zrk, line 51: the file ends after 50 of 51 records"},
        {{a, huge},
         true,
         "huge.zrk, line 3: the coefficient of term 2 1E+160 is too large for a "
         "coefficient (at most 1E+12)"},
        {{a}, false, "Error: Missing Aperture!"},
        {{a, bad}, true, "bad.zrk, line 3: the coefficient of term 2 \"x\" is not a number"},
        {{shortFile}, true, "short.zrk, line 3: the file ends after 2 of 51 records"},
        {{a, dir.file("missing.zrk")},
         true,
         dir.file("missing.zrk") + ": cannot be opened for reading"},
    };
    for (const Case& c : cases) {
        core::Workspace ws = ApertureWorkspace();
        if (!c.aperture) ws.ApertureCircle = {};
        ws.wavesPerFringeText = c.wpf;
        ws.ZernikeTopIndex = 7;
        ws.ZernikeCoef[3] = 0.25;
        core::NullProgress progress;
        try {
            AverageZernikes(ws, c.paths, progress);
            ADD_FAILURE() << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            // The window titles only this one "File error".
            const auto* mismatch = dynamic_cast<const TermCountMismatchError*>(&e);
            EXPECT_EQ(mismatch != nullptr, c.message.starts_with("Error: not all files"));
            if (mismatch) {
                EXPECT_EQ(mismatch->files(), "b.zrk: 16 terms, a.zrk: 25");
            }
        }
        EXPECT_EQ(ws.ZernikeTopIndex, 7);
        EXPECT_EQ(ws.ZernikeCoef[3], 0.25);
        EXPECT_EQ(ws.resultsTable.cell(1, 1), "0");
    }
}

TEST(ZernikeAverage, EmptyListGivesTheNegatedReference) {
    core::Workspace ws = ApertureWorkspace();
    ws.referenceTable.setCell(1, 1, "0.4");
    core::NullProgress progress;
    AverageZernikes(ws, {}, progress);
    EXPECT_EQ(ws.ZernikeTopIndex, 0);
    EXPECT_DOUBLE_EQ(ws.ZernikeCoef[0], -0.2);
    EXPECT_EQ(ws.resultsTable.cell(1, 1), "0.000000");
}

TEST(ZernikeAverage, AsphericRecomputesTheIdealSurfaceAndBestConic) {
    // Averaging two saves of a perfect paraboloid's fit gives back its own conic.
    TempFolder dir;
    // The file stores the ideal coefficients plus 1e-3 on every term but term 8, so no term before
    // 25 is zero and the count infers as 25. It is written at 0.5 waves per fringe, and the box
    // text is also 0.5, so the averaged coefficients equal the ones written. The best conic must
    // then come back as the target -1.
    core::Workspace ws = ApertureWorkspace();
    ws.analysisMode = core::AnalysisMode::Aspheric;
    ws.surfaceDiameterText = "150";
    ws.curvatureRadiusText = "1100";
    ws.targetConicText = "-1";
    ws.WavesPerFringe = 0.5f;
    core::NullProgress progress;
    const std::vector<double> ideal = core::MdlBestConic::ComputeIdealConic(ws, progress);
    std::array<double, 51> coef{};
    for (int t = 0; t < 25; ++t)  // no zero terms, term 8 exactly the ideal one
        coef[static_cast<std::size_t>(t)] =
            ideal[static_cast<std::size_t>(t)] + (t == 8 ? 0.0 : 1e-3);
    WriteZernikeFile(dir.file("p.zrk"), coef, 0.5f);
    ws.WavesPerFringe = 1;  // the averaging stores the box's value
    AverageZernikes(ws, {dir.file("p.zrk"), dir.file("p.zrk")}, progress);
    // 49 ideal-conic coefficients are expected, and term 8 must match the one computed before the
    // averaging.
    ASSERT_EQ(ws.IdealConicCoef.size(), 49u);
    EXPECT_NEAR(ws.IdealConicCoef[8], ideal[8], 1e-12);
    ASSERT_TRUE(ws.BestFitConic.has_value());
    EXPECT_NEAR(static_cast<double>(*ws.BestFitConic), -1.0, 1e-6);
    EXPECT_EQ(ws.shown.bestFitConic, "  K =   -1.000");
}

}  // namespace
}  // namespace dirov::files
