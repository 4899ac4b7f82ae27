#pragma once
// The commands that put the program's state on paper or into a picture file: File > "Save
// Screen as Bitmap file", Report > Print > "Print Screen" and "Print Text Report", and the
// graphical report window. Each asks through Dialogs and shows a failure as a failed command.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/printer.h"
#include "session/forward.h"

namespace dirov::report::ui {

class ReportWindow;

class ReportCommands : public QObject {
    Q_OBJECT
  public:
    using PrinterSource = platform::PrinterSource;

    // `window` is what "Print Screen" and "Save Screen as Bitmap file" capture; it owns the
    // commands and parents the report window.
    ReportCommands(session::Session& session, platform::Dialogs& dialogs, QWidget& window);
    ~ReportCommands() override;
    // By default the print dialog chooses the printer; tests print into PDF files instead.
    void setPrinterSource(PrinterSource source) { m_printerSource = std::move(source); }
    // The last printer used, kept until the next print command so tests can read it.
    const platform::Printer* lastPrinter() const { return m_lastPrinter.get(); }
    ReportWindow* reportWindow() const { return m_report; }  // null until first opened

  public slots:
    void SaveScreen_Click();
    void PrintScreen_Click();
    void PrintReport_Click();
    void FullReport_Click();  // shows the graphical report and updates it

  private:
    platform::Printer* startPrinter(const QString& title);
    void finishPrinter();
    session::Session& m_session;
    platform::Dialogs& m_dialogs;
    QWidget& m_window;
    PrinterSource m_printerSource;
    std::unique_ptr<platform::Printer> m_lastPrinter;
    ReportWindow* m_report = nullptr;
};

}  // namespace dirov::report::ui
