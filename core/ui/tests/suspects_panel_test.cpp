// The suspects panel lists what the fit reveals and fixes it with one click.
#include "core/ui/suspects_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "platform/scripted_dialogs.h"
#include "session/session.h"

namespace dirov::core::ui {
namespace {

// Swaps the points of fringes a and b.
void Swap(FringeTables& t, int a, int b) {
    // Builds the result in a copy read from the untouched original, so writing fringe a's new
    // points cannot disturb the points later copied into fringe b; each fringe takes the other's
    // point count along with its points.
    FringeTables out = t;
    for (int f : {a, b}) {
        // For fringe a the source is b, and for fringe b it is a.
        const int from = f == a ? b : a;
        out.setFringePointCount(f, t.FringePointCount(from));
        for (int p = 1; p <= t.FringePointCount(from); ++p) {
            out.FringePointX(f, p) = t.FringePointX(from, p);
            out.FringePointY(f, p) = t.FringePointY(from, p);
        }
    }
    t = out;
}

class SuspectsPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::array<double, 51> c{};
        c[0] = 12, c[1] = 3, c[2] = -1.5, c[3] = 2.5, c[4] = 0.6, c[8] = 0.3;
        ws.ImageLoaded = true;
        ws.wavesPerFringeText = "0.5";
        dirov::testing::PlaceFringePoints(ws, c, 24, 0.5f, 48);
        // Keeps the correctly numbered points, so a fix can be checked by comparing the whole
        // table against them.
        good = ws.fringes;
        panel.show();
    }
    QPushButton* button(const char* name) { return panel.findChild<QPushButton*>(name); }

    Workspace ws;
    FringeTables good;
    session::Session session{ws};
    platform::ScriptedDialogs dialogs;
    NullProgress progress;
    SuspectsPanel panel{session, dialogs, progress};
};

TEST_F(SuspectsPanelTest, FixRenumbersTheSwappedFringesAndFitsAgain) {
    // The panel names fringes one higher than their table index: swapping 25 and 26 must produce
    // the label "fringes 26 and 27 look swapped".
    Swap(ws.fringes, 25, 26);
    session.apply(progress);
    ASSERT_EQ(panel.suspects().size(), 1u);
    EXPECT_EQ(panel.suspects()[0].kind, SuspectKind::Swap);
    const auto labels = panel.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->isVisible() && l->text() == "fringes 26 and 27 look swapped";
    }));
    QPushButton* fix = button("CmdFixSuspect0");
    ASSERT_NE(fix, nullptr);
    QTest::mouseClick(fix, Qt::LeftButton);
    // Runs pending deferred deletions so the row widgets dropped by the fix are really gone before
    // the search for CmdFixSuspect0 below expects null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ws.fringes, good);
    EXPECT_TRUE(ws.CoefficientsValid);
    EXPECT_NEAR(ws.ZernikeCoef[3], 2.5, 1e-6);  // fitted again on the fixed numbering
    EXPECT_TRUE(panel.suspects().empty());
    EXPECT_EQ(button("CmdFixSuspect0"), nullptr);
    EXPECT_FALSE(button("CmdFixAllSuspects")->isEnabled());
}

TEST_F(SuspectsPanelTest, FixAllAppliesEveryFinding) {
    // Two separate swaps give two suspects, and one click on "Fix all" must repair both back to
    // the good table.
    Swap(ws.fringes, 22, 23);
    Swap(ws.fringes, 30, 31);
    session.apply(progress);
    ASSERT_EQ(panel.suspects().size(), 2u);
    QTest::mouseClick(button("CmdFixAllSuspects"), Qt::LeftButton);
    EXPECT_EQ(ws.fringes, good);
    EXPECT_TRUE(panel.suspects().empty());
}

}  // namespace
}  // namespace dirov::core::ui
