/*
 * Tests the Workspace model and its free functions. It checks the start-up texts and tables, what
 * InitializeCellsandPoints resets and keeps, the strict boundary rule of IsInsideAperture, and the
 * mapping from term-count choices to top indices. It also checks FringeTables counting and bounds,
 * which terms each remove group covers, and the rule that decides whether coefficients are current
 * and when RequireCurrentCoefficients refuses.
 */
#include "core/workspace.h"

#include <gtest/gtest.h>

#include "core/error.h"

using namespace dirov::core;

// In the results table, row 0 is the header and row r holds term r-1, so row 49 is labelled "48".
// At start-up the reference table holds "0" only up to row 36.
TEST(Workspace, StartUpDefaults) {
    Workspace ws;
    EXPECT_EQ(ws.inputWavelengthText, "632.8");
    EXPECT_EQ(ws.wavesPerFringeText, "0.5");
    EXPECT_EQ(ws.zernikeNumberChoice, "Auto");
    EXPECT_EQ(ws.targetConicText, "-1");
    EXPECT_FALSE(ws.ImageLoaded);
    EXPECT_FALSE(ws.CoefficientsValid);
    EXPECT_EQ(ws.resultsTable.cell(0, 1), " Coefficient");
    EXPECT_EQ(ws.resultsTable.cell(37, 2), "  ");
    EXPECT_EQ(ws.resultsTable.cell(49, 0), "48");
    EXPECT_EQ(ws.resultsTable.cell(49, 2), "");
    EXPECT_EQ(ws.referenceTable.cell(0, 1), "    Coefficient");
    EXPECT_EQ(ws.referenceTable.cell(36, 1), "0");
    EXPECT_EQ(ws.referenceTable.cell(37, 1), "");
    EXPECT_EQ(ws.preferences.crossSize, 3);
    EXPECT_EQ(ws.preferences.activeFringeColor, (RgbColor{0, 200, 255}));
}

// Every field below is set away from its default, so that the checks afterwards show which ones
// the reset touches.
TEST(Workspace, InitializeCellsandPointsResetsTheMarkingOnly) {
    Workspace ws;
    ws.inputWavelengthText = "543.5";
    ws.wavesPerFringeText = "1";
    ws.ZernikeCoef[3] = 0.25;
    ws.ApertureCircle = {10, 20, 30};
    ws.ObstructionCircle = {10, 20, 3};
    ws.fringes.setFringePointCount(5, 2);
    ws.fringes.FringePointX(5, 2) = 11;
    ws.referenceTable.setCell(40, 1, "0.3");
    ws.resultsTable.setCell(2, 1, "1.000000");
    ws.analysisMode = AnalysisMode::Aspheric;
    ws.surfaceDiameterText = "200";
    ws.userData[2] = "me";
    ws.CoefficientsValid = true;
    ws.activeFringe = 7;

    InitializeCellsandPoints(ws);

    for (int row = 1; row < 50; ++row) EXPECT_EQ(ws.resultsTable.cell(row, 1), "0");
    // After the reset, reference rows 1..50 all read "0", which goes beyond the 36 rows filled at
    // start-up.
    for (int row = 1; row < 51; ++row) EXPECT_EQ(ws.referenceTable.cell(row, 1), "0");
    EXPECT_EQ(ws.fringes.totalPoints(), 0);
    EXPECT_EQ(ws.fringes.FringePointX(5, 2), 0);
    EXPECT_EQ(ws.ApertureCircle, Circle{});
    EXPECT_EQ(ws.ObstructionCircle, Circle{});
    EXPECT_EQ(ws.analysisMode, AnalysisMode::Standard);
    EXPECT_EQ(ws.surfaceDiameterText, "0");
    EXPECT_EQ(ws.userData[2], "");
    // The reset marks an image as loaded. It also makes earlier coefficients stale by clearing
    // CoefficientsValid.
    EXPECT_TRUE(ws.ImageLoaded);
    EXPECT_FALSE(ws.CoefficientsValid);
    EXPECT_FALSE(ws.fringeTracingFrameEnabled);
    // Untouched: wavelengths, waves per fringe, coefficients, the active fringe.
    EXPECT_EQ(ws.inputWavelengthText, "543.5");
    EXPECT_EQ(ws.wavesPerFringeText, "1");
    EXPECT_EQ(ws.ZernikeCoef[3], 0.25);
    EXPECT_EQ(ws.activeFringe, 7);
}

// Both boundaries are strict. A point at exactly the aperture radius (150, 100) is outside, and a
// point at exactly the obstruction radius (10, 0) is also outside.
TEST(Workspace, IsInsideApertureIsStrict) {
    Workspace ws;
    ws.ApertureCircle = {100, 100, 50};
    struct Case {
        double x, y;
        bool inside;
    };
    // No obstruction (radius 0 at (0, 0)): only its centre is excluded.
    for (Case c : {Case{100, 100, true}, {150, 100, false}, {149.9, 100, true}, {100, 151, false}})
        EXPECT_EQ(IsInsideAperture(ws, c.x, c.y), c.inside) << c.x << "," << c.y;
    // The default obstruction is a zero-radius circle at (0, 0). An aperture centred on the origin
    // therefore loses its own centre point.
    ws.ApertureCircle = {0, 0, 50};
    EXPECT_FALSE(IsInsideAperture(ws, 0, 0));
    EXPECT_TRUE(IsInsideAperture(ws, 0.001, 0));
    ws.ObstructionCircle = {0, 0, 10};
    EXPECT_FALSE(IsInsideAperture(ws, 10, 0));
    EXPECT_TRUE(IsInsideAperture(ws, 10.01, 0));
}

// Each choice names a term count and returns the top index, which is one less. "Auto" gives the
// same as "25".
TEST(Workspace, ZernikeNumberChoices) {
    EXPECT_EQ(ZernikeTopIndexFromChoice("Auto"), 24);
    EXPECT_EQ(ZernikeTopIndexFromChoice("25"), 24);
    EXPECT_EQ(ZernikeTopIndexFromChoice("37"), 36);
    EXPECT_EQ(ZernikeTopIndexFromChoice("9"), 8);
}

// Fringe 4 is given zero points, so it is not counted. That leaves 2 fringes and 3 + 5 = 8 points.
TEST(Workspace, DerivedCountsSkipEmptyFringes) {
    FringeTables t;
    t.setFringePointCount(0, 3);
    t.setFringePointCount(4, 0);
    t.setFringePointCount(9, 5);
    EXPECT_EQ(t.numberOfFringes(), 2);
    EXPECT_EQ(t.totalPoints(), 8);
}

// Fringe index 100 and point index 400 are the largest accepted. Anything beyond these, or a
// negative fringe, throws Error. This applies to the accessors as well as to the count setter.
TEST(Workspace, FringeIndicesAreRangeChecked) {
    FringeTables t;
    EXPECT_THROW(t.setFringePointCount(101, 1), dirov::Error);
    EXPECT_THROW(t.setFringePointCount(-1, 1), dirov::Error);
    EXPECT_THROW(t.setFringePointCount(3, 401), dirov::Error);
    EXPECT_THROW(t.FringePointX(3, 401), dirov::Error);
    EXPECT_NO_THROW(t.FringePointY(100, 400) = 1);
}

// Piston, term 0, is never removed, even with every group set. Under the Tilt group, term 2 is
// removed and term 3 is kept.
TEST(Workspace, RemoveGroupsCoverTheHighOrderTerms) {
    std::array<bool, kRemoveGroupCount> all{};
    all.fill(true);
    for (int t = 1; t <= 36; ++t) EXPECT_TRUE(IsTermRemoved(all, t)) << t;
    EXPECT_FALSE(IsTermRemoved(all, 0));
    std::array<bool, kRemoveGroupCount> tiltOnly{};
    tiltOnly[static_cast<int>(RemoveGroup::Tilt)] = true;
    EXPECT_TRUE(IsTermRemoved(tiltOnly, 2));
    EXPECT_FALSE(IsTermRemoved(tiltOnly, 3));
}

// Coefficients are current when they are fitted or averaged and the top index is non-zero. A top
// index of 0 counts as no terms at all, even if both flags are set. After InitializeCellsandPoints
// the top index survives but the result is no longer current, and RequireCurrentCoefficients
// refuses with an InputError that asks for APPLY.
TEST(Workspace, CoefficientsAreCurrentAfterAFitOrAnAverageUntilTheNextImage) {
    struct Case {
        bool fitted, averaged;
        int top;
        bool current;
    };
    const Case cases[] = {{false, false, 24, false},
                          {true, false, 24, true},
                          {false, true, 8, true},
                          {true, true, 0, false}};  // no terms at all
    for (const Case& c : cases) {
        Workspace ws;
        ws.CoefficientsValid = c.fitted;
        ws.CoefficientsAveraged = c.averaged;
        ws.ZernikeTopIndex = c.top;
        EXPECT_EQ(HasCurrentCoefficients(ws), c.current) << c.fitted << c.averaged << c.top;
        if (c.current) {
            EXPECT_NO_THROW(RequireCurrentCoefficients(ws));
            InitializeCellsandPoints(ws);  // another image: the old result stays but is stale
            EXPECT_EQ(ws.ZernikeTopIndex, c.top);
        }
        EXPECT_FALSE(HasCurrentCoefficients(ws));
        try {
            RequireCurrentCoefficients(ws);
            ADD_FAILURE() << "no refusal";
        } catch (const dirov::InputError& e) {
            EXPECT_NE(std::string(e.what()).find("press \"APPLY\" first"), std::string::npos);
        }
    }
}
