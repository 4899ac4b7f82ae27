#pragma once
// The File menu's data-file commands: fringe data (both layouts), Zernike data, user data
// and "Average Zernike". Each asks through Dialogs and runs one Session command; a failure is
// shown as a failed command and a cancelled dialog changes nothing. The dialogs start in the
// folder of the current test and suggest the image's name with the file's extension.
#include <QObject>
#include <QStringList>

#include "session/forward.h"

namespace dirov::files::ui {

class AverageWindow;

class FileCommands : public QObject {
    Q_OBJECT
  public:
    // `window` owns the commands, parents the averaging window and gives the screen's dots
    // per inch for the older fringe layout.
    FileCommands(session::Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                 QWidget& window);
    AverageWindow* averageWindow() const { return m_average; }  // null while closed

    // Loads a fringe file of the current layout without a dialog (recent files, a dropped
    // file, the command line); true when it loaded.
    bool openFringeFile(const QString& path);
    // Before the marks are discarded (another image, closing): when they changed since they
    // were last saved, asks `question` with Yes, No and Cancel. True when the caller may go
    // on: No, or Yes and the save dialog saved them; false for Cancel or no save.
    bool offerToSaveMarks(const QString& question, const QString& title);
    // The save dialog of "Save Fringe Data"; true when the file was written.
    bool saveFringeData();

  signals:
    void fringeFileUsed(const QString& path);  // loaded or saved: for the recent files

  public slots:
    void LoadFringeFrom2_5_Click();
    void LoadFringeBefore2_5_Click();
    void SaveFringeData_Click();
    void SaveZernikeData_Click();
    void LoadUserData_Click();
    void SaveUserData_Click();
    void AverageZernike_Click();

  private:
    void loadFringe(bool olderLayout);
    void average(const QStringList& paths);
    session::Session& m_session;
    platform::Dialogs& m_dialogs;
    core::Progress& m_progress;
    QWidget& m_window;
    AverageWindow* m_average = nullptr;
};

}  // namespace dirov::files::ui
