/*
 * Checks the full report window opened from the report menu: its figure fields, its six plot
 * canvases, its behaviour before and after APPLY, its update, printing and bitmap saving. The
 * fixture loads the sample image and its fringe file through menu actions, then applies, and
 * asserts that a Zernike fit resulted. Colours counts distinct colours on a sampled grid, which
 * tells a blank plot (one colour) from a drawn one. The window keeps its own printer source,
 * separate from the main window's report commands.
 */
#include "report/ui/report_window.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include "app/tests/app_fixture.h"
#include "platform/canvas.h"
#include "platform/picture_file.h"
#include "platform/printer.h"
#include "report/ui/report_commands.h"

namespace dirov::app::testing {
namespace {

QString Sample(const char* name) {
    return QDir::cleanPath(QStringLiteral(DIROV_TEST_DATA "/../../../samples/") +
                           QString::fromUtf8(name));
}

// Distinct colours in a canvas: a blank plot has one.
int Colours(const platform::Canvas& c) {
    QSet<QRgb> seen;
    const QImage& p = c.picture();
    // Sampling every third pixel in each direction keeps the count quick; a drawn plot needs only
    // more than two colours.
    for (int y = 0; y < p.height(); y += 3)
        for (int x = 0; x < p.width(); x += 3) seen.insert(p.pixel(x, y));
    return static_cast<int>(seen.size());
}

class ReportWindowTest : public AppTest {
  protected:
    void trigger(const char* action) { child<QAction>(action)->trigger(); }
    void loadSampleAndApply() {
        dialogs.chooseFiles({Sample("mirror_200mm.bmp")});
        trigger("LoadImage");
        dialogs.chooseFiles({Sample("mirror_200mm.frg")});
        trigger("LoadFringeRecent");
        ASSERT_TRUE(dialogs.messages().empty());
        click("CmdApply");
        // A top index above zero shows that APPLY produced Zernike terms.
        ASSERT_GT(main->workspace().ZernikeTopIndex, 0);
    }
    ReportWindow* open() {
        trigger("PrintFullReport");
        ReportWindow* w = main->reportCommands()->reportWindow();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    QTemporaryDir dir;
};

TEST_F(ReportWindowTest, ShowsTheFiguresAndDrawsEveryPlotAfterApply) {
    loadSampleAndApply();
    // The OPERATOR field shows userData[1].
    main->workspace().userData[1] = "R. Tester";
    ReportWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DirovAzider  Report"));
    const core::Workspace& ws = main->workspace();
    // The field starts with the value to 3 decimals in the workspace's locale, followed by its
    // fraction-of-a-wave form.
    EXPECT_TRUE(
        w->field(QStringLiteral("Peak to Valley"))
            .startsWith(QString::fromStdString(core::formatFixed(ws.PeakToValley, 3, ws.locale)) +
                        QStringLiteral("     (1/")));
    EXPECT_EQ(w->field(QStringLiteral("Tilt")), QString::fromStdString(ws.TiltMagnitude));
    EXPECT_EQ(w->field(QStringLiteral("OPERATOR")), QStringLiteral("R. Tester"));
    EXPECT_EQ(w->field(QStringLiteral("File Name")), QString::fromStdString(ws.ImageTitle));
    EXPECT_TRUE(w->notice().isEmpty());
    for (const platform::Canvas* c : {w->syntheticCanvas(), w->wavefrontCanvas(), w->psfCanvas(),
                                      w->mtfCanvas(), w->psfSurfaceCanvas(), w->legendCanvas()})
        EXPECT_GT(Colours(*c), 2) << c->objectName().toStdString();

    // A ticked REMOVE box reads " Removed" at the next update; nanometres follow the preference.
    main->workspace().removeGroups[static_cast<std::size_t>(core::RemoveGroup::Tilt)] = true;
    main->workspace().preferences.reportUnit = core::ReportUnit::Nanometers;
    // Update recomposes every field from the current workspace, so the changes above show only
    // after this call.
    w->MnuUpdate_Click();
    EXPECT_EQ(w->field(QStringLiteral("Tilt")), QStringLiteral(" Removed"));
    EXPECT_TRUE(w->field(QStringLiteral("Peak to Valley")).endsWith(QStringLiteral("  nm.")));
}

TEST_F(ReportWindowTest, PeakToValleyInWavesOrNanometres) {
    loadSampleAndApply();
    ReportWindow* w = open();
    ASSERT_NE(w, nullptr);
    core::Workspace& ws = main->workspace();
    ws.outputWavelengthText = "632.8";
    ws.PeakToValley = 0.125;
    w->MnuUpdate_Click();
    // 0.125 wave is one eighth, hence "1/8.0 waves".
    EXPECT_EQ(w->field(QStringLiteral("Peak to Valley")),
              QStringLiteral("0.125     (1/8.0 waves)"));
    ws.PeakToValley = 0.25;
    ws.preferences.reportUnit = core::ReportUnit::Nanometers;
    w->MnuUpdate_Click();
    // In nanometres, 0.25 wave at 632.8 nm gives 0.25 × 632.8 = 158.2.
    EXPECT_EQ(w->field(QStringLiteral("Peak to Valley")), QStringLiteral("158.2  nm."));
}

TEST_F(ReportWindowTest, BeforeApplyTheReportSaysSoAndDrawsNothing) {
    ReportWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->notice().contains(QStringLiteral("APPLY")));
    EXPECT_TRUE(w->field(QStringLiteral("Peak to Valley")).isEmpty());
    for (const platform::Canvas* c : {w->syntheticCanvas(), w->wavefrontCanvas(), w->psfCanvas(),
                                      w->mtfCanvas(), w->psfSurfaceCanvas(), w->legendCanvas()})
        EXPECT_EQ(Colours(*c), 1);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ReportWindowTest, OpeningTheReportMenuComposesThePageAfresh) {
    loadSampleAndApply();
    auto* menu = child<QMenu>("mnuReport");
    // Only the menu's aboutToShow is emitted, with no action triggered; that alone must create and
    // fill the window.
    emit menu->aboutToShow();
    ReportWindow* w = main->reportCommands()->reportWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->field(QStringLiteral("Peak to Valley")).isEmpty());
}

TEST_F(ReportWindowTest, PrintsIntoAPdfAndSavesABitmapThatLoadsBack) {
    loadSampleAndApply();
    ReportWindow* w = open();
    ASSERT_NE(w, nullptr);
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // The lambda captures the local `pdf` by reference; it stays valid because the window's
    // printer is used only within this test.
    w->setPrinterSource([&](const QString&) {
        auto p = std::make_unique<platform::Printer>();
        p->printToPdf(pdf);
        return p;
    });
    dialogs.answer(platform::Answer::Yes);
    w->findChild<QAction*>(QStringLiteral("MnuPrintFull"))->trigger();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    ASSERT_NE(w->lastPrinter(), nullptr);
    EXPECT_EQ(w->lastPrinter()->orientation(), platform::PageOrientation::Landscape);

    const QString bmp = dir.filePath(QStringLiteral("report.bmp"));
    dialogs.chooseFiles({bmp});
    w->findChild<QAction*>(QStringLiteral("MnuSaveBitmap"))->trigger();
    const std::optional<QImage> back = platform::PictureFile::load(bmp);
    ASSERT_TRUE(back.has_value());
    // The bitmap must be at least as large as the report window.
    EXPECT_GE(back->width(), w->width());
    EXPECT_GE(back->height(), w->height());

    // A file that cannot be written is reported titled "Error" and nothing is written.
    const QString bad = dir.filePath(QStringLiteral("missing/report.bmp"));
    dialogs.chooseFiles({bad});
    w->findChild<QAction*>(QStringLiteral("MnuSaveBitmap"))->trigger();
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("Error"));
    EXPECT_FALSE(QFileInfo::exists(bad));
}

}  // namespace
}  // namespace dirov::app::testing
