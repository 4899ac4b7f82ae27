#pragma once
// The one way a window runs a command: a failure is shown in a message box titled by the
// error ("Error" for most, "File error" for a set of files that do not belong together),
// and the window goes on as if the command had not been started.
#include <QImage>
#include <QString>
#include <functional>

namespace dirov::platform {

class Dialogs;
class Printer;
struct FileDialogOptions;

// Runs `work`; a dirov::Error or a failed allocation is shown through `dialogs`. True when
// the command ran to its end.
bool RunCommand(
    Dialogs& dialogs, const std::function<void()>& work,
    const QString& outOfMemory = QStringLiteral("There is not enough memory for this command."));

// The save dialog of a BMP picture: its filter and extension, under `title`.
FileDialogOptions BitmapSaveOptions(const QString& title = {});

// Asks for a file with the given save dialog and writes the picture there as a BMP; a cancel
// writes nothing, a failed write is shown as a failed command.
void SavePictureAsBitmap(Dialogs& dialogs, const QImage& picture, const FileDialogOptions& options);

// Ends a printed document; a printer that reports an error says "Print Error!".
void EndPrinting(Printer& printer, Dialogs& dialogs);

// "Do you want to print this window?": true when the user answers Yes.
bool ConfirmPrintWindow(Dialogs& dialogs);

// Prints a captured window fitted to one page, landscape when `mayTurn` and the picture is
// wider than tall, and ends the document.
void PrintWindowPicture(Printer& printer, Dialogs& dialogs, const QImage& picture, bool mayTurn);

// The hourglass for the length of a command.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace dirov::platform
