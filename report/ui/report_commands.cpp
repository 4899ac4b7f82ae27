#include "report/ui/report_commands.h"

#include <QApplication>

#include "core/error.h"
#include "core/program_texts.h"
#include "core/workspace.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/window_capture.h"
#include "report/text_report.h"
#include "report/ui/report_window.h"
#include "session/session.h"

namespace dirov::report::ui {

namespace {

// Small enough that the report with 25 coefficients and its widest line fit one portrait page.
constexpr double kReportPointSize = 7;

QString DefaultTitle() { return QString::fromUtf8(core::kProgramName); }

// A tab or line break inside a text (the notes may hold them) would move the printer's pen.
QString OneLine(const std::string& text) {
    QString s = QString::fromStdString(text);
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control) c = u' ';
    return s;
}

}  // namespace

ReportCommands::ReportCommands(session::Session& session, platform::Dialogs& dialogs,
                               QWidget& window)
    : QObject(&window), m_session(session), m_dialogs(dialogs), m_window(window) {
    m_printerSource = platform::PrintDialogSource(&m_window);
}

ReportCommands::~ReportCommands() = default;

void ReportCommands::SaveScreen_Click() {
    const QImage picture = platform::CaptureWholeWindow(m_window);
    platform::SavePictureAsBitmap(
        m_dialogs, picture, platform::BitmapSaveOptions(QStringLiteral("Save Screen as Bitmap")));
}

platform::Printer* ReportCommands::startPrinter(const QString& title) {
    m_lastPrinter = m_printerSource(title);
    return m_lastPrinter.get();
}

void ReportCommands::finishPrinter() { platform::EndPrinting(*m_lastPrinter, m_dialogs); }

void ReportCommands::PrintScreen_Click() {
    if (!platform::ConfirmPrintWindow(m_dialogs)) return;
    // The window as it is now, before the print dialog covers part of the screen.
    const QImage picture = platform::CaptureClientArea(m_window);
    platform::Printer* printer = startPrinter(QStringLiteral("Print Screen"));
    if (!printer) return;
    platform::PrintWindowPicture(*printer, m_dialogs, picture, true);
}

void ReportCommands::PrintReport_Click() {
    if (!platform::RunCommand(m_dialogs,
                              [this] { core::RequireCurrentCoefficients(m_session.workspace()); }))
        return;
    if (m_dialogs.message(QStringLiteral("Do you want to print a data report?"), DefaultTitle(),
                          platform::MessageButtons::YesNo,
                          platform::MessageIcon::Question) != platform::Answer::Yes)
        return;
    const std::vector<report::ReportLine> lines = report::TextReportLines(m_session.workspace());
    platform::Printer* printer = startPrinter(QStringLiteral("Print Text Report"));
    if (!printer) return;
    printer->setOrientation(platform::PageOrientation::Portrait);
    const QString family = QStringLiteral("Monospace");
    for (const report::ReportLine& line : lines) {
        printer->setFont(family, kReportPointSize, line.emphasis == report::Emphasis::Title,
                         line.emphasis == report::Emphasis::Heading);
        // Each line's own columns (the printer counts them from 0): a tab before every item.
        QList<int> columns;
        QString text;
        for (const report::ReportItem& item : line.items) {
            columns.append(item.column - 1);
            text += u'\t' + OneLine(item.text);
        }
        printer->setTabColumns(columns);
        printer->printLine(text);
    }
    finishPrinter();
}

void ReportCommands::FullReport_Click() {
    // Opening the Report menu while "APPLY" runs must not read figures half written.
    if (m_session.busy()) return;
    if (!m_report) {
        m_report = new ReportWindow(m_session, m_dialogs, &m_window);
        // Printing from the report goes where the main window's prints go.
        m_report->setPrinterSource([this](const QString& title) { return m_printerSource(title); });
    }
    m_report->show();
    m_report->raise();
    m_report->MnuUpdate_Click();
}

}  // namespace dirov::report::ui
