// The Zernike tab on its own over a session: the reference table's entry box, and the copy,
// clear and subtract commands, which need only a fit in the workspace.
#include "core/ui/zernike_tab.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/ui/coefficient_grid.h"
#include "core/ui/reference_grid.h"
#include "platform/scripted_dialogs.h"
#include "session/session.h"

namespace dirov::core::ui {
namespace {

class ZernikeTabTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ws.locale = core::NumberLocale::plain();
        // Shown at about its size in the main window: the cells are clicked where they lie.
        tab.resize(1000, 650);
        tab.show();
    }
    // Points where a wavefront of power, astigmatism and spherical crosses each fringe.
    void placePoints() {
        std::array<double, 51> coef{};
        coef[3] = 1.1;
        coef[4] = -0.4;
        coef[6] = 0.15;
        coef[8] = 0.3;
        dirov::testing::PlaceFringePoints(ws, coef, 8, 0.5f, 24);
    }
    void click(const char* buttonName) {
        auto* button = tab.findChild<QPushButton*>(QString::fromUtf8(buttonName));
        ASSERT_NE(button, nullptr) << buttonName;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void clickCell(CoefficientGrid* grid, int modelRow, int col) {
        grid->scrollTo(grid->model()->index(modelRow - 1, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->cellRect(modelRow, col).center());
    }
    const std::string& refCell(int row) { return ws.referenceTable.cell(row, 1); }

    core::Workspace ws;
    session::Session session{ws};
    platform::ScriptedDialogs dialogs;
    core::NullProgress progress;
    ZernikeTab tab{session, dialogs, progress};
    ReferenceGrid* ref = tab.referenceGrid();
    CoefficientGrid* results = tab.resultsGrid();
};

TEST_F(ZernikeTabTest, EntryBoxTakesOnlyItsKeysAndCommitsOnLeavingTheCell) {
    clickCell(ref, 4, 1);
    QLineEdit* box = ref->entryBox();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->geometry(), ref->cellRect(4, 1));
    EXPECT_EQ(box->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(box, "1a.x5");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QStringLiteral("1.5"));
    EXPECT_EQ(refCell(4), "1.");  // the cell follows one key behind until the commit
    clickCell(ref, 6, 1);
    EXPECT_EQ(refCell(4), "1.5");
    EXPECT_EQ(ref->cellText(4, 1), QStringLiteral("1.5"));
    EXPECT_TRUE(box->isVisible());  // now over row 6
    EXPECT_EQ(box->geometry(), ref->cellRect(6, 1));
    QTest::keyClicks(box, "-2");
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Escape);  // dropped: the cell keeps the text of the last key
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(refCell(6), "-2");
}

TEST_F(ZernikeTabTest, EditsAtTheCaretReachTheCellWhole) {
    clickCell(ref, 3, 1);
    QLineEdit* box = ref->entryBox();
    QTest::keyClicks(box, "25");
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClicks(box, "-.");
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_Delete);  // removes the 5
    EXPECT_EQ(box->text(), QStringLiteral("-.2"));
    clickCell(ref, 5, 1);
    EXPECT_EQ(refCell(3), "-.2");
}

TEST_F(ZernikeTabTest, OnlyCoefficientCellsOfFittedRowsAreEditable) {
    clickCell(ref, 4, 0);
    EXPECT_FALSE(ref->entryBox()->isVisible());
    clickCell(ref, 27, 1);  // above "Auto" + 2
    EXPECT_FALSE(ref->entryBox()->isVisible());
    EXPECT_EQ(ws.ZernikeTopIndex, 24);
    clickCell(ref, 26, 1);
    EXPECT_TRUE(ref->entryBox()->isVisible());
}

TEST_F(ZernikeTabTest, CopyClearAndUpdateSubtract) {
    placePoints();
    session.apply(progress);
    click("CmdTransferCoeff");  // no row selected: nothing
    EXPECT_EQ(refCell(5), "0");
    clickCell(results, 5, 1);
    click("CmdTransferCoeff");
    EXPECT_EQ(refCell(5), ws.resultsTable.cell(5, 1));
    EXPECT_EQ(results->currentModelRow(), 0);

    const double fitted4 = ws.ZernikeCoef[4];
    click("Command3");  // subtracts the copied term 4 (row 5)
    EXPECT_EQ(ws.ZernikeCoef[4], 1e-8);
    EXPECT_NE(fitted4, 1e-8);

    click("CmdUndo");
    for (int row = 1; row <= 50; ++row) ASSERT_EQ(refCell(row), "0") << row;
    click("Command3");
    EXPECT_NEAR(ws.ZernikeCoef[4], fitted4, 1e-6);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ZernikeTabTest, ClearCommitsAPendingEditFirst) {
    clickCell(ref, 3, 1);
    QTest::keyClicks(ref->entryBox(), "7");
    click("CmdUndo");
    EXPECT_EQ(refCell(2), "0");
    EXPECT_EQ(refCell(3), "0");
}

TEST_F(ZernikeTabTest, CopyHelpExplainsTheCommand) {
    click("CmdHelpCopyCell");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(
        dialogs.messages()[0].text.startsWith(QStringLiteral("Click on the cell containing")));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("DirovAzider"));
}

}  // namespace
}  // namespace dirov::core::ui
