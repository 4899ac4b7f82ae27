// The reference table's open edit answers the session: a command about to read the table
// takes it as typed, a new image drops it.
#include "core/ui/reference_grid.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "session/session.h"

namespace dirov::core::ui {
namespace {

class ReferenceGridEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        grid.resize(400, 600);
        grid.show();
        grid.showCells(ws.referenceTable);
    }
    // Opens the entry box over a reference cell and types without leaving it.
    void typeInto(int row, const char* keys) {
        grid.scrollTo(grid.model()->index(row - 1, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(row, 1).center());
        ASSERT_TRUE(grid.entryBox()->isVisible());
        QTest::keyClicks(grid.entryBox(), keys);
    }
    core::Workspace ws;
    session::Session session{ws};
    ReferenceGrid grid{session};
};

TEST_F(ReferenceGridEdit, CommitPendingEditsTakesTheBoxAsTyped) {
    typeInto(4, "0.25");
    session.commitEdits();
    EXPECT_FALSE(grid.entryBox()->isVisible());
    EXPECT_EQ(ws.referenceTable.cell(4, 1), "0.25");
}

TEST_F(ReferenceGridEdit, ANewImageDropsTheEdit) {
    typeInto(5, "3");
    session.newImage("other.bmp", "other.bmp");
    EXPECT_FALSE(grid.entryBox()->isVisible());
}

}  // namespace
}  // namespace dirov::core::ui
