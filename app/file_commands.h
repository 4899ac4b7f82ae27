#pragma once
// The File menu's data-file commands: fringe data (both layouts), Zernike data, user data
// and "Average Zernike". Each asks through Dialogs, runs one Session command and shows a
// failure's message titled "Error"; a cancelled dialog changes nothing.
#include <QObject>
#include <QString>

#include "platform/dialogs.h"

namespace dirov::platform {
class Dialogs;
}

namespace dirov::app {

class AverageWindow;
class MainWindow;

// The message box of a failed command: the exception's text, an OK button.
void ShowCommandError(platform::Dialogs& dialogs, const std::exception& error,
                      const QString& title = QStringLiteral("Error"));

// Asks for a file with the given save dialog and writes the picture there as a BMP; a cancel
// writes nothing, a failed write is shown as a failed command.
void SavePictureAsBitmap(platform::Dialogs& dialogs, const QImage& picture, const platform::FileDialogOptions& options);

class FileCommands : public QObject {
    Q_OBJECT
public:
    explicit FileCommands(MainWindow& main);
    AverageWindow* averageWindow() const { return m_average; }  // null while closed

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
    MainWindow& m_main;
    platform::Dialogs& m_dialogs;
    AverageWindow* m_average = nullptr;
};

}  // namespace dirov::app
