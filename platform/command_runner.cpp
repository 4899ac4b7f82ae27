/*
 * Runs window commands so that a failure becomes a message box instead of leaving the window.
 * RunCommand calls the work and catches dirov::Error, which supplies its own text and title, or a
 * failed allocation, shown as the given out-of-memory text under "Error"; both appear as an
 * exclamation box and give false. The save, print and confirm helpers build on Dialogs and
 * Printer, and the picture write goes through RunCommand. WaitCursor holds the busy cursor for its
 * lifetime.
 */
#include "platform/command_runner.h"

#include <QApplication>
#include <new>

#include "core/error.h"
#include "core/program_texts.h"
#include "platform/dialogs.h"
#include "platform/picture_file.h"
#include "platform/printer.h"

namespace dirov::platform {

bool RunCommand(Dialogs& dialogs, const std::function<void()>& work, const QString& outOfMemory) {
    QString message;
    QString title;
    // Only these two exception types are caught; any other passes through to the caller with no
    // box shown.
    try {
        work();
        return true;
    } catch (const dirov::Error& e) {
        message = QString::fromUtf8(e.what());
        title = QString::fromUtf8(e.title());
    } catch (const std::bad_alloc&) {
        message = outOfMemory;
        title = QStringLiteral("Error");
    }
    dialogs.message(message, title, MessageButtons::Ok, MessageIcon::Exclamation);
    return false;
}

FileDialogOptions BitmapSaveOptions(const QString& title) {
    FileDialogOptions options;
    options.title = title;
    options.filter = QStringLiteral("Bitmap Image (*.bmp)|*.bmp");
    options.defaultExtension = QStringLiteral("bmp");
    return options;
}

void SavePictureAsBitmap(Dialogs& dialogs, const QImage& picture,
                         const FileDialogOptions& options) {
    const QString path = dialogs.saveFile(options).chosenPath();
    // An empty chosen path ends here with neither a file nor a message.
    if (path.isEmpty()) return;
    // Capturing by reference is enough because the work runs before this call returns.
    RunCommand(dialogs, [&] { PictureFile::saveBmp(picture, path); });
}

void EndPrinting(Printer& printer, Dialogs& dialogs) {
    if (!printer.endDoc())
        dialogs.message(QStringLiteral("Print Error!"), QStringLiteral("Error"), MessageButtons::Ok,
                        MessageIcon::Critical);
}

bool ConfirmPrintWindow(Dialogs& dialogs) {
    return dialogs.message(QStringLiteral("Do you want to print this window?"),
                           QString::fromUtf8(core::kProgramName), MessageButtons::YesNo,
                           MessageIcon::Question) == Answer::Yes;
}

void PrintWindowPicture(Printer& printer, Dialogs& dialogs, const QImage& picture, bool mayTurn) {
    // Landscape needs the picture to be strictly wider than tall: 800x600 turns, 600x600 stays
    // portrait.
    printer.setOrientation(mayTurn && picture.height() < picture.width()
                               ? PageOrientation::Landscape
                               : PageOrientation::Portrait);
    printer.printPictureFitted(picture);
    EndPrinting(printer, dialogs);
}

// Qt keeps override cursors as a stack, so nested WaitCursors restore in order; copying is deleted
// so that one push is never popped twice.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace dirov::platform
