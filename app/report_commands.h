#pragma once
// The commands that put the program's state on paper or into a picture file: File >
// "Preferences", "Save Screen as Bitmap file", and Report > Print > "Print Screen" and
// "Print Text Report", and the graphical report window. Each asks through Dialogs and shows a failure's message titled "Error".
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace dirov::platform {
class Dialogs;
class Printer;
}  // namespace dirov::platform

namespace dirov::app {

class MainWindow;
class PreferencesWindow;
class ReportWindow;

class ReportCommands : public QObject {
    Q_OBJECT
public:
    // A printer ready for a document with the given title, or null when the user cancelled.
    using PrinterSource = std::function<std::unique_ptr<platform::Printer>(const QString& title)>;

    explicit ReportCommands(MainWindow& main);
    ~ReportCommands() override;
    // By default the print dialog chooses the printer; tests print into PDF files instead.
    void setPrinterSource(PrinterSource source) { m_printerSource = std::move(source); }
    // The last printer used, kept until the next print command so tests can read it.
    const platform::Printer* lastPrinter() const { return m_lastPrinter.get(); }
    PreferencesWindow* preferencesWindow() const { return m_preferences; }  // null while closed
    ReportWindow* reportWindow() const { return m_report; }  // null until first opened

public slots:
    void Preferences_Click();
    void SaveScreen_Click();
    void PrintScreen_Click();
    void PrintReport_Click();
    void FullReport_Click();  // shows the graphical report and updates it

private:
    platform::Printer* startPrinter(const QString& title);
    void finishPrinter();
    MainWindow& m_main;
    platform::Dialogs& m_dialogs;
    PrinterSource m_printerSource;
    std::unique_ptr<platform::Printer> m_lastPrinter;
    PreferencesWindow* m_preferences = nullptr;
    ReportWindow* m_report = nullptr;
};

}  // namespace dirov::app
