/*
 * Runs the File menu's data-file commands. Each command checks the workspace where needed, asks
 * for a path through Dialogs, calls one Session method and turns a thrown dirov::Error into a
 * message box, so a failed command leaves the program running. Loading fringe data picks the pixel
 * or the twip layout and passes a twip scale only for the older one. Average Zernike keeps at most
 * one AverageWindow, made on demand. Its apply signal runs the averaging and, on success, closes
 * and forgets the window.
 */
#include "app/file_commands.h"

#include <QApplication>
#include <QTabWidget>
#include <exception>

#include "app/average_window.h"
#include "app/main_window.h"
#include "app/notes_tab.h"
#include "app/reference_grid.h"
#include "app/zernike_tab.h"
#include "platform/picture_file.h"
#include "core/error.h"
#include "files/fringe_file.h"
#include "files/zernike_average.h"
#include "files/zernike_file.h"
#include "platform/dialogs.h"

namespace dirov::app {

namespace {

const QString kFringeFilter = QStringLiteral("Fringe Files (*.frg)|*.frg|All Files (*.*)|*.*");

// Converts the literal UTF-8 texts. The open dialogs pass "" as the extension, which leaves
// defaultExtension empty.
platform::FileDialogOptions Options(const char* title, const QString& filter, const char* extension) {
    platform::FileDialogOptions o;
    o.title = QString::fromUtf8(title);
    o.filter = filter;
    o.defaultExtension = QString::fromUtf8(extension);
    return o;
}

// The hourglass for the length of a file command.
class WaitCursor {
public:
    // RAII: the override cursor is pushed here and popped in the destructor, so an exception
    // thrown by the load still restores the normal cursor as the stack unwinds. Copying is deleted
    // so that each push is matched by exactly one pop.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// Only error.what(), read as UTF-8, is shown, with an OK button and the exclamation icon.
void ShowCommandError(platform::Dialogs& dialogs, const std::exception& error, const QString& title) {
    dialogs.message(QString::fromUtf8(error.what()), title, platform::MessageButtons::Ok,
                    platform::MessageIcon::Exclamation);
}

// A cancel or an empty path returns before anything is written. Only dirov::Error is caught here,
// so any other exception reaches the caller.
void SavePictureAsBitmap(platform::Dialogs& dialogs, const QImage& picture, const platform::FileDialogOptions& options) {
    const platform::FileDialogResult chosen = dialogs.saveFile(options);
    if (chosen.cancelled || chosen.path().isEmpty()) return;
    try {
        platform::PictureFile::saveBmp(picture, chosen.path());
    } catch (const dirov::Error& e) {
        ShowCommandError(dialogs, e);
    }
}

// Parented to the main window, so Qt deletes it with that window. The main window and its Dialogs
// are held by reference and must outlive this object.
FileCommands::FileCommands(MainWindow& main) : QObject(&main), m_main(main), m_dialogs(main.dialogs()) {}

void FileCommands::LoadFringeFrom2_5_Click() { loadFringe(false); }
void FileCommands::LoadFringeBefore2_5_Click() { loadFringe(true); }

// The image check runs before the dialog, so with no image loaded the error shows without asking
// for a file. For the older layout at 96 dpi, twips is {15, 15}; at 120 dpi it is {12, 12}.
// Otherwise it stays empty.
void FileCommands::loadFringe(bool olderLayout) {
    try {
        files::CheckImageLoaded(m_main.workspace());
        const platform::FileDialogResult chosen = m_dialogs.openFile(
            Options(olderLayout ? "Load Fringe Data from older versions (before 2_5 version)"
                                : "Load Fringe Data from 2_5 version",
                    kFringeFilter, ""));
        if (chosen.cancelled || chosen.path().isEmpty()) return;
        std::optional<files::TwipsPerPixel> twips;
        // The older layout is in twips: 1440 per inch, so 15 per pixel at 96 dots per inch.
        if (olderLayout) twips = files::TwipsPerPixel{1440.0 / m_main.logicalDpiX(), 1440.0 / m_main.logicalDpiY()};
        // The hourglass starts only after the dialog has closed, so it never covers the file
        // dialog.
        WaitCursor wait;
        m_main.session().loadFringeData(chosen.path().toStdString(), twips);
    } catch (const dirov::Error& e) {
        ShowCommandError(m_dialogs, e);
    }
}

void FileCommands::SaveFringeData_Click() {
    const platform::FileDialogResult chosen =
        m_dialogs.saveFile(Options("Save Fringe Data As", kFringeFilter, "frg"));
    if (chosen.cancelled || chosen.path().isEmpty()) return;
    try {
        m_main.session().saveFringeData(chosen.path().toStdString());
    } catch (const dirov::Error& e) {
        ShowCommandError(m_dialogs, e);
    }
}

// The coefficient check comes before the dialog, so invalid coefficients are reported without
// asking for a path.
void FileCommands::SaveZernikeData_Click() {
    try {
        files::CheckCoefficientsValid(m_main.workspace());
        const platform::FileDialogResult chosen = m_dialogs.saveFile(Options(
            "Save Zernike Data As", QStringLiteral("Zernike Files (*.zrk)|*.zrk|All Files (*.*)|*.*"), "zrk"));
        if (chosen.cancelled || chosen.path().isEmpty()) return;
        m_main.session().saveZernikeData(chosen.path().toStdString());
    } catch (const dirov::Error& e) {
        ShowCommandError(m_dialogs, e);
    }
}

void FileCommands::LoadUserData_Click() {
    const platform::FileDialogResult chosen = m_dialogs.openFile(
        Options("Load User Data ", QStringLiteral("Fringe Files (*.txt)|*.txt|All Files (*.*)|*.*"), ""));
    if (chosen.cancelled || chosen.path().isEmpty()) return;
    try {
        m_main.session().loadUserData(chosen.path().toStdString());
    } catch (const dirov::Error& e) {
        ShowCommandError(m_dialogs, e);
    }
}

void FileCommands::SaveUserData_Click() {
    const platform::FileDialogResult chosen = m_dialogs.saveFile(
        Options("Save User Data As", QStringLiteral("User Data Files (*.txt)|*.txt|All Files (*.*)|*.*"), "txt"));
    if (chosen.cancelled || chosen.path().isEmpty()) return;
    try {
        // The Notes tab's box texts are read at the moment of saving and handed to Session with
        // the path.
        m_main.session().saveUserData(m_main.notesTab()->boxTexts(), chosen.path().toStdString());
    } catch (const dirov::Error& e) {
        ShowCommandError(m_dialogs, e);
    }
}

// An open window is reused and brought to the front. A new one is a separate top-level window that
// is deleted when closed.
void FileCommands::AverageZernike_Click() {
    if (!m_average) {
        m_average = new AverageWindow(m_dialogs, &m_main);
        m_average->setWindowFlag(Qt::Window);
        m_average->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_average, &AverageWindow::applyRequested, this, &FileCommands::average);
        // The lambda captures the window pointer, so a destroyed signal from an older window
        // cannot clear m_average once it points to a newer one.
        connect(m_average, &QObject::destroyed, this, [this, window = m_average] {
            if (m_average == window) m_average = nullptr;
        });
    }
    m_average->show();
    m_average->raise();
    m_average->activateWindow();
}

void FileCommands::average(const QStringList& paths) {
    // Commits any pending cell edit in the Zernike tab's reference grid before the averaging runs.
    m_main.zernikeTab()->referenceGrid()->commitEdit();
    std::vector<std::string> list;
    for (const QString& p : paths) list.push_back(p.toStdString());
    try {
        m_main.session().averageZernikes(list, m_main.progress());
    } catch (const files::TermCountMismatchError& e) {
        ShowCommandError(m_dialogs, e, QStringLiteral("File error"));
        return;
    } catch (const dirov::Error& e) {
        ShowCommandError(m_dialogs, e);
        return;
    }
    // On success, switches to the tab the workspace names as current.
    m_main.tabs()->setCurrentIndex(m_main.workspace().currentTab);
    m_average->close();  // deleted: the next opening starts with an empty list
    m_average = nullptr;
}

}  // namespace dirov::app
