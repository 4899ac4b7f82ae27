#include "files/ui/file_commands.h"

#include <QWidget>

#include "files/fringe_file.h"
#include "files/ui/average_window.h"
#include "files/zernike_file.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "session/session.h"

namespace dirov::files::ui {

namespace {

const QString kFringeFilter = QStringLiteral("Fringe Files (*.frg)|*.frg|All Files (*.*)|*.*");

platform::FileDialogOptions Options(const char* title, const QString& filter,
                                    const char* extension) {
    platform::FileDialogOptions o;
    o.title = QString::fromUtf8(title);
    o.filter = filter;
    o.defaultExtension = QString::fromUtf8(extension);
    return o;
}

}  // namespace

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
        files::CheckImageLoaded(m_session.workspace());
        const QString path =
            m_dialogs
                .openFile(Options(olderLayout
                                      ? "Load Fringe Data from older versions (before 2_5 version)"
                                      : "Load Fringe Data from 2_5 version",
                                  kFringeFilter, ""))
                .chosenPath();
        if (path.isEmpty()) return;
        std::optional<files::TwipsPerPixel> twips;
        // The older layout is in twips: 1440 per inch, so 15 per pixel at 96 dots per inch.
        if (olderLayout)
            twips = files::TwipsPerPixel{1440.0 / m_window.logicalDpiX(),
                                         1440.0 / m_window.logicalDpiY()};
        platform::WaitCursor wait;
        m_session.loadFringeData(path.toStdString(), twips);
    });
}

void FileCommands::SaveFringeData_Click() {
    const QString path =
        m_dialogs.saveFile(Options("Save Fringe Data As", kFringeFilter, "frg")).chosenPath();
    if (path.isEmpty()) return;
    platform::RunCommand(m_dialogs, [&] { m_session.saveFringeData(path.toStdString()); });
}

void FileCommands::SaveZernikeData_Click() {
    platform::RunCommand(m_dialogs, [&] {
        files::CheckCoefficientsValid(m_session.workspace());
        const QString path =
            m_dialogs
                .saveFile(Options("Save Zernike Data As",
                                  QStringLiteral("Zernike Files (*.zrk)|*.zrk|All Files (*.*)|*.*"),
                                  "zrk"))
                .chosenPath();
        if (path.isEmpty()) return;
        m_session.saveZernikeData(path.toStdString());
    });
}

void FileCommands::LoadUserData_Click() {
    const QString path =
        m_dialogs
            .openFile(Options("Load User Data ",
                              QStringLiteral("Fringe Files (*.txt)|*.txt|All Files (*.*)|*.*"), ""))
            .chosenPath();
    if (path.isEmpty()) return;
    platform::RunCommand(m_dialogs, [&] { m_session.loadUserData(path.toStdString()); });
}

void FileCommands::SaveUserData_Click() {
    const QString path =
        m_dialogs
            .saveFile(Options("Save User Data As",
                              QStringLiteral("User Data Files (*.txt)|*.txt|All Files (*.*)|*.*"),
                              "txt"))
            .chosenPath();
    if (path.isEmpty()) return;
    platform::RunCommand(m_dialogs, [&] { m_session.saveUserData(path.toStdString()); });
}

void FileCommands::AverageZernike_Click() {
    if (!m_average) {
        m_average = new AverageWindow(m_dialogs, &m_window);
        m_average->setWindowFlag(Qt::Window);
        m_average->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_average, &AverageWindow::applyRequested, this, &FileCommands::average);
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
    if (!platform::RunCommand(m_dialogs, [&] { m_session.averageZernikes(list, m_progress); }))
        return;
    m_average->close();  // deleted: the next opening starts with an empty list
    m_average = nullptr;
}

}  // namespace dirov::files::ui
