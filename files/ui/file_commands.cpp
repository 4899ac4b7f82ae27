/*
 * Connects the File menu's data-file commands to Session through the Dialogs interface. The dialog
 * commands build their options with Options and take the chosen path. They run the Session call
 * inside platform::RunCommand. Only when that call returns without a throw do they remember the
 * folder under kDataFolder and, for fringe files, emit fringeFileUsed. The averaging window is
 * created once and reused while open. Its APPLY comes back through average, which closes the
 * window only after the averaging succeeds.
 */
#include "files/ui/file_commands.h"

#include <QFileInfo>
#include <QWidget>

#include "files/fringe_file.h"
#include "files/ui/average_window.h"
#include "files/zernike_file.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "session/session.h"

namespace dirov::files::ui {

namespace {

// Caption and pattern pairs separated by '|'; the same filter serves loading and saving fringe
// data.
const QString kFringeFilter = QStringLiteral("Fringe Files (*.frg)|*.frg|All Files (*.*)|*.*");

// One remembered-folder key shared by every data file here, so any load or save sets where the
// next dialog opens while no image is loaded.
const QString kDataFolder = QStringLiteral("data");

// A dialog for a file of the current test: it starts in the image's folder (before any image,
// in the folder of the last data file) and suggests the image's name with `suggested`'s
// extension ("mirror.bmp" gives "mirror.frg").
platform::FileDialogOptions Options(const session::Session& session, const char* title,
                                    const QString& filter, const char* extension,
                                    const char* suggested) {
    platform::FileDialogOptions o;
    o.title = QString::fromUtf8(title);
    o.filter = filter;
    o.defaultExtension = QString::fromUtf8(extension);
    const QString image = QString::fromStdString(session.workspace().ImagePath);
    if (image.isEmpty()) {
        o.initialFolder = platform::LastFolder(kDataFolder);
    } else {
        const QFileInfo info(image);
        o.initialFolder = info.absolutePath();
        // completeBaseName drops only the last suffix: "m1.test.bmp" gives "m1.test.frg".
        o.fileName = info.completeBaseName() + u'.' + QString::fromUtf8(suggested);
    }
    return o;
}

}  // namespace

// Parenting to `window` makes Qt delete the commands together with the window.
FileCommands::FileCommands(session::Session& session, platform::Dialogs& dialogs,
                           core::Progress& progress, QWidget& window)
    : QObject(&window),
      m_session(session),
      m_dialogs(dialogs),
      m_progress(progress),
      m_window(window) {}

void FileCommands::LoadFringeFrom2_5_Click() { loadFringe(false); }
void FileCommands::LoadFringeBefore2_5_Click() { loadFringe(true); }

void FileCommands::loadFringe(bool olderLayout) {
    platform::RunCommand(m_dialogs, [&] {
        // When CheckImageLoaded throws, RunCommand shows the failure and the dialog never opens.
        files::CheckImageLoaded(m_session.workspace());
        const QString path =
            m_dialogs
                .openFile(Options(m_session,
                                  olderLayout
                                      ? "Load Fringe Data from older versions (before 2_5 version)"
                                      : "Load Fringe Data from 2_5 version",
                                  kFringeFilter, "", "frg"))
                .chosenPath();
        // A cancelled dialog returns from the lambda only; nothing is loaded or remembered.
        if (path.isEmpty()) return;
        // Left empty for the current layout; the older layout converts with the window's own dots
        // per inch, so a 120 dpi screen gives 1440 / 120 = 12 twips per pixel.
        std::optional<files::TwipsPerPixel> twips;
        // The older layout is in twips: 1440 per inch, so 15 per pixel at 96 dots per inch.
        if (olderLayout)
            twips = files::TwipsPerPixel{1440.0 / m_window.logicalDpiX(),
                                         1440.0 / m_window.logicalDpiY()};
        {
            // The wait cursor is scoped to the load alone, so it is restored before the folder is
            // remembered and the signal fires; a throw from the load also leaves this block and
            // restores it.
            platform::WaitCursor wait;
            m_session.loadFringeData(path.toStdString(), twips);
        }
        // Reached only when the load did not throw, so a failed file neither moves the remembered
        // folder nor enters the recent files.
        platform::RememberFolder(kDataFolder, path);
        emit fringeFileUsed(path);
    });
}

bool FileCommands::openFringeFile(const QString& path) {
    // The same path as loadFringe without the dialog or the twips: std::nullopt reads the current
    // layout, and the result is the one RunCommand returns.
    return platform::RunCommand(m_dialogs, [&] {
        files::CheckImageLoaded(m_session.workspace());
        {
            platform::WaitCursor wait;
            m_session.loadFringeData(path.toStdString(), std::nullopt);
        }
        platform::RememberFolder(kDataFolder, path);
        emit fringeFileUsed(path);
    });
}

void FileCommands::SaveFringeData_Click() { saveFringeData(); }

bool FileCommands::saveFringeData() {
    // The dialog runs outside RunCommand: a cancel returns false without any message, which
    // offerToSaveMarks passes on so the caller stops.
    const QString path =
        m_dialogs.saveFile(Options(m_session, "Save Fringe Data As", kFringeFilter, "frg", "frg"))
            .chosenPath();
    if (path.isEmpty()) return false;
    if (!platform::RunCommand(m_dialogs, [&] { m_session.saveFringeData(path.toStdString()); }))
        return false;
    platform::RememberFolder(kDataFolder, path);
    emit fringeFileUsed(path);
    return true;
}

bool FileCommands::offerToSaveMarks(const QString& question, const QString& title) {
    // Nothing unsaved: no question is asked and the caller goes on.
    if (!m_session.marksUnsaved()) return true;
    switch (m_dialogs.message(question, title, platform::MessageButtons::YesNoCancel,
                              platform::MessageIcon::Exclamation)) {
        case platform::Answer::Yes:
            return saveFringeData();
        case platform::Answer::No:
            return true;
        // Cancel, and any other answer, stops the caller.
        default:
            return false;
    }
}

void FileCommands::SaveZernikeData_Click() {
    platform::RunCommand(m_dialogs, [&] {
        // Checked before the dialog so no path is asked for when there are no coefficients to
        // write.
        files::CheckCoefficientsValid(m_session.workspace());
        const QString path =
            m_dialogs
                .saveFile(Options(m_session, "Save Zernike Data As",
                                  QStringLiteral("Zernike Files (*.zrk)|*.zrk|All Files (*.*)|*.*"),
                                  "zrk", "zrk"))
                .chosenPath();
        if (path.isEmpty()) return;
        m_session.saveZernikeData(path.toStdString());
        platform::RememberFolder(kDataFolder, path);
    });
}

void FileCommands::LoadUserData_Click() {
    const QString path =
        m_dialogs
            .openFile(Options(m_session, "Load User Data ",
                              QStringLiteral("Fringe Files (*.txt)|*.txt|All Files (*.*)|*.*"), "",
                              "txt"))
            .chosenPath();
    if (path.isEmpty()) return;
    // Only a load that did not throw moves the remembered folder.
    if (platform::RunCommand(m_dialogs, [&] { m_session.loadUserData(path.toStdString()); }))
        platform::RememberFolder(kDataFolder, path);
}

void FileCommands::SaveUserData_Click() {
    const QString path =
        m_dialogs
            .saveFile(Options(m_session, "Save User Data As",
                              QStringLiteral("User Data Files (*.txt)|*.txt|All Files (*.*)|*.*"),
                              "txt", "txt"))
            .chosenPath();
    if (path.isEmpty()) return;
    if (platform::RunCommand(m_dialogs, [&] { m_session.saveUserData(path.toStdString()); }))
        platform::RememberFolder(kDataFolder, path);
}

void FileCommands::AverageZernike_Click() {
    // One window at a time: a second click brings the open one forward with its list intact.
    if (!m_average) {
        m_average = new AverageWindow(m_dialogs, &m_window);
        // Qt::Window keeps it a separate top-level window although `window` is its parent.
        m_average->setWindowFlag(Qt::Window);
        // Closing by the user also deletes it; the destroyed connection below then clears
        // m_average.
        m_average->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_average, &AverageWindow::applyRequested, this, &FileCommands::average);
        // The captured pointer is compared so that the destroyed signal of a window already
        // replaced cannot clear the pointer to a newer one.
        connect(m_average, &QObject::destroyed, this, [this, window = m_average] {
            if (m_average == window) m_average = nullptr;
        });
    }
    m_average->show();
    m_average->raise();
    m_average->activateWindow();
}

void FileCommands::average(const QStringList& paths) {
    m_session.commitEdits();
    std::vector<std::string> list;
    for (const QString& p : paths) list.push_back(p.toStdString());
    // On a failure the window stays open with its list, so the files can be changed and APPLY
    // pressed again.
    if (!platform::RunCommand(m_dialogs, [&] { m_session.averageZernikes(list, m_progress); }))
        return;
    m_average->close();  // deleted: the next opening starts with an empty list
    // Cleared at once: the deletion waits for the event loop, and the destroyed handler then finds
    // nothing to clear.
    m_average = nullptr;
}

}  // namespace dirov::files::ui
