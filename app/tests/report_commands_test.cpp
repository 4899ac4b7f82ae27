/*
 * Drives the main window's report and preferences commands through their actions and buttons, and
 * checks what they store, redraw, print and write. The base fixture replaces the printer source so
 * every print goes into a PDF in a temporary folder, and counts how often a printer is requested.
 * The derived fixture loads the sample mirror, marks its aperture with three rim clicks and places
 * one fringe point, which gives preference changes a cross to redraw. Dialog answers and chosen
 * files are queued on `dialogs` before the action that asks for them, and its recorded messages
 * show what the user was told.
 */
#include "report/ui/report_commands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <cmath>

#include "app/tests/app_fixture.h"
#include "capture/ui/image_view_tools.h"
#include "capture/ui/preferences_window.h"
#include "platform/canvas.h"
#include "platform/picture_file.h"
#include "platform/picture_view.h"
#include "platform/printer.h"
#include "report/text_report.h"

namespace dirov::app::testing {
namespace {

// The samples folder is reached by climbing three levels from the test data folder; cleanPath
// folds the ".." parts away.
const QString kSample =
    QDir::cleanPath(QStringLiteral(DIROV_TEST_DATA "/../../../samples/mirror_200mm.bmp"));

class ReportCommandsTest : public AppTest {
  protected:
    // Finds the action among the window's children by object name and fires it as a menu choice
    // would.
    void trigger(const char* action) { child<QAction>(action)->trigger(); }
    // Every print goes into a PDF file of the temporary folder.
    void printToPdf(const QString& name) {
        // Stored in the fixture because the lambda reads `pdf` only when a printer is requested,
        // so the latest value decides where the print goes.
        pdf = dir.filePath(name);
        main->reportCommands()->setPrinterSource([this](const QString&) {
            // The count lets a test prove that answering No to the confirmation never reaches the
            // printer source.
            ++printersAsked;
            auto p = std::make_unique<platform::Printer>();
            p->printToPdf(pdf);
            return p;
        });
    }
    QTemporaryDir dir;
    QString pdf;
    int printersAsked = 0;
};

// The sample picture with its aperture marked and one point of the active fringe at (300, 200).
class PreferencesTest : public ReportCommandsTest {
  protected:
    void SetUp() override {
        ReportCommandsTest::SetUp();
        dialogs.chooseFiles({kSample});
        main->LoadImage_Click();
        ASSERT_TRUE(main->workspace().ImageLoaded);
        // "Command5" starts aperture marking; the three clicks at (520, 240), (320, 40) and (120,
        // 240) lie on the circle of radius 200 about (320, 240).
        click("Command5");
        for (auto [x, y] : {std::pair{520, 240}, {320, 40}, {120, 240}}) leftClick(x, y);
        // With the aperture set, this click places a point on the active fringe, as the assertion
        // below requires.
        leftClick(300, 200);
        ASSERT_EQ(main->workspace().fringes.FringePointCount(0), 1);
    }
    void leftClick(double x, double y) {
        // Maps the image point to viewport coordinates through the input's transform, so the click
        // lands on that image pixel at any zoom or scroll; lround picks the nearest pixel rather
        // than truncating.
        const core::ImagePoint v = main->imageInput()->transform().toViewport({x, y});
        QTest::mouseClick(
            main->imageView()->viewport(), Qt::LeftButton, {},
            QPoint(static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))));
    }
    PreferencesWindow* open() {
        trigger("Preferences");
        PreferencesWindow* w = main->preferencesWindow();
        EXPECT_NE(w, nullptr);
        // Preferences must open modal; a null window is recorded as a failure and still returned,
        // so callers must not assume it is valid.
        EXPECT_TRUE(w && w->isVisible() && w->isModal());
        return w;
    }
    QRgb pixel(int x, int y) const {
        // Reads the picture itself in image pixels, not the screen, and drops the alpha byte so
        // results compare against plain 0xRRGGBB values.
        return main->imageView()->canvas()->picture().pixel(x, y) & 0xFFFFFF;
    }
};

TEST_F(PreferencesTest, OpensWithTheStoredPreferencesAndOkStoreRedrawsTheMarks) {
    PreferencesWindow* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_TRUE(child<QRadioButton>("optMedium")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("optWaves")->isChecked());
    EXPECT_EQ(child<QSlider>("HScroll1")->value(), 20);
    EXPECT_EQ(child<QLineEdit>("txtSpacing")->text(), QStringLiteral("20"));
    EXPECT_EQ(w->swatchColor(PreferencesWindow::SwatchActive), (core::RgbColor{0, 200, 255}));
    // The point is at (300, 200), so (300, 197) is 3 pixels up, and the default active colour 0,
    // 200, 255 is 0x00C8FF.
    EXPECT_EQ(pixel(300, 197), 0x00C8FFu);  // arm end of the medium cross
    // Five pixels up lies beyond the medium arm; this checks the same pixel that turns red later.
    EXPECT_NE(pixel(300, 195), 0xFF0000u);

    // The colour answer must be queued before the swatch button opens the colour dialog.
    dialogs.chooseColorAnswer(QColor(255, 0, 0));
    click("CmdCross");
    EXPECT_EQ(w->swatchColor(PreferencesWindow::SwatchActive), (core::RgbColor{255, 0, 0}));
    EXPECT_EQ(main->workspace().preferences.activeFringeColor,
              (core::RgbColor{0, 200, 255}));  // not yet stored
    dialogs.chooseColorAnswer(std::nullopt);   // a cancelled colour dialog keeps the swatch
    click("CmdApOb");
    // The swatch still shows its earlier colour, which the store below then saves as the circle
    // colour.
    EXPECT_EQ(w->swatchColor(PreferencesWindow::SwatchApOb), (core::RgbColor{255, 255, 0}));
    // "Large" becomes a cross size of 5 once stored.
    child<QRadioButton>("optLarge")->click();
    child<QSlider>("HScroll1")->setValue(100);
    // Moving the slider rewrites the spacing box.
    EXPECT_EQ(child<QLineEdit>("txtSpacing")->text(), QStringLiteral("100"));
    click("Command1");

    const core::Preferences& p = main->workspace().preferences;
    EXPECT_EQ(p.activeFringeColor, (core::RgbColor{255, 0, 0}));
    EXPECT_EQ(p.circleColor, (core::RgbColor{255, 255, 0}));
    EXPECT_EQ(p.crossSize, 5);
    EXPECT_EQ(p.pointSpacing, 100);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogs.messages().empty());
    // The existing cross is drawn again in the new colour with arms of 5 pixels.
    EXPECT_EQ(pixel(300, 195), 0xFF0000u);
    EXPECT_EQ(pixel(305, 200), 0xFF0000u);
}

TEST_F(PreferencesTest, BadSpacingIsRefusedAndClosingOtherwiseDiscards) {
    const core::Preferences before = main->workspace().preferences;
    PreferencesWindow* w = open();
    // A swatch change is made so the final comparison shows that closing also discards colour
    // edits.
    dialogs.chooseColorAnswer(QColor(1, 2, 3));
    click("CmdNonActive");
    auto* box = child<QLineEdit>("txtSpacing");
    // Non-numeric, one above the upper limit (100 is accepted in the previous test), one below the
    // lower limit, and empty; each must be refused on its own.
    for (const char* bad : {"abc", "101", "4", ""}) {
        // Clearing the record makes each case expect exactly one message.
        dialogs.clearRecord();
        box->setText(QString::fromUtf8(bad));
        click("Command1");
        ASSERT_EQ(dialogs.messages().size(), 1u) << bad;
        EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
        EXPECT_NE(dialogs.messages()[0].text.indexOf(QStringLiteral("5 to 100")), -1);
        EXPECT_TRUE(w->isVisible()) << bad;
        EXPECT_EQ(main->workspace().preferences, before) << bad;
    }
    // Typing a good number moves the slider.
    QTest::keyClicks(box, QStringLiteral("45"));
    EXPECT_EQ(child<QSlider>("HScroll1")->value(), 45);
    w->reject();  // closing without "OK store"
    EXPECT_EQ(main->workspace().preferences, before);
    // The cross keeps its default colour because nothing was stored.
    EXPECT_EQ(pixel(300, 197), 0x00C8FFu);
}

TEST_F(PreferencesTest, NanometresMakeTheNextApplyStoreNanometreTexts) {
    placePoints();
    click("CmdApply");
    // The first APPLY runs under the default unit, so its texts carry no "nm".
    EXPECT_EQ(main->workspace().SphericalMagnitude.find("nm"), std::string::npos);
    open();
    child<QRadioButton>("optNanometers")->click();
    click("Command1");
    EXPECT_EQ(main->workspace().preferences.reportUnit, core::ReportUnit::Nanometers);
    EXPECT_EQ(main->workspace().SphericalMagnitude.find("nm"),
              std::string::npos);  // until the next APPLY
    click("CmdApply");
    EXPECT_NE(main->workspace().SphericalMagnitude.find("nm."), std::string::npos)
        << main->workspace().SphericalMagnitude;
    open();
    // Reopening reads the stored unit back into the radio buttons.
    EXPECT_TRUE(child<QRadioButton>("optNanometers")->isChecked());
}

TEST_F(ReportCommandsTest, TextReportPrintsTheReportLinesIntoAPdf) {
    placePoints();
    click("CmdApply");
    // The NOTES line checked below shows this text with the break and the tab turned into spaces.
    main->workspace().userData[4] = "first line\nsecond\tpart";  // breaks and tabs stay on the line
    printToPdf(QStringLiteral("report.pdf"));
    dialogs.answer(platform::Answer::No);
    trigger("PrintTextReport");
    // Answering No stops before any printer is requested, so no PDF appears.
    EXPECT_EQ(printersAsked, 0);
    EXPECT_FALSE(QFileInfo::exists(pdf));

    dialogs.clearRecord();
    dialogs.answer(platform::Answer::Yes);
    trigger("PrintTextReport");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Do you want to print a data report?"));
    EXPECT_EQ(dialogs.messages()[0].buttons, platform::MessageButtons::YesNo);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    const platform::Printer* printer = main->reportCommands()->lastPrinter();
    ASSERT_NE(printer, nullptr);
    const auto lines = report::TextReportLines(main->workspace());
    const QStringList& printed = printer->printedLines();
    // Exactly one printed line per report line, all on one page.
    ASSERT_EQ(printed.size(), static_cast<qsizetype>(lines.size()));
    EXPECT_EQ(printer->pagesStarted(), 1);
    // Each item at its own column, as the command-line tool lays the same lines out.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The expected text is the report line as rendered for text output, with each newline and
        // tab replaced by a space.
        const QString expected = QString::fromStdString(report::RenderLine(lines[i]))
                                     .replace(u'\n', u' ')
                                     .replace(u'\t', u' ');
        EXPECT_EQ(printed[static_cast<qsizetype>(i)], expected) << i;
    }
    // NOTES starts after 19 spaces and its text after 25 more, the same columns RenderLine
    // produces.
    EXPECT_TRUE(printed.contains(QString(19, u' ') + QStringLiteral("NOTES") + QString(25, u' ') +
                                 QStringLiteral("first line second part")));
    EXPECT_TRUE(printed.contains(
        QString(19, u' ') + QStringLiteral("PEAK to VALLEY           ") + QString(5, u' ') +
        QString::fromStdString(main->workspace().shown.waves[core::FigureRow::PeakToValley])));
    // Zernike term 24 is printed divided by WavesPerFringe and formatted by ReportNumber.
    EXPECT_TRUE(printed.contains(
        QString(14, u' ') + QStringLiteral(" 24 ") + QString(10, u' ') +
        QString::fromStdString(report::ReportNumber(main->workspace().ZernikeCoef[24] /
                                                    main->workspace().WavesPerFringe))));
}

TEST_F(ReportCommandsTest, APrintThatFailsSaysSo) {
    placePoints();
    click("CmdApply");  // the text report needs a result
    // The folder does not exist, so writing the PDF fails.
    pdf = dir.filePath(QStringLiteral("no such folder/report.pdf"));
    main->reportCommands()->setPrinterSource([this](const QString&) {
        auto p = std::make_unique<platform::Printer>();
        p->printToPdf(pdf);
        return p;
    });
    for (const char* command : {"PrintTextReport", "PrintScreen"}) {
        dialogs.clearRecord();
        dialogs.answer(platform::Answer::Yes);
        trigger(command);
        // The first message is the confirmation; the second reports the failed print.
        ASSERT_EQ(dialogs.messages().size(), 2u) << command;
        EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("Print Error!"));
        EXPECT_EQ(dialogs.messages()[1].title, QStringLiteral("Error"));
    }
    // A cancelled print dialog prints nothing and says nothing.
    main->reportCommands()->setPrinterSource([](const QString&) { return nullptr; });
    dialogs.clearRecord();
    dialogs.answer(platform::Answer::Yes);
    trigger("PrintScreen");
    // Only the confirmation; a null printer ends the command quietly.
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

TEST_F(ReportCommandsTest, PrintScreenPrintsTheWindowIntoAPdf) {
    printToPdf(QStringLiteral("screen.pdf"));
    dialogs.answer(platform::Answer::No);
    trigger("PrintScreen");
    EXPECT_EQ(printersAsked, 0);
    dialogs.clearRecord();
    dialogs.answer(platform::Answer::Yes);
    trigger("PrintScreen");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Do you want to print this window?"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // A size above 1000 bytes shows the page holds more than an empty document.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // The main window is wider than tall: a landscape page.
    ASSERT_GT(main->width(), main->height());
    // The orientation follows the window's shape, which is wider than tall.
    EXPECT_EQ(main->reportCommands()->lastPrinter()->orientation(),
              platform::PageOrientation::Landscape);
}

TEST_F(ReportCommandsTest, SaveScreenWritesABitmapOfTheWholeWindow) {
    const QString path = dir.filePath(QStringLiteral("screen.bmp"));
    dialogs.chooseFiles({path});
    trigger("SaveScreen");
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    const platform::FileDialogOptions& o = dialogs.fileRequests()[0].options;
    EXPECT_TRUE(dialogs.fileRequests()[0].save);
    EXPECT_EQ(o.title, QStringLiteral("Save Screen as Bitmap"));
    // The filter uses the description|pattern form.
    EXPECT_EQ(o.filter, QStringLiteral("Bitmap Image (*.bmp)|*.bmp"));
    const std::optional<QImage> saved = platform::PictureFile::load(path);
    ASSERT_TRUE(saved.has_value());
    // The bitmap covers the whole frame, not just the central widget.
    EXPECT_EQ(saved->size(), frame->size());  // the menu bar included
    EXPECT_TRUE(dialogs.messages().empty());

    // Cancelled: nothing written. Unwritable: the message, nothing written.
    dialogs.cancelFileDialog();
    trigger("SaveScreen");
    const QString bad = dir.filePath(QStringLiteral("no such folder/screen.bmp"));
    dialogs.chooseFiles({bad});
    trigger("SaveScreen");
    // The cancelled dialog added no message; the single one comes from the unwritable path.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_FALSE(QFileInfo::exists(bad));
    // Only the first screen.bmp exists, so neither the cancelled nor the failed save wrote
    // anything.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

}  // namespace
}  // namespace dirov::app::testing
