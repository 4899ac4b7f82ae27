// The graphical report on its own: a session over an analysed workspace, no main window and no
// plot tab, so everything it draws with comes from the workspace.
#include "report/ui/report_window.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "session/session.h"

namespace dirov::report::ui {
namespace {

// The fixture builds a workspace from synthetic fringe points and applies the fit through the
// session. The window is built with no main window.
class ReportWindowAlone : public ::testing::Test {
  protected:
    void SetUp() override {
        ws.locale = core::NumberLocale::plain();
        // Only coefficients 3, 4 and 8 are non-zero.
        std::array<double, 51> coef{};
        coef[3] = 1.1;
        coef[4] = -0.4;
        coef[8] = 0.3;
        dirov::testing::PlaceFringePoints(ws, coef, 8, 0.5f, 24);
        core::NullProgress progress;
        session.apply(progress);
        // The ASSERT stops the test when the fit produced no coefficients, since every check below
        // needs an analysed workspace.
        ASSERT_GT(ws.ZernikeTopIndex, 0);
    }
    // Returns the wavefront picture so that a test can compare the picture before and after a
    // setting changes.
    QImage update() {
        window.MnuUpdate_Click();
        return window.wavefrontCanvas()->picture();
    }
    // Samples every second pixel in each direction; a pixel is grey when red, green and blue are
    // equal, and one coloured sample fails the check.
    static bool AllGrey(const QImage& p) {
        for (int y = 0; y < p.height(); y += 2)
            for (int x = 0; x < p.width(); x += 2) {
                const QColor c = p.pixelColor(x, y);
                if (c.red() != c.green() || c.green() != c.blue()) return false;
            }
        return true;
    }
    // Members are built in declaration order, so ws exists before session and session before
    // window, each referring to the one before.
    core::Workspace ws;
    session::Session session{ws};
    platform::ScriptedDialogs dialogs;
    ReportWindow window{session, dialogs};
};

// Each workspace setting changed here must show in the next update without any plot tab to read it
// from.
TEST_F(ReportWindowAlone, DrawsWithThePlotControlsKeptInTheWorkspace) {
    const QImage flat = update();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(AllGrey(window.psfCanvas()->picture()));  // false colour by default

    ws.plots.wavefrontRelief = 10;
    ws.plots.psfShading = core::PsfShading::GreyScale;
    const QImage relief = update();
    EXPECT_NE(flat, relief);
    EXPECT_TRUE(AllGrey(window.psfCanvas()->picture()));

    // An exact blue pixel must appear somewhere in the interferogram.
    ws.plots.synthetic.drawingColor = {0, 0, 255};
    update();
    const QImage art = window.syntheticCanvas()->picture();
    bool blue = false;
    for (int y = 0; y < art.height() && !blue; ++y)
        for (int x = 0; x < art.width() && !blue; ++x)
            blue = art.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
}

TEST_F(ReportWindowAlone, APlotThatFailsIsShownAndTheFiguresStay) {
    // Expects exactly one "Error" message from RunCommand, and a figure that is still filled
    // because MnuUpdate_Click sets the fields before drawing.
    ws.wavesPerFringeText = "0";  // the synthetic interferogram cannot be drawn
    window.MnuUpdate_Click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_FALSE(window.field(QStringLiteral("Peak to Valley")).isEmpty());
}

}  // namespace
}  // namespace dirov::report::ui
