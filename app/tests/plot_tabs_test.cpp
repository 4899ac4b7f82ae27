// What the main window adds to the plot tabs (their own behaviour is tested in optics/ui):
// selecting a tab resets its display options, and APPLY waits for a plot command.
#include <QComboBox>
#include <QTabWidget>

#include "app/tests/app_fixture.h"

namespace dirov::app::testing {
namespace {

using PlotTabsInMainWindow = AppTest;

TEST_F(PlotTabsInMainWindow, SelectingTheWaveFrontTabBringsWhiteBack) {
    child<QComboBox>("Combo1")->setCurrentIndex(1);  // "Black"
    main->tabs()->setCurrentIndex(core::TabIndex(core::MainTab::Aberration));
    main->tabs()->setCurrentIndex(core::TabIndex(core::MainTab::WaveFront));
    EXPECT_EQ(child<QComboBox>("Combo1")->currentText(), QStringLiteral("White"));
}

TEST_F(PlotTabsInMainWindow, ApplyWaitsWhileAPlotCommandRuns) {
    bool ran = false;
    main->session().runPlotCommand([&] {
        EXPECT_FALSE(child<QPushButton>("CmdApply")->isEnabled());
        ran = true;
    });
    EXPECT_TRUE(ran);
    // Without coefficients each update fails; APPLY, the way to get them, stays available.
    for (const char* button : {"Command9", "CmdUpdatePsfMap", "Command11", "CmdArt"}) {
        click(button);
        EXPECT_TRUE(child<QPushButton>("CmdApply")->isEnabled()) << button;
    }
    EXPECT_EQ(dialogs.messages().size(), 4u);
}

}  // namespace
}  // namespace dirov::app::testing
