#pragma once
// The printer: text lines with tab columns and print zones, pictures fitted to the page,
// orientation and end of document. choose() goes through the platform's print dialog, which
// offers printing to a PDF file, so the program prints on a machine without a printer.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace dirov::platform {

enum class PageOrientation { Portrait, Landscape };

class Printer {
  public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Shows the print dialog; false when the user cancels (nothing is printed).
    bool choose(QWidget* parent, const QString& title);
    // Prints into a PDF file without asking.
    void printToPdf(const QString& path);

    // Before the first line or picture of a page.
    void setOrientation(PageOrientation orientation);
    PageOrientation orientation() const;
    void setFont(const QString& family, double pointSize, bool bold = false,
                 bool underline = false);
    // Character columns the tab character moves to; past the last one, tabs move to the
    // next print zone (every 14 characters).
    void setTabColumns(QList<int> columns) { m_tabColumns = std::move(columns); }

    // One line; "\t" moves to the next tab column. A full page starts a new one.
    void printLine(const QString& text);
    // One line of items, each at the start of the next print zone.
    void printZones(const QStringList& items);
    // The picture fitted to the printable area, aspect kept, at the page's top-left corner.
    void printPictureFitted(const QImage& picture);
    void newPage();
    // Ends the document so the pages go out; false when the printer reported an error.
    bool endDoc();

    int linesPrinted() const { return m_lines; }
    // Every line printed, its pieces placed at their character columns with spaces, so a test
    // reads what went to the page as a monospace page shows it.
    const QStringList& printedLines() const { return m_record; }
    int pagesStarted() const { return m_pages; }

  private:
    bool ensurePainter();
    double columnWidth() const;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QList<int> m_tabColumns;
    QString m_fontFamily = QStringLiteral("Monospace");
    double m_pointSize = 10;
    bool m_bold = false;
    bool m_underline = false;
    QStringList m_record;
    double m_y = 0;
    int m_lines = 0;
    int m_pages = 0;
    bool m_pageHasContent = false;
};

// Where a print command gets its printer: one ready for a document with the given title, or
// null when the user cancelled. Tests print into PDF files instead of asking.
using PrinterSource = std::function<std::unique_ptr<Printer>(const QString& title)>;

// The print dialog over `parent`.
PrinterSource PrintDialogSource(QWidget* parent);

}  // namespace dirov::platform
