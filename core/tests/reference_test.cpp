/*
 * Checks the reference functions. ReapplyReference turns the results texts minus the reference
 * texts into coefficients, using the absolute waves per fringe. It stores 1e-8 in place of an
 * exact zero and changes nothing when it throws. Also checked are copying and clearing reference
 * cells, SetReferenceFromRecords, and a ReferenceCellEditor session: begin, keyPress, setText,
 * then commit or drop.
 */
#include "core/reference.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"

namespace dirov::core {
namespace {

// Builds a fitted workspace from a wavefront with piston 20 and terms 2, 3 and 5, at 0.5 waves per
// fringe, top index 8 and 16 spokes.
Workspace FittedWorkspace() {
    Workspace ws;
    ws.locale = NumberLocale::plain();
    InitializeCellsandPoints(ws);
    ws.zernikeNumberChoice = "9";
    std::array<double, 51> coef{};
    coef[0] = 20;
    coef[2] = -1.5;
    coef[3] = 2.5;
    coef[5] = 0.4;
    testing::PlaceFringePoints(ws, coef, 8, 0.5f, 16);
    NullProgress progress;
    ApplyFit(ws, progress);
    return ws;
}

TEST(ReapplyReference, ReappliesTheReferenceFromTheTableTexts) {
    Workspace ws = FittedWorkspace();
    const Workspace fitted = ws;
    ws.referenceTable.setCell(3, 1, "0.5");                       // term 2
    ws.referenceTable.setCell(5, 1, ws.resultsTable.cell(5, 1));  // term 4: equal to the fit
    NullProgress progress;
    ReapplyReference(ws, progress);
    for (int t = 0; t <= 8; ++t) {
        const double fittedFringes = parseLenient(fitted.resultsTable.cell(t + 1, 1));
        // Expected value = (fitted fringes - reference) * 0.5. For example, a fitted 1.0 against
        // the reference 0.5 gives 0.25 waves.
        double expected = fittedFringes * 0.5 - 0.5 * (t == 2 ? 0.5 : t == 4 ? fittedFringes : 0.0);
        // Term 4's reference equals its fit, so it lands exactly on zero and becomes 1e-8.
        if (expected == 0) expected = 1e-8;
        EXPECT_DOUBLE_EQ(ws.ZernikeCoef[static_cast<std::size_t>(t)], expected) << t;
        // Terms with no reference differ from the fit only by the table's rounding.
        if (t != 2 && t != 4) {
            EXPECT_NEAR(ws.ZernikeCoef[static_cast<std::size_t>(t)],
                        fitted.ZernikeCoef[static_cast<std::size_t>(t)], 5e-7);
        }
    }
    EXPECT_NE(ws.shown.waves[FigureRow::Tilt],
              fitted.shown.waves[FigureRow::Tilt]);  // the tilt figure was recomputed
}

TEST(ReapplyReference, TakesTheAbsoluteWavesPerFringe) {
    Workspace ws = FittedWorkspace();
    ws.wavesPerFringeText = "-1";
    NullProgress progress;
    ReapplyReference(ws, progress);
    EXPECT_EQ(ws.WavesPerFringe, 1.0f);
    // With waves per fringe taken as 1, the coefficient equals the fringe value in the table.
    EXPECT_DOUBLE_EQ(ws.ZernikeCoef[3], parseLenient(ws.resultsTable.cell(4, 1)));
}

TEST(ReapplyReference, ThatFailsLeavesTheWorkspaceAsItWas) {
    Workspace ws = FittedWorkspace();
    ws.referenceTable.setCell(3, 1, "0.5");
    ws.GridSize = -5;  // the figures cannot be computed
    const Workspace before = ws;
    NullProgress progress;
    EXPECT_THROW(ReapplyReference(ws, progress), dirov::Error);
    // The coefficients, figures and waves per fringe all match the copy taken before the call.
    EXPECT_EQ(ws.ZernikeCoef, before.ZernikeCoef);
    EXPECT_EQ(ws.shown, before.shown);
    EXPECT_EQ(ws.WavesPerFringe, before.WavesPerFringe);
}

// With no fit, the results cells count as zero, so only the reference remains. Row 4 holds term 3:
// 0.3 negated and halved gives -0.15.
TEST(ReapplyReference, WithoutAFitGivesTheNegatedReference) {
    Workspace ws;
    ws.locale = NumberLocale::plain();
    InitializeCellsandPoints(ws);
    ws.ApertureCircle = {400, 300, 250};
    ws.ZernikeTopIndex = 8;
    ws.referenceTable.setCell(4, 1, "0.3");
    NullProgress progress;
    ReapplyReference(ws, progress);
    EXPECT_DOUBLE_EQ(ws.ZernikeCoef[3], -0.15);
    // Term 0 works out to zero and so is stored as 1e-8.
    EXPECT_EQ(ws.ZernikeCoef[0], 1e-8);
}

TEST(CopyCoefficientToReference, CopiesTheSelectedRowOrNothing) {
    Workspace ws;
    ws.resultsTable.setCell(3, 1, "0.123456");
    ws.resultsTable.setCell(4, 1, "");
    const TextGrid before = ws.referenceTable;
    // Row 0 (the heading) and row 99 return false and leave the table untouched.
    EXPECT_FALSE(CopyCoefficientToReference(ws, 0));
    EXPECT_FALSE(CopyCoefficientToReference(ws, 99));
    EXPECT_EQ(ws.referenceTable, before);
    EXPECT_TRUE(CopyCoefficientToReference(ws, 3));
    EXPECT_TRUE(CopyCoefficientToReference(ws, 4));
    EXPECT_EQ(ws.referenceTable.cell(3, 1), "0.123456");
    // An empty results cell is copied as "0".
    EXPECT_EQ(ws.referenceTable.cell(4, 1), "0");
    ClearReference(ws);
    for (int row = 1; row <= 50; ++row) EXPECT_EQ(ws.referenceTable.cell(row, 1), "0");
    EXPECT_EQ(ws.referenceTable.cell(0, 1), "    Coefficient");  // the heading stays
}

TEST(ReferenceCellEditor, OffersOnlyTheCoefficientCellsUpToTwoPastTheTopTerm) {
    Workspace ws;
    ReferenceCellEditor editor;
    // Only column 1 is editable, from row 1 up to two rows past the top term.
    EXPECT_TRUE(editor.begin(ws, 26, 1));  // no analysis yet: the top term becomes 24
    EXPECT_EQ(ws.ZernikeTopIndex, 24);
    EXPECT_FALSE(editor.begin(ws, 27, 1));
    EXPECT_FALSE(editor.begin(ws, 5, 0));
    EXPECT_FALSE(editor.begin(ws, 0, 1));
    ws.ZernikeTopIndex = 36;
    EXPECT_TRUE(editor.begin(ws, 38, 1));
    ws.ZernikeTopIndex = 49;  // the last data row, never a row past the table
    EXPECT_TRUE(editor.begin(ws, 50, 1));
    EXPECT_FALSE(editor.begin(ws, 51, 1));
}

TEST(ReferenceCellEditor, TakesBackspaceAndTheCodes45To57Only) {
    Workspace ws;
    ReferenceCellEditor editor;
    // Codes 45 to 57 are '-', '.', '/' and the digits; 8 is backspace. Each key gets a fresh begin
    // so that no text builds up between checks.
    for (char c : std::string("-./0123456789\b")) {
        ASSERT_TRUE(editor.begin(ws, 2, 1));
        EXPECT_TRUE(editor.keyPress(ws, c)) << int{c};
    }
    for (char c : std::string("aE+, \r\n\x1b:")) {
        ASSERT_TRUE(editor.begin(ws, 2, 1));
        EXPECT_FALSE(editor.keyPress(ws, c)) << int{c};
    }
}

TEST(ReferenceCellEditor, FollowsTheBoxWhenItChangesOtherwise) {
    Workspace ws;
    ws.referenceTable.setCell(2, 1, "0.25");
    ReferenceCellEditor editor;
    ASSERT_TRUE(editor.begin(ws, 2, 1));
    // setText takes the box's own text. The next keyPress writes the text from before that key
    // into the cell, so the cell becomes "0.5".
    editor.setText("0.5");  // the user deleted a character in the middle
    EXPECT_TRUE(editor.keyPress(ws, '1'));
    EXPECT_EQ(ws.referenceTable.cell(2, 1), "0.5");
    editor.setText("10.51");  // the box put the key where the caret was
    // commit writes the editor's whole current text into the cell.
    editor.commit(ws);
    EXPECT_EQ(ws.referenceTable.cell(2, 1), "10.51");
    // Once the edit has been committed, setText is ignored.
    editor.setText("7");  // no edit in progress: ignored
    EXPECT_EQ(editor.text(), "10.51");
}

TEST(ReferenceCellEditor, KeysCommitAndDrop) {
    Workspace ws;
    ws.referenceTable.setCell(2, 1, "0");
    ReferenceCellEditor editor;
    ASSERT_TRUE(editor.begin(ws, 2, 1));
    EXPECT_EQ(editor.text(), "0");
    EXPECT_FALSE(editor.keyPress(ws, 'a'));
    // Enter (13) is refused and leaves the text as it was.
    EXPECT_FALSE(editor.keyPress(ws, 13));  // Enter
    EXPECT_EQ(editor.text(), "0");
    for (int key : {'1', '.', '5'}) EXPECT_TRUE(editor.keyPress(ws, key));
    EXPECT_EQ(editor.text(), "1.5");
    // The cell lags one key behind the editor until commit.
    EXPECT_EQ(ws.referenceTable.cell(2, 1), "1.");  // the text before the last key
    editor.commit(ws);
    EXPECT_FALSE(editor.editing());
    EXPECT_EQ(ws.referenceTable.cell(2, 1), "1.5");

    ASSERT_TRUE(editor.begin(ws, 2, 1));
    // The keys run "-", "-2", "-" (after backspace), then "-3".
    for (int key : {int{'-'}, int{'2'}, 8, int{'3'}}) EXPECT_TRUE(editor.keyPress(ws, key));
    EXPECT_EQ(editor.text(), "-3");
    // drop ends the edit without writing the last text, so the cell keeps "-" from before the last
    // key.
    editor.drop();
    EXPECT_EQ(ws.referenceTable.cell(2, 1), "-");
    editor.commit(ws);  // nothing left to commit
    EXPECT_EQ(ws.referenceTable.cell(2, 1), "-");
}

TEST(SetReferenceFromRecords, FillsRowsAndEmptiesTheRest) {
    Workspace ws;
    ws.locale = NumberLocale::plain();
    // Each record's label goes to column 0 and its value, with six decimals, to column 1. Rows
    // past the records are emptied.
    SetReferenceFromRecords(ws, {{"0", 0.1234567}, {" 1", -2}});
    EXPECT_EQ(ws.referenceTable.cell(1, 1), "0.123457");
    EXPECT_EQ(ws.referenceTable.cell(2, 0), " 1");
    EXPECT_EQ(ws.referenceTable.cell(2, 1), "-2.000000");
    EXPECT_EQ(ws.referenceTable.cell(3, 1), "");
}

}  // namespace
}  // namespace dirov::core
