/*
 * Checks the reference-table operations on a workspace fitted in SetUp. Points are placed for a
 * wavefront with terms 3, 4 and 8 at 0.5 waves per fringe, with top index 8, and CmdApply fits it.
 * The tests then reapply the reference, copy result cells, clear the table, and check which cells
 * and keys the editor accepts.
 */
#include "core/reference_table.h"

#include <gtest/gtest.h>

#include "core/progress.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"
#include "core/testing/synthetic.h"

namespace dirov::core {
namespace {

class ReferenceTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the plain locale, the table texts read back with parseLenient's default locale.
        ws.locale = NumberLocale::plain();
        coef[3] = 0.8;
        coef[4] = -0.3;
        coef[8] = 0.25;
        ws.ApertureCircle = {400, 300, 250};
        testing::PlaceFringePoints(ws, coef, 8, 0.5f, 24);
        ws.zernikeNumberChoice = "9";
        CmdApply(ws, progress);
    }
    Workspace ws;
    std::array<double, 51> coef{};
    NullProgress progress;
};

TEST_F(ReferenceTableTest, ReapplyWithZeroReferenceMatchesTheFitToTableRounding) {
    const auto fitted = ws.ZernikeCoef;
    ReapplyReference(ws, progress);
    // The tolerance is half a unit in the sixth decimal of the table's fringe values, times 0.5
    // waves per fringe.
    for (int t = 0; t <= 8; ++t) EXPECT_NEAR(ws.ZernikeCoef[t], fitted[t], 5e-7 * 0.5 + 1e-12) << t;
}

TEST_F(ReferenceTableTest, ReapplySubtractsTheReferenceAndNeverStoresZero) {
    // Table rows are term + 1, because row 0 holds the heading.
    ws.referenceTable.setCell(4 + 1, 1, ws.resultsTable.cell(4 + 1, 1));  // reference = fitted
    ws.referenceTable.setCell(3 + 1, 1, "1");
    ws.wavesPerFringeText = "-1";  // absolute value is taken
    ReapplyReference(ws, progress);
    EXPECT_EQ(ws.WavesPerFringe, 1.0f);
    // The reference equals the fit, so the difference is exactly zero, and 1e-8 is stored in its
    // place.
    EXPECT_EQ(ws.ZernikeCoef[4], 1e-8);
    EXPECT_NEAR(ws.ZernikeCoef[3], parseLenient(ws.resultsTable.cell(4, 1)) - 1.0, 1e-12);
    EXPECT_NE(ws.shown.waves[0], "");
}

TEST_F(ReferenceTableTest, ReapplyThatFailsLeavesTheWorkspaceAsItWas) {
    // A negative grid size makes the figure computation throw partway through the reapply.
    ws.GridSize = -5;
    const Workspace before = ws;
    EXPECT_THROW(ReapplyReference(ws, progress), dirov::Error);
    EXPECT_EQ(ws.ZernikeCoef, before.ZernikeCoef);
    EXPECT_EQ(ws.shown, before.shown);
}

TEST_F(ReferenceTableTest, CopyTakesTheResultsCellOrZeroAndIgnoresTheHeading) {
    CopyCoefficientToReference(ws, 4);
    EXPECT_EQ(ws.referenceTable.cell(4, 1), ws.resultsTable.cell(4, 1));
    ws.resultsTable.setCell(20, 1, "");
    ws.referenceTable.setCell(20, 1, "7");
    CopyCoefficientToReference(ws, 20);
    // An empty results cell copies as "0" and overwrites the earlier "7".
    EXPECT_EQ(ws.referenceTable.cell(20, 1), "0");
    const TextGrid before = ws.referenceTable;
    CopyCoefficientToReference(ws, 0);
    // Rows 0 and 50 leave the table as it was.
    CopyCoefficientToReference(ws, 50);
    EXPECT_EQ(ws.referenceTable, before);
}

TEST(ReferenceTable, ClearWritesZeroIntoEveryDataRow) {
    Workspace ws;
    ws.referenceTable.setCell(3, 1, "1.5");
    ClearReferenceTable(ws);
    for (int row = 1; row <= 50; ++row) EXPECT_EQ(ws.referenceTable.cell(row, 1), "0") << row;
    EXPECT_EQ(ws.referenceTable.cell(0, 1), "    Coefficient");
}

TEST(ReferenceTable, EditableCellsFollowTheTopTerm) {
    Workspace ws;
    // Before any analysis the top term becomes 24, and rows up to two past it, so up to 26, can be
    // edited.
    EXPECT_TRUE(BeginReferenceEdit(ws, 26, 1));  // no analysis yet: the "Auto" rows
    EXPECT_EQ(ws.ZernikeTopIndex, 24);
    EXPECT_FALSE(BeginReferenceEdit(ws, 27, 1));
    EXPECT_FALSE(BeginReferenceEdit(ws, 3, 0));
    EXPECT_FALSE(BeginReferenceEdit(ws, 0, 1));
    ws.ZernikeTopIndex = 36;
    EXPECT_TRUE(BeginReferenceEdit(ws, 38, 1));
    ws.ZernikeTopIndex = 49;
    EXPECT_TRUE(BeginReferenceEdit(ws, 50, 1));
    EXPECT_FALSE(BeginReferenceEdit(ws, 51, 1));
}

TEST(ReferenceTable, EntryBoxKeys) {
    for (char c : std::string("-./0123456789\b")) EXPECT_TRUE(AcceptsReferenceKey(c)) << int(c);
    for (char c : std::string("aE+, \r\n\x1b:")) EXPECT_FALSE(AcceptsReferenceKey(c)) << int(c);
}

}  // namespace
}  // namespace dirov::core
