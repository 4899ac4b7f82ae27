/*
 * Drives the main window through the shared AppTest fixture by clicking named buttons and typing
 * into named boxes. It then checks the workspace the window exposes, the widgets it shows and the
 * messages the scripted dialogs recorded. The APPLY tests fit a copy of the workspace directly
 * with core::ApplyFit and compare the window with it, so the window is judged by the engine's own
 * figures rather than fixed numbers. The image tests write real pictures into a temporary folder
 * and hand their paths to the scripted file dialog with chooseFiles, which must happen before each
 * LoadImage_Click.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/tests/app_fixture.h"
#include "core/progress.h"
#include "core/ui/aberration_tab.h"
#include "core/ui/coefficient_grid.h"
#include "core/ui/reference_grid.h"
#include "core/ui/zernike_tab.h"
#include "core/zernike_fit.h"
#include "platform/canvas.h"
#include "platform/picture_view.h"

namespace dirov::app::testing {
namespace {

using MainWindowTest = AppTest;

TEST_F(MainWindowTest, ApplyShowsTheFiguresTheEngineComputed) {
    placePoints();
    // The copy is taken after placePoints and before the click, so the window and ApplyFit start
    // from the same points; fitting the copy leaves the window's own workspace untouched.
    core::Workspace expected = main->workspace();
    // NullProgress lets ApplyFit run without any progress display.
    core::NullProgress none;
    core::ApplyFit(expected, none);

    click("CmdApply");

    const core::Workspace& ws = main->workspace();
    EXPECT_TRUE(ws.CoefficientsValid);
    const AberrationTab* tab = main->aberrationTab();
    // Each figure row is streamed as its integer, so a failing row is named in the output.
    for (core::FigureRow r : core::kFigureRows) {
        EXPECT_EQ(tab->wavesText(r).toStdString(), expected.shown.waves[r]) << static_cast<int>(r);
        EXPECT_EQ(tab->nanometersText(r).toStdString(), expected.shown.nanometers[r])
            << static_cast<int>(r);
    }
    // Besides matching the engine, the peak-to-valley texts must keep their unit suffixes with
    // exactly this spacing.
    EXPECT_NE(tab->wavesText(core::FigureRow::PeakToValley).toStdString().find("waves]"),
              std::string::npos);
    EXPECT_NE(tab->nanometersText(core::FigureRow::PeakToValley).toStdString().find("  nm."),
              std::string::npos);
    EXPECT_EQ(ws.shown.numberOfFringes, expected.shown.numberOfFringes);
    EXPECT_EQ(ws.shown.rmsFitError, expected.shown.rmsFitError);
    const CoefficientGrid* results = main->zernikeTab()->resultsGrid();
    // Rows 1 to 25 of the results grid's first column must equal the engine's table cell for cell.
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(results->cellText(row, 1).toStdString(), expected.resultsTable.cell(row, 1))
            << row;
    // Row 4, column 2 holds the coefficient's label, padded with one space on each side.
    EXPECT_EQ(results->cellText(4, 2).toStdString(), " Power ");
    // The bar chart now has bars: some pixel of the P-to-V colour.
    const QImage& chart = tab->chart()->picture();
    bool bar = false;
    for (int y = 0; y < chart.height() && !bar; ++y)
        for (int x = 0; x < chart.width() && !bar; ++x)
            bar = (chart.pixel(x, y) & 0xFFFFFF) == 0xC82828;
    EXPECT_TRUE(bar);
    // A successful APPLY shows no dialog at all.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MainWindowTest, ApplyThatFailsShowsTheMessageAndChangesNothing) {
    // The shown texts are copied before the click, so the later comparison proves that a failed
    // fit leaves them unchanged.
    const core::ResultTexts before = main->workspace().shown;
    click("CmdApply");  // no aperture, no points
    // ASSERT rather than EXPECT, because the following lines index messages()[0].
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_FALSE(dialogs.messages()[0].text.isEmpty());
    EXPECT_EQ(main->workspace().shown, before);
    EXPECT_FALSE(main->workspace().CoefficientsValid);
    // APPLY must remain enabled after the failure.
    EXPECT_TRUE(child<QPushButton>("CmdApply")->isEnabled());
}

TEST_F(MainWindowTest, ToolboxEditsWriteTheWorkspaceAtOnce) {
    auto* wpf = child<QLineEdit>("TxtWavesPerFringe");
    // selectAll makes the typed text replace whatever the box already holds, so the workspace text
    // is exactly 0.25.
    wpf->selectAll();
    QTest::keyClicks(wpf, "0.25");
    // No confirm step is needed: the typing already reaches the workspace.
    EXPECT_EQ(main->workspace().wavesPerFringeText, "0.25");
    QCheckBox* tilt = child<QCheckBox>("ChkRemove0");
    EXPECT_EQ(tilt->text(), QStringLiteral("Tilt"));
    tilt->click();
    // The box named ChkRemove0, labelled Tilt, maps to the first entry of removeGroups.
    EXPECT_TRUE(main->workspace().removeGroups[0]);
}

TEST_F(MainWindowTest, AnalysisTypeSwitchesTheAsphericBoxesAndClearsTheBestFit) {
    auto* diameter = child<QLineEdit>("TxtSurfaceDiameter");
    // At start the surface diameter box is disabled, as it is again after OptStandard below.
    EXPECT_FALSE(diameter->isEnabled());
    // A best-fit conic text is planted directly, so the test can see that switching the mode
    // clears it.
    main->workspace().shown.bestFitConic = "  K =   -1.000";
    child<QRadioButton>("OptAspheric")->click();
    EXPECT_EQ(main->workspace().analysisMode, core::AnalysisMode::Aspheric);
    EXPECT_TRUE(diameter->isEnabled());
    EXPECT_TRUE(main->workspace().shown.bestFitConic.empty());
    child<QRadioButton>("OptStandard")->click();
    EXPECT_EQ(main->workspace().analysisMode, core::AnalysisMode::Standard);
    EXPECT_FALSE(diameter->isEnabled());
}

TEST_F(MainWindowTest, TabsAreTheEightInOrder) {
    const QStringList expected = {"Image", "Aberration", "Zernike",   "WaveFront",
                                  "PSF",   "MTF",        "Synthetic", "Notes"};
    QStringList shown;
    // tabText is read for every index, so both the count and the order are checked against the
    // eight names.
    for (int i = 0; i < main->tabs()->count(); ++i) shown << main->tabs()->tabText(i);
    EXPECT_EQ(shown, expected);
}

TEST_F(MainWindowTest, NotesAreStoredOnlyByStore) {
    // Text6 starts with a date already filled in, so it is cleared before typing; Text7 is typed
    // into as it is.
    child<QLineEdit>("Text6")->clear();  // today's date of a new test
    QTest::keyClicks(child<QLineEdit>("Text6"), "2024-05-01");
    QTest::keyClicks(child<QLineEdit>("Text7"), "A. Tester");
    click("CmdStoreUserData");
    // The stored entries follow the boxes: Text6 goes to index 0 and Text7 to index 1.
    EXPECT_EQ(main->workspace().userData[0], "2024-05-01");
    EXPECT_EQ(main->workspace().userData[1], "A. Tester");
    // CmdClear empties the boxes but not the stored userData, which only CmdStoreUserData writes.
    click("CmdClear");
    EXPECT_TRUE(child<QLineEdit>("Text6")->text().isEmpty());
    EXPECT_EQ(main->workspace().userData[0], "2024-05-01");  // stored text stays
}

TEST_F(MainWindowTest, LoadImageShowsThePictureAndResetsTheMarking) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mirror.bmp"));
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(path, "BMP"));
    // Points, a user-data entry and a reference cell are set first, so the load can be seen to
    // reset each of them.
    placePoints();
    main->workspace().userData[2] = "old";
    main->workspace().referenceTable.setCell(3, 1, "2.5");
    ReferenceGrid* ref = main->zernikeTab()->referenceGrid();
    // The Zernike tab is made current so that clicking reference cell (2,1) opens its entry box;
    // the load must then drop that pending edit and switch back to the Image tab.
    main->tabs()->setCurrentIndex(core::TabIndex(core::MainTab::Zernike));
    QTest::mouseClick(ref->viewport(), Qt::LeftButton, {}, ref->cellRect(2, 1).center());
    ASSERT_TRUE(ref->entryBox()->isVisible());
    // The scripted dialog answers the next file request with this path.
    dialogs.chooseFiles({path});
    main->LoadImage_Click();
    const core::Workspace& ws = main->workspace();
    EXPECT_EQ(ws.ImageTitle, "mirror.bmp");
    EXPECT_EQ(ws.ImagePath, path.toStdString());
    EXPECT_TRUE(ws.ImageLoaded);
    EXPECT_EQ(ws.fringes.totalPoints(), 0);
    EXPECT_TRUE(ws.userData[2].empty());
    EXPECT_EQ(main->imageView()->canvas()->pictureWidth(), 640);
    EXPECT_FALSE(ref->entryBox()->isVisible());  // a pending reference edit is dropped
    // Reference cell (3,1), set to 2.5 above, reads 0 after the load.
    EXPECT_EQ(ref->cellText(3, 1), QStringLiteral("0"));
    EXPECT_EQ(main->tabs()->currentIndex(), core::TabIndex(core::MainTab::Image));
    // The main window's title is checked exactly, spaces included; the frame's title only needs to
    // contain the file name.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("File:           mirror.bmp"));
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("mirror.bmp")));
    EXPECT_EQ(dialogs.fileRequests().back().options.title,
              QStringLiteral("Load Interferogram Image "));
}

TEST_F(MainWindowTest, AnInvalidPictureSaysSoAndKeepsThePreviousImage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.jpg"));
    // A file with a .jpg name but no picture data in it, used for the failing load.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a jpeg");
    f.close();
    const QString good = dir.filePath(QStringLiteral("good.bmp"));
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(good, "BMP"));
    // A valid picture and its fringe points come first, so the failed load can be shown to keep
    // both.
    dialogs.chooseFiles({good});
    main->LoadImage_Click();
    placePoints();
    dialogs.chooseFiles({path});
    main->LoadImage_Click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(main->imageView()->canvas()->pictureWidth(), 320);  // still shown
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Invalid Picture"));
    EXPECT_EQ(main->workspace().ImageTitle, "good.bmp");
    EXPECT_GT(main->workspace().fringes.totalPoints(), 0);
    // With the file dialog cancelled, LoadImage_Click adds no message, and the count stays at one.
    dialogs.cancelFileDialog();
    main->LoadImage_Click();  // cancel: nothing at all
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

}  // namespace
}  // namespace dirov::app::testing
