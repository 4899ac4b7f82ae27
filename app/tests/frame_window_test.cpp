/*
 * Tests of the frame window and start-up: the program caption, the closing question and its Yes
 * and No answers, menu and item order, help pages with their scrolling and title colour, and the
 * splash giving way to the frame. Each fixture test gets a fresh frame over scripted dialogs,
 * which answer questions from a queue and record every message and file request.
 */
#include "app/frame_window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include "app/about_window.h"
#include "app/tests/app_fixture.h"
#include "platform/canvas.h"
#include "platform/help_window.h"
#include "platform/picture_view.h"

namespace dirov::app::testing {
namespace {

using FrameWindowTest = AppTest;

// Strips the '&' mnemonic markers so menu texts compare as they are shown.
QString Plain(QString text) { return text.remove(u'&'); }

TEST_F(FrameWindowTest, ShowsTheProgramCaption) {
    EXPECT_EQ(frame->windowTitle().toStdString(), "DirovAzider  [Interferogram Analysis Software]");
}

TEST_F(FrameWindowTest, YesToTheClosingQuestionKeepsEverythingOpen) {
    placePoints();
    const int points = main->workspace().fringes.totalPoints();
    // Yes to saving before closing: close() returns false, the frame stays visible with its
    // points, and exactly one Yes/No question was asked.
    dialogs.answer(platform::Answer::Yes);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(main->workspace().fringes.totalPoints(), points);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto& asked = dialogs.messages()[0];
    EXPECT_EQ(asked.title, QStringLiteral(" ALERT !"));
    EXPECT_EQ(asked.text,
              QStringLiteral("Do you want to Save  FRINGE data, ZERNIKE data and USER data before "
                             "closing DirovAzider ?"));
    EXPECT_EQ(asked.buttons, platform::MessageButtons::YesNo);
}

TEST_F(FrameWindowTest, NoClosesEveryWindowAndSavesNothing) {
    main->showHelp(QStringLiteral("Introduction"));
    ASSERT_TRUE(main->helpWindow()->isVisible());
    dialogs.answer(platform::Answer::No);
    // Exit with No queued closes the frame and the open help window without any file dialog.
    frame->findChild<QAction*>(QStringLiteral("Exit"))->trigger();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(main->helpWindow()->isVisible());
    EXPECT_TRUE(dialogs.fileRequests().empty());
}

TEST_F(FrameWindowTest, MenusAndItemsInOrder) {
    QStringList top;
    for (QAction* a : frame->menuBar()->actions()) top << Plain(a->text());
    EXPECT_EQ(top, QStringList({"File", "Edit", "Report", "Help", "About"}));
    auto* file = frame->findChild<QMenu*>(QStringLiteral("mnuFile"));
    QStringList items;
    for (QAction* a : file->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : Plain(a->text()));
    // Separators are listed as "-" so their positions are checked too.
    EXPECT_EQ(items, QStringList({"Load Image", "Load Fringe Data", "Load User Data", "-",
                                  "Save Fringe Data", "Save Zernike Data", "Save User Data", "-",
                                  "Save Screen as Bitmap file", "-", "Average Zernike", "-",
                                  "Preferences", "-", "Image Processing/Filtering", "-", "Exit"}));
    // Every listed action must exist and be enabled even in a fresh frame with no image loaded.
    for (const char* name :
         {"LoadFringeRecent", "LoadFringeOlder", "LoadUserData", "SaveFringeData",
          "SaveZernikeData", "SaveUserData", "AverageZernike", "SaveScreen", "Preferences",
          "PrintScreen", "PrintTextReport", "PrintFullReport", "ImageProcessing"}) {
        auto* a = frame->findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    EXPECT_TRUE(frame->findChild<QAction*>(QStringLiteral("LoadImage"))->isEnabled());
    // LoadImage also carries a keyboard shortcut.
    EXPECT_FALSE(frame->findChild<QAction*>(QStringLiteral("LoadImage"))->shortcut().isEmpty());
}

TEST_F(FrameWindowTest, EachHelpItemOpensItsPage) {
    const struct {
        const char* action;
        const char* topic;
        const char* caption;
        const char* title;
    } items[] = {
        {"HelpIntroduction", "Introduction", "INTRODUCTION", "--  INTRODUCTION  --"},
        {"HelpMainWindow", "MainWindow", "Main Window Help", "--  MAIN WINDOW Menu' and Tools  --"},
        {"HelpAnalysis", "Analysis", "ANALYSIS Help",
         "--  ANALYSIS HELP (Tabbed Dialog Windows) --"}};
    // Each item must open the help window modally with its topic, caption and page title; it is
    // closed before the next item.
    for (const auto& item : items) {
        frame->findChild<QAction*>(QString::fromUtf8(item.action))->trigger();
        HelpWindow* help = main->helpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->isModal() || help->windowModality() != Qt::NonModal);
        EXPECT_EQ(main->helpTopic(), QString::fromUtf8(item.topic));
        EXPECT_EQ(help->windowTitle(), QString::fromUtf8(item.caption));
        EXPECT_EQ(help->page().title, item.title);
        help->close();
    }
}

TEST_F(FrameWindowTest, HelpPageScrollsToItsLastLine) {
    main->showHelp(QStringLiteral("MainWindow"));
    HelpWindow* help = main->helpWindow();
    platform::PictureView* view = help->view();
    const int pictureHeight = view->canvas()->pictureHeight();
    // The page must be taller than the viewport, or scrolling to the end would prove nothing.
    EXPECT_GT(pictureHeight, view->viewport()->height());  // longer than the window
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // At the scroll bar's maximum the visible part reaches the picture's last row.
    EXPECT_GE(view->verticalScrollBar()->value() + view->viewport()->height(), pictureHeight);
    // The title is drawn in light blue.
    const QImage& page = view->canvas()->picture();
    bool blue = false;
    // Looks for a pixel of exactly 0x0000FF in the top 60 rows, stopping at the first.
    for (int y = 0; y < 60 && !blue; ++y)
        for (int x = 0; x < page.width() && !blue; ++x)
            blue = (page.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
    EXPECT_TRUE(blue);
}

TEST(Startup, TheSplashGivesWayToTheFrame) {
    platform::ScriptedDialogs dialogs;
    Startup startup(dialogs);
    // A 30 ms splash, so the frame comes quickly; qWaitFor below processes events for up to 5000
    // ms until the frame exists.
    startup.start(30);
    EXPECT_TRUE(startup.splash()->isVisible());
    EXPECT_EQ(startup.frame(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return startup.frame() != nullptr; }, 5000));
    // By then the splash has hidden itself and the frame is shown with the program caption.
    EXPECT_FALSE(startup.splash()->isVisible());
    EXPECT_TRUE(startup.frame()->isVisible());
    EXPECT_EQ(startup.frame()->windowTitle(),
              QStringLiteral("DirovAzider  [Interferogram Analysis Software]"));
    // Queues No for the closing question, as the fixture's TearDown does, before startup and its
    // frame are destroyed.
    dialogs.answer(platform::Answer::No);
}

}  // namespace
}  // namespace dirov::app::testing
