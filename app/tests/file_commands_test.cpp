/*
 * Tests of the File menu commands through the frame window. Each test writes its files in a
 * temporary directory, queues the chosen paths or a cancel in the scripted dialogs before
 * triggering an action, then checks the recorded file requests and messages, the workspace and the
 * widgets. Covered are fringe files of the current and older layouts, refusals and bad files,
 * round trips of fringe, user and Zernike data, Zernike averaging and an aspheric APPLY.
 */
#include "files/ui/file_commands.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/tests/app_fixture.h"
#include "core/best_conic.h"
#include "core/progress.h"
#include "core/ui/aberration_tab.h"
#include "core/ui/coefficient_grid.h"
#include "core/ui/reference_grid.h"
#include "core/ui/zernike_tab.h"
#include "core/zernike_fit.h"
#include "files/fringe_file.h"
#include "files/ui/average_window.h"
#include "platform/canvas.h"
#include "platform/help_window.h"
#include "platform/picture_view.h"
#include "report/ui/report_commands.h"

namespace dirov::app::testing {
namespace {

class FileCommandsTest : public AppTest {
  protected:
    // Paths inside the fixture's temporary directory, which is removed with the fixture, so tests
    // never share files.
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Unlike a bare trigger(), this fails the test on a missing or disabled action; the ASSERTs
    // only leave this helper, so the calling test goes on after the recorded failure.
    void trigger(const char* action) {
        QAction* a = frame->findChild<QAction*>(QString::fromUtf8(action));
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    // An 800 x 600 grey bitmap is enough to load; fringe commands refuse to run before an image is
    // loaded, and the grey shows through later wherever no mark is drawn.
    void loadImage() {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(file("mirror.bmp"), "BMP"));
        dialogs.chooseFiles({file("mirror.bmp")});
        trigger("LoadImage");
        ASSERT_TRUE(main->workspace().ImageLoaded);
    }
    // A fringe file of the fixture's wavefront (placePoints), with an obstruction.
    core::Workspace writeFringeFile(const char* name) {
        // A separate workspace, so writing the file leaves the window's own workspace untouched;
        // the returned copy is what a later load is compared with.
        core::Workspace ws;
        ws.locale = core::NumberLocale::plain();
        std::array<double, 51> coef{};
        coef[3] = 1.1;
        coef[4] = -0.4;
        coef[8] = 0.3;
        dirov::testing::PlaceFringePoints(ws, coef, 8, 0.5f, 12);
        ws.ObstructionCircle = {400, 300, 40};
        ws.wavesPerFringeText = "0.5";
        files::SaveFringeData(ws, file(name).toStdString());
        return ws;
    }
    const platform::ScriptedDialogs::FileRequest& lastRequest() const {
        // Only valid after at least one file request has been recorded.
        return dialogs.fileRequests().back();
    }
    QRgb viewPixel(double x, double y) const {
        // Masked to the low 24 bits so the alpha byte never decides a comparison.
        return main->imageView()->canvas()->pixel(static_cast<int>(x), static_cast<int>(y)) &
               0xFFFFFF;
    }
    // Whether a pixel within one of (x, y) has the colour: drawing rounds to whole pixels.
    bool colourNear(double x, double y, QRgb rgb) const {
        // Tries the 3 x 3 block around the truncated point and stops at the first match.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (viewPixel(x + dx, y + dy) == rgb) return true;
        return false;
    }
    QTemporaryDir dir;
};

TEST_F(FileCommandsTest, LoadingFringeDataShowsPointsCountsBoxesAndMarks) {
    loadImage();
    const core::Workspace saved = writeFringeFile("test.frg");
    dialogs.chooseFiles({file("test.frg")});
    trigger("LoadFringeRecent");
    EXPECT_TRUE(dialogs.messages().empty());
    // The recent-layout load request: its title, and its filter written as description|pattern
    // pairs.
    EXPECT_EQ(lastRequest().options.title, QStringLiteral("Load Fringe Data from 2_5 version"));
    EXPECT_EQ(lastRequest().options.filter,
              QStringLiteral("Fringe Files (*.frg)|*.frg|All Files (*.*)|*.*"));
    EXPECT_FALSE(lastRequest().save);

    const core::Workspace& ws = main->workspace();
    EXPECT_EQ(ws.fringes, saved.fringes);
    EXPECT_EQ(ws.ApertureCircle, saved.ApertureCircle);
    // Finds the highest fringe index holding points; the load must make it the active fringe,
    // shown one higher in the spin box, with its point count in Label5.
    int last = 0;
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        if (saved.fringes.FringePointCount(f) > 0) last = f;
    EXPECT_EQ(ws.activeFringe, last);
    EXPECT_EQ(child<QSpinBox>("VScroll1")->value(), last + 1);
    EXPECT_EQ(child<QLabel>("Label5")->text(),
              QString::number(saved.fringes.FringePointCount(last)));
    // The waves-per-fringe box shows the saved 0.5 with a leading space.
    EXPECT_EQ(child<QLineEdit>("TxtWavesPerFringe")->text(), QStringLiteral(" 0.5"));
    EXPECT_TRUE(child<QRadioButton>("OptStandard")->isChecked());
    EXPECT_TRUE(child<QWidget>("FrameFringeTracing")->isEnabled());
    EXPECT_TRUE(child<QWidget>("FrameObstruction")->isEnabled());
    // The loaded aperture can be cleared and marked again; its labels show rim points.
    EXPECT_TRUE(child<QWidget>("FrameAperture")->isEnabled());
    EXPECT_FALSE(child<QWidget>("Command5")->isEnabled());
    EXPECT_TRUE(child<QWidget>("Command2")->isEnabled());
    EXPECT_TRUE(ws.aperturePointLabels[0].find("X =") != std::string::npos);

    // The view: both circles in the circle colour, the active fringe's crosses in their own.
    const auto rgb = [](const core::RgbColor& c) {
        return static_cast<QRgb>(qRgb(c.r, c.g, c.b)) & 0xFFFFFF;
    };
    const core::Preferences& prefs = ws.preferences;
    // The test takes the aperture as centred at (400, 300) with radius 250, so (650, 300) lies on
    // its right rim, and (400, 260) is the top of the radius-40 obstruction.
    EXPECT_TRUE(colourNear(400 + 250, 300, rgb(prefs.circleColor)));
    EXPECT_TRUE(colourNear(400, 300 - 40, rgb(prefs.circleColor)));
    // Two pixels along a cross arm from each fringe's first point: horizontally for the active
    // fringe, vertically for the fringe below it, which must show the other colour and not the
    // active one.
    EXPECT_TRUE(colourNear(ws.fringes.FringePointX(last, 1) + 2, ws.fringes.FringePointY(last, 1),
                           rgb(prefs.activeFringeColor)));
    const int other = last - 1;
    ASSERT_GT(ws.fringes.FringePointCount(other), 0);
    EXPECT_TRUE(colourNear(ws.fringes.FringePointX(other, 1), ws.fringes.FringePointY(other, 1) + 2,
                           rgb(prefs.otherFringeColor)));
    EXPECT_FALSE(colourNear(ws.fringes.FringePointX(other, 1),
                            ws.fringes.FringePointY(other, 1) + 2, rgb(prefs.activeFringeColor)));
    // A corner far from every mark keeps the loaded grey picture.
    EXPECT_EQ(viewPixel(5, 5), QColor(Qt::gray).rgb() & 0xFFFFFF);
}

TEST_F(FileCommandsTest, OlderLayoutIsReadInTwipsOfThisScreen) {
    loadImage();
    // Twips per pixel on this screen, at 1440 per logical inch: at 96 dpi both factors are 15, so
    // an aperture centre x of 300 px is written as 4500.
    const double tx = 1440.0 / main->logicalDpiX();
    const double ty = 1440.0 / main->logicalDpiY();
    QFile f(file("old.frg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines in order: the aperture circle, an all-zero obstruction, a line with 2, two points on
    // fringe 3 in twips, and a closing line the test does not check.
    f.write(QStringLiteral("%1,%2,%3\r\n0,0,0\r\n2\r\n3,%4,%5\r\n3,%6,%7\r\n632.8,632.8,.5\r\n")
                .arg(300 * tx)
                .arg(200 * ty)
                .arg(150 * tx)
                .arg(310 * tx)
                .arg(220 * ty)
                .arg(320 * tx)
                .arg(230 * ty)
                .toUtf8());
    f.close();
    dialogs.chooseFiles({file("old.frg")});
    trigger("LoadFringeOlder");
    EXPECT_EQ(lastRequest().options.title,
              QStringLiteral("Load Fringe Data from older versions (before 2_5 version)"));
    const core::Workspace& ws = main->workspace();
    // The loader divides by the same factors, so the pixel values come back within 1e-9.
    EXPECT_NEAR(ws.ApertureCircle.CenterX, 300, 1e-9);
    EXPECT_NEAR(ws.ApertureCircle.CenterY, 200, 1e-9);
    EXPECT_NEAR(ws.ApertureCircle.Radius, 150, 1e-9);
    ASSERT_EQ(ws.fringes.FringePointCount(3), 2);
    EXPECT_NEAR(ws.fringes.FringePointY(3, 2), 230, 1e-9);
    EXPECT_EQ(child<QLabel>("Label5")->text(), QStringLiteral("2"));
}

TEST_F(FileCommandsTest, FringeDataIsRefusedBeforeAnImageAndBadFilesChangeNothing) {
    placePoints();
    const core::FringeTables before = main->workspace().fringes;
    // No file is queued: the refusal must come before any dialog is shown, which the empty
    // file-request record confirms.
    writeFringeFile("test.frg");
    trigger("LoadFringeRecent");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("You must first load an Interferogram image !"));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs.fileRequests().empty());  // refused before the file is asked for
    EXPECT_EQ(main->workspace().fringes, before);

    loadImage();
    placePoints();
    QFile bad(file("bad.frg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The fourth line is 150,1,1; the message must start with the file name and that line, and the
    // points placed before must stay.
    bad.write("400,300,250\r\n0,0,0\r\n1\r\n150,1,1\r\n");
    bad.close();
    // Drops the earlier refusal so the message count below starts from the bad file.
    dialogs.clearRecord();
    dialogs.chooseFiles({file("bad.frg")});
    trigger("LoadFringeRecent");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("bad.frg, line 4")))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_GT(main->workspace().fringes.totalPoints(), 0);
    // A cancelled dialog adds no message, so the count stays at one.
    dialogs.cancelFileDialog();
    trigger("LoadFringeRecent");
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

TEST_F(FileCommandsTest, SaveAndLoadRoundTripThroughTheMenus) {
    loadImage();
    writeFringeFile("in.frg");
    dialogs.chooseFiles({file("in.frg")});
    trigger("LoadFringeRecent");
    child<QRadioButton>("OptAspheric")->click();
    QLineEdit* diameter = child<QLineEdit>("TxtSurfaceDiameter");
    diameter->selectAll();
    QTest::keyClicks(diameter, "200");
    // selectAll makes the typed text replace the box's current date rather than add to it.
    child<QLineEdit>("Text6")->selectAll();  // over today's date
    QTest::keyClicks(child<QLineEdit>("Text6"), "2026-12-12");
    QTest::keyClicks(child<QPlainTextEdit>("Text5"), "air, then \"calm\"");
    // The expected state, copied after the boxes are typed but before anything is saved.
    const core::Workspace saved = main->workspace();

    dialogs.cancelFileDialog();
    trigger("SaveFringeData");  // cancelled: nothing written
    EXPECT_FALSE(QFile::exists(file("out.frg")));
    dialogs.chooseFiles({file("out.frg")});
    trigger("SaveFringeData");
    EXPECT_EQ(lastRequest().options.title, QStringLiteral("Save Fringe Data As"));
    EXPECT_TRUE(lastRequest().save);
    EXPECT_TRUE(lastRequest().options.overwritePrompt);
    dialogs.chooseFiles({file("notes.txt")});
    trigger("SaveUserData");
    EXPECT_EQ(lastRequest().options.title, QStringLiteral("Save User Data As"));
    EXPECT_EQ(lastRequest().options.filter,
              QStringLiteral("User Data Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    // Saving user data first copies the boxes into the workspace, so the typed date sits in slot
    // 0.
    EXPECT_EQ(main->workspace().userData[0], "2026-12-12");  // saving stores the boxes

    loadImage();  // a new test: everything reset
    ASSERT_EQ(main->workspace().fringes.totalPoints(), 0);
    // The date box is back to today's date in the current locale's short format, so the value
    // checked after loading cannot be left over.
    ASSERT_EQ(child<QLineEdit>("Text6")->text(),
              QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    dialogs.chooseFiles({file("out.frg")});
    trigger("LoadFringeRecent");
    dialogs.chooseFiles({file("notes.txt")});
    trigger("LoadUserData");
    EXPECT_EQ(lastRequest().options.title, QStringLiteral("Load User Data "));
    EXPECT_EQ(lastRequest().options.filter,
              QStringLiteral("Fringe Files (*.txt)|*.txt|All Files (*.*)|*.*"));

    const core::Workspace& ws = main->workspace();
    EXPECT_EQ(ws.fringes, saved.fringes);
    EXPECT_EQ(ws.ApertureCircle, saved.ApertureCircle);
    EXPECT_EQ(ws.ObstructionCircle, saved.ObstructionCircle);
    EXPECT_EQ(ws.analysisMode, core::AnalysisMode::Aspheric);
    EXPECT_TRUE(child<QRadioButton>("OptAspheric")->isChecked());
    // The loaded diameter shows with a leading space, and the box is enabled along with the
    // restored aspheric mode.
    EXPECT_EQ(diameter->text(), QStringLiteral(" 200"));
    EXPECT_TRUE(diameter->isEnabled());
    // Five user fields: the date box fills slot 0 and the notes box slot 4, with the inner comma
    // and quotes kept through the file.
    EXPECT_EQ(ws.userData,
              (std::array<std::string, 5>{"2026-12-12", "", "", "", "air, then \"calm\""}));
    EXPECT_EQ(child<QLineEdit>("Text6")->text(), QStringLiteral("2026-12-12"));
    EXPECT_EQ(child<QPlainTextEdit>("Text5")->toPlainText(), QStringLiteral("air, then \"calm\""));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FileCommandsTest, SaveZernikeIsRefusedBeforeApplyThenWritesWhatLoadsAsReference) {
    placePoints();
    // Nothing has been applied yet, so the command refuses with one error and never asks for a
    // file.
    trigger("SaveZernikeData");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("No Zernike coefficients to Save !"));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs.fileRequests().empty());

    click("CmdApply");
    dialogs.chooseFiles({file("fit.zrk")});
    trigger("SaveZernikeData");
    EXPECT_EQ(lastRequest().options.title, QStringLiteral("Save Zernike Data As"));
    EXPECT_EQ(lastRequest().options.filter,
              QStringLiteral("Zernike Files (*.zrk)|*.zrk|All Files (*.*)|*.*"));
    ASSERT_TRUE(QFile::exists(file("fit.zrk")));

    main->tabs()->setCurrentIndex(core::TabIndex(core::MainTab::Zernike));
    dialogs.chooseFiles({file("fit.zrk")});
    click("CmdLoadRefZernike");
    EXPECT_EQ(lastRequest().options.title, QStringLiteral("Load Reference Zernike Coeff."));
    const core::Workspace& ws = main->workspace();
    // Rows 1, 4 and 9 of the reference table must hold the same text as the results table they
    // were saved from.
    for (int row : {1, 4, 9})
        EXPECT_EQ(ws.referenceTable.cell(row, 1), ws.resultsTable.cell(row, 1)) << row;
    EXPECT_EQ(main->zernikeTab()->referenceGrid()->cellText(4, 1),
              QString::fromStdString(ws.resultsTable.cell(4, 1)));
    click(
        "Command3");  // the fit less itself: every term stored as 1E-08 or within the six decimals
    // Each term is compared with zero within 1e-6, matching the six decimals the file keeps.
    for (int t = 0; t <= ws.ZernikeTopIndex; ++t) EXPECT_NEAR(ws.ZernikeCoef[t], 0, 1e-6) << t;
    EXPECT_EQ(dialogs.messages().size(), 1u);  // only the refusal
}

TEST_F(FileCommandsTest, AveragingTwoSavedFilesThroughTheWindow) {
    placePoints();
    // Sixteen terms: the averaged results below cover indices 0 to 15, and index 16 must stay
    // zero.
    main->workspace().zernikeNumberChoice = "16";
    click("CmdApply");
    const auto first = main->workspace().ZernikeCoef;
    dialogs.chooseFiles({file("a.zrk")});
    trigger("SaveZernikeData");
    main->workspace().fringes.clear();
    placePoints(30);  // another sampling of the same wavefront, with a tilt
    // Shifts every point 0.3 px in x, so the second fit differs from the first.
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        for (int p = 1; p <= main->workspace().fringes.FringePointCount(f); ++p)
            main->workspace().fringes.FringePointX(f, p) += 0.3;
    click("CmdApply");
    const auto second = main->workspace().ZernikeCoef;
    dialogs.chooseFiles({file("b.zrk")});
    trigger("SaveZernikeData");

    trigger("AverageZernike");
    AverageWindow* window = main->fileCommands()->averageWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    dialogs.chooseFiles({file("a.zrk")});
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdInclude")),
                      Qt::LeftButton);
    EXPECT_EQ(lastRequest().options.title, QStringLiteral("Load File for Zernike averaging "));
    EXPECT_TRUE(lastRequest().options.multiple);
    // With one file chosen, Include appends it and selects it, so the current row becomes 1.
    dialogs.chooseFiles({file("b.zrk")});  // one file: appended
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdInclude")),
                      Qt::LeftButton);
    EXPECT_EQ(window->paths(), QStringList({file("a.zrk"), file("b.zrk")}));
    EXPECT_EQ(window->list()->currentRow(), 1);

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    ASSERT_NE(window->helpWindow(), nullptr);
    EXPECT_EQ(window->helpWindow()->windowTitle(), QStringLiteral("Zernike Averaging  Help"));
    window->helpWindow()->close();

    // The Notes tab is shown first so the switch to the Zernike tab after averaging can be seen.
    main->tabs()->setCurrentIndex(core::TabIndex(core::MainTab::Notes));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdApply")), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(main->fileCommands()->averageWindow(),
              nullptr);  // closed; the next opening starts empty
    EXPECT_EQ(main->tabs()->currentIndex(), core::TabIndex(core::MainTab::Zernike));
    const core::Workspace& ws = main->workspace();
    EXPECT_EQ(ws.ZernikeTopIndex, 16);
    // Each averaged term must equal the plain mean of the two fits, within 1e-12.
    for (int t = 0; t < 16; ++t)
        EXPECT_NEAR(ws.ZernikeCoef[t], (first[t] + second[t]) / 2, 1e-12) << t;
    EXPECT_EQ(ws.ZernikeCoef[16], 0);
    // Row 4 of the results grid holds term 3: the expected text is the mean divided by 0.5,
    // formatted to six decimals in the workspace locale.
    EXPECT_EQ(
        main->zernikeTab()->resultsGrid()->cellText(4, 1),
        QString::fromStdString(core::formatFixed((first[3] + second[3]) / 2 / 0.5, 6, ws.locale)));
    EXPECT_FALSE(main->aberrationTab()->wavesText(core::FigureRow::PeakToValley).isEmpty());
}

TEST_F(FileCommandsTest, AveragingFilesOfDifferentTermCountsSaysFileError) {
    placePoints();
    // Nine terms for the first file and sixteen for the second, so averaging the pair must be
    // refused.
    main->workspace().zernikeNumberChoice = "9";
    click("CmdApply");
    dialogs.chooseFiles({file("nine.zrk")});
    trigger("SaveZernikeData");
    main->workspace().zernikeNumberChoice = "16";
    click("CmdApply");
    dialogs.chooseFiles({file("sixteen.zrk")});
    trigger("SaveZernikeData");
    const auto before = main->workspace().ZernikeCoef;

    trigger("AverageZernike");
    AverageWindow* window = main->fileCommands()->averageWindow();
    dialogs.chooseFiles({file("nine.zrk"), file("sixteen.zrk")});  // several: the list is replaced
    // A stale entry added by hand; choosing several files replaces the whole list, so it is gone
    // after Include.
    window->list()->addItem(QStringLiteral("stale.zrk"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdInclude")),
                      Qt::LeftButton);
    EXPECT_EQ(window->paths(), QStringList({file("nine.zrk"), file("sixteen.zrk")}));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdApply")), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("File error"));
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Error: not all files have the same number of Zernike coeff.!"));
    EXPECT_EQ(main->workspace().ZernikeCoef, before);
    EXPECT_EQ(main->fileCommands()->averageWindow(), window);  // stays open with its list
    EXPECT_EQ(window->paths().size(), 2);

    // Remove drops the current row, here the second file, and selects the row that remains.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdRemove")), Qt::LeftButton);
    EXPECT_EQ(window->paths(), QStringList({file("nine.zrk")}));
    EXPECT_EQ(window->list()->currentRow(), 0);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdRemoveAll")),
                      Qt::LeftButton);
    EXPECT_TRUE(window->paths().isEmpty());
    // Remove on an empty list must neither fail nor change anything.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("CmdRemove")),
                      Qt::LeftButton);  // nothing left
    window->close();
}

TEST_F(FileCommandsTest, AsphericApplyOnAPerfectParaboloidShowsItsConic) {
    // The fringes of a perfect 150 mm f/3.7 paraboloid tested at its centre of curvature.
    core::Workspace mirror;
    mirror.locale = core::NumberLocale::plain();
    mirror.analysisMode = core::AnalysisMode::Aspheric;
    mirror.surfaceDiameterText = "150";
    mirror.curvatureRadiusText = "1100";
    mirror.targetConicText = "-1";
    mirror.wavesPerFringeText = "0.5";
    core::NullProgress none;
    // The ideal Zernike terms of the aspheric mirror described by the text fields, computed
    // without progress reporting.
    const std::vector<double> ideal = core::MdlBestConic::ComputeIdealConic(mirror, none);
    std::array<double, 51> coef{};
    // Only terms 0 to 24 of the ideal are copied before the offsets below are added.
    for (int t = 0; t <= 24; ++t) coef[t] = ideal[t];
    coef[0] += 15;  // every fringe index positive
    coef[1] += 1.5;
    coef[3] += 2;
    // Guards that more than 100 points were placed before the file is written.
    ASSERT_GT(dirov::testing::PlaceFringePoints(mirror, coef, 24, 0.5f, 24), 100);
    // The file carries the aspheric mode and texts, which the load must restore, as the radio
    // check below requires.
    files::SaveFringeData(mirror, file("paraboloid.frg").toStdString());

    loadImage();
    dialogs.chooseFiles({file("paraboloid.frg")});
    trigger("LoadFringeRecent");
    ASSERT_TRUE(child<QRadioButton>("OptAspheric")->isChecked());
    click("CmdApply");
    // The streamed text is only built when the assertion fails, so messages()[0] exists whenever
    // it is read.
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages()[0].text.toStdString();
    auto* label = child<QLabel>("LblBestFitConic");
    EXPECT_EQ(label->text(), QStringLiteral("  K =   -1.000"));
    EXPECT_TRUE(label->isEnabled());
    main->tabs()->setCurrentIndex(core::TabIndex(core::MainTab::Aberration));
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(child<QWidget>("ConicLegend")->isVisible());

    child<QRadioButton>("OptStandard")->click();  // standard analysis clears the shown value
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_FALSE(label->isEnabled());
    child<QRadioButton>("OptAspheric")->click();
    EXPECT_TRUE(label->text().isEmpty());  // until the next APPLY
    click("CmdApply");
    EXPECT_EQ(label->text(), QStringLiteral("  K =   -1.000"));

    // The graphical report shows this result's conic, and none once a standard APPLY follows.
    trigger("PrintFullReport");
    // The report window is fetched from the report commands, and the same pointer is read again
    // after the second report.
    ReportWindow* report = main->reportCommands()->reportWindow();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->field(QStringLiteral("Best Conic Constant Fit")),
              QStringLiteral("  K =   -1.000"));
    EXPECT_EQ(report->field(QStringLiteral("Surface Diam")).trimmed(), QStringLiteral("150"));
    child<QRadioButton>("OptStandard")->click();
    click("CmdApply");
    trigger("PrintFullReport");
    // After a standard APPLY every aspheric field of the report is empty, the conic included.
    for (const char* caption :
         {"Surface Diam", "Curv.Radius", "Target Conic Constant [K]", "Best Conic Constant Fit"})
        EXPECT_TRUE(report->field(QString::fromUtf8(caption)).isEmpty()) << caption;
}

}  // namespace
}  // namespace dirov::app::testing
