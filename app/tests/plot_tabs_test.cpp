// What the main window adds to the plot tabs (their own behaviour is tested in optics/ui):
// selecting a tab resets its display options, and APPLY waits for a plot command.
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>

#include "app/tests/app_fixture.h"
#include "platform/canvas.h"
#include "platform/plot_frame.h"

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

// Every plot frame of the shown pages settles now instead of a moment after the resize.
void SettlePlots(QWidget* top) {
    QApplication::processEvents();
    for (auto* f : top->findChildren<platform::PlotFrame*>()) f->applyPendingSize();
    QApplication::processEvents();
}

platform::PlotFrame* FrameOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<platform::PlotFrame*>(w)) return f;
    return nullptr;
}

TEST_F(PlotTabsInMainWindow, PlotsAreDrawnAgainAtTheSizeTheyAreShownKeepingTheirProportions) {
    struct Case {
        core::MainTab tab;
        int page;  // of the tab's inner pages, -1 when it has none
        const char* canvas;
        const char* update;
        QSize first;
    };
    const Case cases[] = {
        {core::MainTab::WaveFront, 0, "PictureWF", "Command9", {540, 450}},
        {core::MainTab::WaveFront, 1, "PictureWFmap", "Command9A", {360, 360}},
        {core::MainTab::Psf, 0, "PicturePsfMap", "CmdUpdatePsfMap", {512, 512}},
        {core::MainTab::Psf, 1, "PicturePsfSurface", "CmdUpdatePsfSurface", {480, 400}},
        {core::MainTab::Mtf, -1, "PictureMTF", "Command11", {680, 470}},
        {core::MainTab::Synthetic, 0, "PictureArt", "CmdArt", {512, 512}},
        {core::MainTab::Synthetic, 1, "PictureIdeal", "CmdIdeal", {320, 320}},
        {core::MainTab::Aberration, -1, "PicBarChart", "CmdApply", {270, 230}},
    };
    placePoints();
    click("CmdApply");
    ASSERT_TRUE(dialogs.messages().empty());
    const QSize large(1920, 1080 - 24 - 30), laptop(1366, 768 - 24 - 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvas);
        main->tabs()->setCurrentIndex(core::TabIndex(c.tab));
        if (c.page >= 0)
            main->tabs()->currentWidget()->findChild<QTabWidget*>()->setCurrentIndex(c.page);
        auto* canvas = child<platform::Canvas>(c.canvas);
        ASSERT_NE(canvas, nullptr);
        click(c.update);
        QSize before;
        for (const QSize& window : {large, laptop}) {
            SCOPED_TRACE(window.width());
            frame->resize(window);
            SettlePlots(frame.get());
            const QSize shown = canvas->picture().size();
            EXPECT_GE(shown.width(), c.first.width());
            if (window == large) {
                EXPECT_GT(shown.width(), c.first.width() * 5 / 4);
            } else {
                EXPECT_LT(shown.width(), before.width());
            }
            before = shown;
            EXPECT_NEAR(shown.width() / double(shown.height()),
                        c.first.width() / double(c.first.height()), 0.01);
            platform::PlotFrame* plotFrame = FrameOf(canvas);
            ASSERT_NE(plotFrame, nullptr);
            EXPECT_TRUE(
                QRect(QPoint(0, 0), plotFrame->size())
                    .contains(QRect(canvas->mapTo(plotFrame, QPoint(0, 0)), canvas->size())));
            // What the resize drew is what a fresh update draws at that size.
            const QImage redrawn = canvas->picture();
            click(c.update);
            EXPECT_TRUE(redrawn == canvas->picture());
        }
    }
}

TEST_F(PlotTabsInMainWindow, MtfReadoutFollowsTheGrownPlot) {
    placePoints();
    click("CmdApply");
    frame->resize(1920, 1080 - 24 - 30);
    main->tabs()->setCurrentIndex(core::TabIndex(core::MainTab::Mtf));
    SettlePlots(frame.get());
    click("Command11");
    auto* canvas = child<platform::Canvas>("PictureMTF");
    ASSERT_GT(canvas->pictureWidth(), 680);
    // Half way along the normalised frequency axis at modulation 0.5: the axis box spans
    // 0.07..1.07 of 1.14 across and 0.1..1.1 of 1.25 down in the plot's layout.
    const double w = canvas->pictureWidth(), h = canvas->pictureHeight();
    const QPointF at(w * (0.07 + 0.5) / 1.14, h * (1.1 - 0.5) / 1.25);
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    const QStringList words = main->findChild<QLabel*>(QStringLiteral("Label42"))
                                  ->text()
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 6) << words.join(u' ').toStdString();
    EXPECT_NEAR(words[2].toDouble(), 0.5, 0.005);  // modulation
    EXPECT_NEAR(words[5].toDouble(), 0.5, 0.005);  // fraction of the cutoff
}

}  // namespace
}  // namespace dirov::app::testing
