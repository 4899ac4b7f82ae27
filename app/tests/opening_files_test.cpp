// Opening files the usual ways: the command line, File > Recent Files, a drop on the window,
// dialogs that start at the current test, and what is remembered between runs.
#include <QAction>
#include <QDate>
#include <QDropEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

#include "app/command_line.h"
#include "app/recent_files.h"
#include "app/remembered_preferences.h"
#include "app/tests/app_fixture.h"
#include "capture/ui/preferences_window.h"
#include "files/fringe_file.h"
#include "files/ui/file_commands.h"

namespace dirov::app::testing {
namespace {

// Each case lists the arguments, the expected help flag, version flag and file list, and whether
// an error is expected; the error is checked only for presence, not for its text.
TEST(CommandLine, FilesHelpVersionAndMistakes) {
    struct Case {
        std::vector<std::string> args;
        bool help, version;
        std::vector<std::string> files;
        bool error;
    };
    // The file list is filled even in the error cases. The rules the cases show are these: a lone
    // .frg is refused, a second file must be a .frg, three files is an error, and "--" makes the
    // next argument a file even when it starts with a dash.
    const Case cases[] = {
        {{}, false, false, {}, false},
        {{"mirror.bmp"}, false, false, {"mirror.bmp"}, false},
        {{"mirror.bmp", "mirror.FRG"}, false, false, {"mirror.bmp", "mirror.FRG"}, false},
        {{"--help"}, true, false, {}, false},
        {{"-v"}, false, true, {}, false},
        {{"--", "-odd name.bmp"}, false, false, {"-odd name.bmp"}, false},
        {{"--frobnicate"}, false, false, {}, true},
        {{"mirror.frg"}, false, false, {"mirror.frg"}, true},          // fringes need an image
        {{"a.bmp", "b.bmp"}, false, false, {"a.bmp", "b.bmp"}, true},  // second is no .frg
        {{"a.bmp", "a.frg", "c.frg"}, false, false, {"a.bmp", "a.frg", "c.frg"}, true},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        // The first argument, or "(none)", labels a failing case.
        const std::string what = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(line.help, c.help) << what;
        EXPECT_EQ(line.version, c.version) << what;
        EXPECT_EQ(line.files, c.files) << what;
        EXPECT_EQ(!line.error.empty(), c.error) << what;
    }
    // The usage text must show the program name with its optional image and fringe arguments, and
    // the version text must contain 3.3.
    EXPECT_NE(UsageText().find("dirovazider [IMAGE [FRINGES.frg]]"), std::string::npos);
    EXPECT_NE(VersionText().find("3.3"), std::string::npos);
}

// Fixture helpers that write real files into a temporary folder, which lives as long as the
// fixture, so each returned path stays valid throughout the test.
class OpeningFilesTest : public AppTest {
  protected:
    // Path of a name inside the temporary folder; nothing is written.
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Writes a 400 by 300 grey BMP under the name and returns its path; a failed save is reported,
    // but the path is still returned.
    QString image(const char* name) const {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        EXPECT_TRUE(picture.save(file(name), "BMP"));
        return file(name);
    }
    // Writes a fringe file with an aperture centred at (200,150) with radius 100 and a single
    // point at (210,140), so loading it should give one point and radius 100.
    QString fringes(const char* name) const {
        core::Workspace ws;
        ws.ApertureCircle = {200, 150, 100};
        ws.fringes.setFringePointCount(2, 1);
        ws.fringes.FringePointX(2, 1) = 210;
        ws.fringes.FringePointY(2, 1) = 140;
        files::SaveFringeData(ws, file(name).toStdString());
        return file(name);
    }
    // Imitates dragging local files onto the frame: the frame must accept the enter event, which
    // the ASSERT checks, before the drop itself is sent.
    void drop(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.get(), &dropped);
    }
    // Texts of the recent-files menu actions in menu order, including their & accelerator
    // prefixes.
    QStringList recentTexts() const {
        QStringList texts;
        for (QAction* a : frame->recentFiles()->menu()->actions()) texts.append(a->text());
        return texts;
    }
    // Holds the files the helpers write; they are removed when the fixture ends.
    QTemporaryDir dir;
};

TEST_F(OpeningFilesTest, StartupOpensTheImageAndItsFringesFromTheCommandLine) {
    // Given the fringe file before the image, Startup must still open the image and then its
    // fringes.
    Startup startup(dialogs);
    startup.setFilesToOpen({fringes("m.frg"), image("m.bmp")});  // either order
    // The frame appears only after events are processed, so the loop waits up to 50 times 20 ms,
    // about one second, for it.
    startup.start(0);
    for (int k = 0; k < 50 && !startup.frame(); ++k) QTest::qWait(20);
    ASSERT_NE(startup.frame(), nullptr);
    const core::Workspace& ws = startup.frame()->mainWindow()->workspace();
    EXPECT_EQ(QString::fromStdString(ws.ImagePath), file("m.bmp"));
    EXPECT_EQ(ws.fringes.totalPoints(), 1);
    EXPECT_EQ(ws.ApertureCircle.Radius, 100);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(OpeningFilesTest, AFringeFileAloneIsRefusedAndAMissingFileSaysSo) {
    // Opening only a fringe file with no image loaded gives the single refusal message.
    frame->openFiles({fringes("m.frg")});
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("You must first load an Interferogram image !"));
    // clearRecord empties the recorded messages, so the next count starts again from zero.
    dialogs.clearRecord();
    // openFile reports failure for a path that was never written, and its message names the file.
    EXPECT_FALSE(frame->openFile(file("gone.bmp")));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("gone.bmp")));
    EXPECT_FALSE(main->workspace().ImageLoaded);
}

TEST_F(OpeningFilesTest, DroppingAnImageThenItsFringesOpensThem) {
    // The image is dropped first; the fringe drop that follows is accepted because an image is
    // then loaded.
    drop({image("d.bmp")});
    EXPECT_EQ(QString::fromStdString(main->workspace().ImagePath), file("d.bmp"));
    drop({fringes("d.frg")});
    EXPECT_EQ(main->workspace().fringes.totalPoints(), 1);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(OpeningFilesTest, RecentFilesKeepTheLastEightNewestFirstBetweenRuns) {
    const QString first = image("first.bmp");
    // Opening the image and saving its fringes each add an entry, and the newest is numbered &1.
    ASSERT_TRUE(main->openImage(first));
    QAction* saveFringes = child<QAction>("SaveFringeData");
    dialogs.chooseFiles({file("first.frg")});
    saveFringes->trigger();
    EXPECT_EQ(recentTexts(),
              (QStringList{QStringLiteral("&1 first.frg"), QStringLiteral("&2 first.bmp")}));

    // Reopening moves an entry to the top; a ninth file pushes the oldest out.
    for (int k = 0; k < 8; ++k)
        frame->recentFiles()->add(image(QStringLiteral("n%1.bmp").arg(k).toUtf8().constData()));
    // first.bmp dropped off when n6.bmp was added and first.frg when n7.bmp was; adding first.bmp
    // again puts it on top and pushes n0.bmp out, so the list ends with n1.bmp.
    frame->recentFiles()->add(first);
    const QStringList paths = frame->recentFiles()->paths();
    ASSERT_EQ(paths.size(), RecentFiles::kMaxFiles);
    EXPECT_EQ(paths.front(), first);
    EXPECT_FALSE(paths.contains(file("first.frg")));
    EXPECT_EQ(paths.back(), file("n1.bmp"));

    // The next run's menu lists them, and choosing one opens it.
    frame.reset();
    // A new FrameWindow stands for the next run and must read back the same paths the previous
    // window stored.
    frame = std::make_unique<FrameWindow>(dialogs);
    frame->show();
    main = frame->mainWindow();
    EXPECT_EQ(frame->recentFiles()->paths(), paths);
    // RecentFile2 is the second entry, n7.bmp, so triggering it opens that image.
    child<QAction>("RecentFile2")->trigger();
    EXPECT_EQ(QString::fromStdString(main->workspace().ImagePath), file("n7.bmp"));
}

// Each save dialog must propose the image's base name with its own extension, and every dialog
// must start in the image's folder.
TEST_F(OpeningFilesTest, DialogsStartAtTheCurrentTestWithItsName) {
    // Before any image the load dialog starts where the last image came from.
    ASSERT_TRUE(main->openImage(image("mirror.bmp")));
    QTemporaryDir other;
    const QString elsewhere = other.filePath(QStringLiteral("x.frg"));
    main->workspace().fringes.clear();
    // The fringe save goes to a different folder, which the next run must use as the fringe
    // dialog's starting folder.
    dialogs.chooseFiles({elsewhere});
    child<QAction>("SaveFringeData")->trigger();
    dialogs.cancelFileDialog();
    child<QAction>("SaveUserData")->trigger();
    // CoefficientsValid and ZernikeTopIndex are set by hand, so SaveZernikeData opens its dialog
    // without an APPLY.
    main->workspace().CoefficientsValid = true;
    main->workspace().ZernikeTopIndex = 8;
    // Each cancelFileDialog answers only the next request, so it is queued again before each
    // command.
    dialogs.cancelFileDialog();
    child<QAction>("SaveZernikeData")->trigger();
    dialogs.cancelFileDialog();
    child<QAction>("LoadImage")->trigger();
    const auto& requests = dialogs.fileRequests();
    // Four requests are expected, in order: fringe save, user-data save, Zernike save and image
    // load.
    ASSERT_EQ(requests.size(), 4u);
    const QString folder = QFileInfo(file("mirror.bmp")).absolutePath();
    EXPECT_EQ(requests[0].options.fileName, QStringLiteral("mirror.frg"));
    EXPECT_EQ(requests[1].options.fileName, QStringLiteral("mirror.txt"));
    EXPECT_EQ(requests[2].options.fileName, QStringLiteral("mirror.zrk"));
    for (const auto& r : requests) EXPECT_EQ(r.options.initialFolder, folder);

    // A new run without an image starts in the last folders used.
    frame.reset();
    frame = std::make_unique<FrameWindow>(dialogs);
    main = frame->mainWindow();
    // clearRecord drops the earlier requests, so the new run's two requests are indexed from zero.
    dialogs.clearRecord();
    dialogs.cancelFileDialog();
    child<QAction>("LoadImage")->trigger();
    dialogs.cancelFileDialog();
    child<QAction>("SaveFringeData")->trigger();
    ASSERT_EQ(dialogs.fileRequests().size(), 2u);
    EXPECT_EQ(dialogs.fileRequests()[0].options.initialFolder, folder);
    EXPECT_EQ(dialogs.fileRequests()[1].options.initialFolder, QFileInfo(elsewhere).absolutePath());
    // With no image loaded there is no name to propose, so the fringe dialog's file name is empty.
    EXPECT_TRUE(dialogs.fileRequests()[1].options.fileName.isEmpty());
}

TEST_F(OpeningFilesTest, PreferencesAreRememberedAndDefaultsRestored) {
    // Starts from the choices for the current preferences and changes four of them before storing.
    capture::PreferenceChoices c = capture::ChoicesFrom(main->workspace().preferences);
    c.circleColor = {10, 20, 30};
    c.crossSize = 5;
    c.pointSpacing = "40";
    c.reportUnit = core::ReportUnit::Nanometers;
    main->session().storePreferences(c);
    const core::Preferences chosen = main->workspace().preferences;

    // Replacing the frame reads the stored preferences back, as a new run would.
    frame.reset();
    frame = std::make_unique<FrameWindow>(dialogs);
    main = frame->mainWindow();
    EXPECT_EQ(main->workspace().preferences, chosen);

    // "Restore defaults" shows the first-start values; "OK store" keeps them.
    main->showPreferences();
    ASSERT_NE(main->preferencesWindow(), nullptr);
    // CmdDefaults resets the window's choices, with optWaves checked again; Command1 then stores
    // them, so the workspace equals a default Preferences.
    QTest::mouseClick(
        main->preferencesWindow()->findChild<QPushButton*>(QStringLiteral("CmdDefaults")),
        Qt::LeftButton);
    EXPECT_TRUE(main->preferencesWindow()
                    ->findChild<QRadioButton*>(QStringLiteral("optWaves"))
                    ->isChecked());
    QTest::mouseClick(
        main->preferencesWindow()->findChild<QPushButton*>(QStringLiteral("Command1")),
        Qt::LeftButton);
    EXPECT_EQ(main->workspace().preferences, core::Preferences{});

    // A stored value the window would refuse leaves the defaults.
    platform::OpenSettings()->setValue(QStringLiteral("preferences/pointSpacing"), 1000);
    core::Workspace fresh;
    session::Session session(fresh);
    RestorePreferences(session);
    EXPECT_EQ(fresh.preferences, core::Preferences{});
}

TEST_F(OpeningFilesTest, ANewTestHasTodaysDateAndTheLastOperatorAndInstrument) {
    auto* date = child<QLineEdit>("Text6");
    auto* op = child<QLineEdit>("Text7");
    auto* instrument = child<QLineEdit>("Text9");
    // The date box must hold today's date in the locale's short format.
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_EQ(date->text(), today);
    QTest::keyClicks(op, "A. Optician");
    QTest::keyClicks(instrument, "Interferometer 2");
    // Text8 is filled with setText rather than typed; unlike the operator and instrument boxes, it
    // is empty after the next image loads.
    child<QLineEdit>("Text8")->setText("8 inch f/6");
    ASSERT_TRUE(main->openImage(image("next.bmp")));
    EXPECT_EQ(date->text(), today);
    EXPECT_EQ(op->text(), QStringLiteral("A. Optician"));
    EXPECT_EQ(instrument->text(), QStringLiteral("Interferometer 2"));
    EXPECT_TRUE(child<QLineEdit>("Text8")->text().isEmpty());
    // The instrument text that carries over is also held at index 2 of userDataBoxes.
    EXPECT_EQ(main->workspace().userDataBoxes[2], "Interferometer 2");

    frame.reset();  // and in the next run
    frame = std::make_unique<FrameWindow>(dialogs);
    main = frame->mainWindow();
    // Only the operator text is checked across runs.
    EXPECT_EQ(child<QLineEdit>("Text7")->text(), QStringLiteral("A. Optician"));
}

}  // namespace
}  // namespace dirov::app::testing
