// The Notes tab's boxes live in the workspace as typed, so "Save User Data" writes them
// without asking the tab; a file command's failure is shown titled "Error".
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "core/progress.h"
#include "files/ui/file_commands.h"
#include "files/ui/notes_tab.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings.h"
#include "session/session.h"

namespace dirov::files::ui {
namespace {

class NotesAndFiles : public ::testing::Test {
  protected:
    void SetUp() override { platform::OpenSettings()->clear(); }
    core::Workspace ws;
    session::Session session{ws};
    platform::ScriptedDialogs dialogs;
    core::NullProgress progress;
    QWidget window;
    FileCommands commands{session, dialogs, progress, window};
    QTemporaryDir dir;
};

TEST_F(NotesAndFiles, SaveUserDataWritesTheBoxesAsTyped) {
    {
        NotesTab notes(session);
        QTest::keyClicks(notes.findChild<QLineEdit*>(QStringLiteral("Text7")), "R. Tester");
        QTest::keyClicks(notes.findChild<QPlainTextEdit*>(QStringLiteral("Text5")),
                         "after figuring");
        EXPECT_EQ(ws.userDataBoxes[1], "R. Tester");
        EXPECT_EQ(ws.userDataBoxes[4], "after figuring");
        EXPECT_EQ(ws.userData[1], "");  // not stored until "STORE  user data"
    }
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    dialogs.chooseFiles({path});
    commands.SaveUserData_Click();  // the tab is gone: the workspace holds what was typed
    EXPECT_TRUE(dialogs.messages().empty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\"R. Tester\""));
    EXPECT_TRUE(text.contains("\"after figuring\""));
}

TEST_F(NotesAndFiles, AFailedLoadIsShownAndChangesNothing) {
    ws.ImageLoaded = true;
    dialogs.chooseFiles({dir.filePath(QStringLiteral("missing.frg"))});
    commands.LoadFringeFrom2_5_Click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("missing.frg")));
    EXPECT_EQ(ws.fringes.FringePointCount(0), 0);
    EXPECT_EQ(ws.ApertureCircle.Radius, 0);
}

}  // namespace
}  // namespace dirov::files::ui
