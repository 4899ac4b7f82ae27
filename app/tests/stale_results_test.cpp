// Results that no longer belong to the image on screen: every plot and both reports refuse
// them, and marks that were never saved are not lost without a question.
#include <QAction>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include "app/tests/app_fixture.h"
#include "core/testing/synthetic.h"
#include "files/fringe_file.h"
#include "platform/canvas.h"
#include "report/ui/report_commands.h"

namespace dirov::app::testing {
namespace {

class StaleResultsTest : public AppTest {
  protected:
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    void trigger(const char* action) { child<QAction>(action)->trigger(); }
    void loadImage(const char* name) {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(file(name), "BMP"));
        dialogs.chooseFiles({file(name)});
        trigger("LoadImage");
        ASSERT_EQ(main->workspace().ImageTitle, name);
    }
    // Points marked by hand: one step through the session, as the marking tools make them.
    void markPoints() {
        main->session().editMarks("Mark points", [](core::Workspace& ws) {
            std::array<double, 51> coef{};
            coef[1] = 2.5;  // tilted rings: the points spread over many radii
            coef[3] = 1.1;
            coef[8] = 0.3;
            dirov::testing::PlaceFringePoints(ws, coef, 8, 0.5f, 12);
        });
    }
    QTemporaryDir dir;
};

TEST_F(StaleResultsTest, AfterAnotherImageEveryPlotAndReportAsksForApply) {
    loadImage("first.bmp");
    markPoints();
    click("CmdApply");
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().text.toStdString();
    trigger("PrintFullReport");
    report::ui::ReportWindow* report = main->reportCommands()->reportWindow();
    ASSERT_NE(report, nullptr);
    ASSERT_FALSE(report->field(QStringLiteral("Peak to Valley")).isEmpty());

    dialogs.answer(platform::Answer::No);  // the marks are not wanted
    loadImage("second.bmp");
    // The open report forgets the first mirror at once.
    EXPECT_TRUE(report->field(QStringLiteral("Peak to Valley")).isEmpty());
    EXPECT_EQ(report->field(QStringLiteral("File Name")), QStringLiteral("second.bmp"));
    EXPECT_TRUE(report->notice().contains(QStringLiteral("press \"APPLY\"")));

    dialogs.clearRecord();
    for (const char* button : {"Command9", "CmdUpdatePsfMap", "Command11", "CmdArt", "CmdIdeal"})
        click(button);
    trigger("PrintTextReport");
    ASSERT_EQ(dialogs.messages().size(), 6u);
    for (const auto& m : dialogs.messages())
        EXPECT_TRUE(m.text.contains(QStringLiteral("press \"APPLY\" first")))
            << m.text.toStdString();
    EXPECT_EQ(main->reportCommands()->lastPrinter(), nullptr);
    trigger("PrintFullReport");
    EXPECT_TRUE(report->field(QStringLiteral("Tilt")).isEmpty());
    EXPECT_EQ(main->workspace().grid.GridSize, 0);  // nothing sampled from the old terms
}

TEST_F(StaleResultsTest, LoadingAnotherImageOffersToSaveChangedMarks) {
    loadImage("first.bmp");
    markPoints();
    const int points = main->workspace().fringes.totalPoints();

    // Cancel keeps everything.
    dialogs.answer(platform::Answer::Cancel);
    dialogs.chooseFiles({file("first.bmp")});
    trigger("LoadImage");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].buttons, platform::MessageButtons::YesNoCancel);
    EXPECT_EQ(main->workspace().fringes.totalPoints(), points);
    EXPECT_TRUE(main->session().marksUnsaved());

    // Yes with the save dialog cancelled keeps everything too; Yes and a name saves, then loads.
    dialogs.answer(platform::Answer::Yes);
    dialogs.chooseFiles({file("first.bmp")});
    dialogs.cancelFileDialog();
    trigger("LoadImage");
    EXPECT_EQ(main->workspace().fringes.totalPoints(), points);
    dialogs.answer(platform::Answer::Yes);
    dialogs.chooseFiles({file("first.bmp")});
    dialogs.chooseFiles({file("first.frg")});
    trigger("LoadImage");
    EXPECT_EQ(main->workspace().fringes.totalPoints(), 0);
    EXPECT_FALSE(main->session().marksUnsaved());
    core::Workspace saved;
    saved.ImageLoaded = true;
    files::LoadFringeData(saved, file("first.frg").toStdString(), std::nullopt);
    EXPECT_EQ(saved.fringes.totalPoints(), points);

    // Loaded fringe data are saved data, and choosing another fringe changes none: no
    // question. After a change, No discards.
    dialogs.clearRecord();
    dialogs.chooseFiles({file("first.frg")});
    trigger("LoadFringeRecent");
    main->session().setActiveFringe(main->workspace().activeFringe == 0 ? 1 : 0);  // no edit
    dialogs.chooseFiles({file("first.bmp")});
    trigger("LoadImage");
    EXPECT_TRUE(dialogs.messages().empty());
    markPoints();
    dialogs.answer(platform::Answer::No);
    dialogs.chooseFiles({file("first.bmp")});
    trigger("LoadImage");
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(main->workspace().fringes.totalPoints(), 0);
}

TEST_F(StaleResultsTest, ClosingAsksOnlyForUnsavedMarksAndYesSavesThenCloses) {
    struct Case {
        std::vector<platform::Answer> answers;
        bool chooseName;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {{platform::Answer::Cancel}, false, false, false},
        {{platform::Answer::Yes}, false, false, false},  // the save dialog cancelled
        {{platform::Answer::Yes}, true, true, true},
        {{platform::Answer::No}, false, true, false},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string name = "close" + std::to_string(k++) + ".frg";
        if (main->session().marksUnsaved()) dialogs.answer(platform::Answer::No);
        loadImage("first.bmp");
        markPoints();
        dialogs.clearRecord();
        for (platform::Answer a : c.answers) dialogs.answer(a);
        if (c.chooseName)
            dialogs.chooseFiles({file(name.c_str())});
        else if (c.answers.front() == platform::Answer::Yes)
            dialogs.cancelFileDialog();
        EXPECT_EQ(frame->close(), c.closes) << name;
        EXPECT_EQ(dialogs.messages().size(), 1u) << name;
        EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral(" ALERT !"));
        EXPECT_EQ(QFile::exists(file(name.c_str())), c.saved) << name;
        frame->show();
    }
    // Nothing unsaved: no question at all.
    dialogs.answer(platform::Answer::No);
    dialogs.chooseFiles({file("first.bmp")});
    trigger("LoadImage");
    dialogs.clearRecord();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(dialogs.messages().empty());
}

}  // namespace
}  // namespace dirov::app::testing
