/*
 * Tests the Zernike coefficient file: the 51 records a fitted workspace saves, the text of small
 * and negative values, the refusal to save without a fit, and loading a file as the reference
 * table. Short or bad reference files must leave the table unchanged.
 */
#include "files/zernike_file.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/zernike_fit.h"
#include "files/free_field_reader.h"
#include "files/tests/temp_folder.h"

namespace dirov::files {
namespace {

using testing::TempFolder;

// Places fringe points from known coefficients at the given waves per fringe, then fits them with
// the chosen number of terms, which gives a workspace with real fit results.
core::Workspace FittedWorkspace(const char* terms, const char* wpf) {
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    ws.zernikeNumberChoice = terms;
    ws.wavesPerFringeText = wpf;
    std::array<double, 51> coef{};
    coef[0] = 20;
    coef[1] = 2.5;
    coef[3] = 3;
    coef[4] = 0.7;
    coef[8] = -0.4;
    dirov::testing::PlaceFringePoints(ws, coef, 8, static_cast<float>(core::parseLenient(wpf)), 16);
    core::NullProgress progress;
    core::ApplyFit(ws, progress);
    return ws;
}

// At 0.5 waves per fringe each written value is twice the fitted coefficient, and terms 25 to 50
// are written as zero.
TEST(ZernikeFile, SavedAfterA25TermFitHoldsFringesThenZeros) {
    TempFolder dir;
    const core::Workspace ws = FittedWorkspace("25", "0.5");
    SaveZernikeData(ws, dir.file("fit.zrk"));
    const std::vector<ZernikeRecord> records = ReadZernikeRecords(dir.file("fit.zrk"));
    ASSERT_EQ(records.size(), 51u);
    for (int t = 0; t <= 50; ++t) {
        EXPECT_EQ(records[static_cast<std::size_t>(t)].termText, std::to_string(t));
        const double expected = t < 25 ? ws.ZernikeCoef[static_cast<std::size_t>(t)] * 2 : 0.0;
        EXPECT_EQ(records[static_cast<std::size_t>(t)].value, expected) << t;
    }
}

// At 0.5 waves per fringe, 1e-8 is written as 2E-08 and -0.25 as -0.5. The text ends with the zero
// record of term 50.
TEST(ZernikeFile, TextOfATinyCoefficient) {
    std::array<double, 51> coef{};
    coef[0] = 1e-8;
    coef[1] = -0.25;
    const std::string text = ZernikeFileText(coef, 0.5f);
    EXPECT_EQ(text.substr(0, 18), "0,2E-08\r\n1,-0.5\r\n2");
    EXPECT_EQ(text.substr(text.size() - 6), "50,0\r\n");
}

// An empty workspace has no fit, so the save throws an InputError and creates no file.
TEST(ZernikeFile, SavingNeedsAFit) {
    TempFolder dir;
    core::Workspace ws;
    try {
        SaveZernikeData(ws, dir.file("none.zrk"));
        ADD_FAILURE();
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "No Zernike coefficients to Save !");
    }
    EXPECT_EQ(dir.fileCount(), 0);
}

// Row r holds term r - 1, so terms 0 to 49 fill the table and term 50 has no row. A space after
// the comma is accepted. Values are shown with six decimals, so "49.25E-1" reads as 4.925000.
TEST(ZernikeFile, LoadedAsReferenceFillsRows1To50) {
    TempFolder dir;
    std::string text;
    for (int t = 0; t <= 50; ++t)
        text += std::to_string(t) + ", " + std::to_string(t) + ".25E-1\r\n";
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    LoadReferenceZernike(ws, dir.write("ref.zrk", text));
    EXPECT_EQ(ws.referenceTable.cell(1, 0), "0");
    EXPECT_EQ(ws.referenceTable.cell(1, 1), "0.025000");
    EXPECT_EQ(ws.referenceTable.cell(50, 0), "49");
    EXPECT_EQ(ws.referenceTable.cell(50, 1), "4.925000");
}

// A reference needs 50 records, one fewer than a saved file holds. The end-of-file error names the
// line after the last record read.
TEST(ZernikeFile, ShortOrBadReferenceLeavesTheTableAlone) {
    TempFolder dir;
    std::string short49;
    for (int t = 0; t < 49; ++t) short49 += std::to_string(t) + ",1\r\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {short49, "ref.zrk, line 50: the file ends after 49 records; a reference needs 50"},
        {"0,1\r\n1,one\r\n", "ref.zrk, line 2: the coefficient of term 1 \"one\" is not a number"},
        {"", "ref.zrk, line 1: the file ends after 0 records; a reference needs 50"},
    };
    for (const auto& c : cases) {
        core::Workspace ws;
        ws.referenceTable.setCell(3, 1, "0.5");
        const core::TextGrid before = ws.referenceTable;
        try {
            LoadReferenceZernike(ws, dir.write("ref.zrk", c.text));
            ADD_FAILURE() << c.message;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(ws.referenceTable, before);
    }
}

}  // namespace
}  // namespace dirov::files
