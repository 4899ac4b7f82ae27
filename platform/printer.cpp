/*
 * Wraps a QPrinter and a QPainter that is started lazily, in order to print text lines and fitted
 * pictures. ensurePainter begins the painter on the first line, picture or page break; at that
 * point it sets the page count to 1, sets the pen's height to 0 and applies the stored font.
 * Before then, setFont only stores its values. printLine splits text at tabs and places the pieces
 * at character columns measured by the width of '0'. It starts a new page when the line would not
 * fit and records each line as plain text. endDoc ends and releases the painter.
 */
#include "platform/printer.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace dirov::platform {

namespace {
constexpr int kZoneWidth = 14;  // characters per print zone
}

// In high-resolution mode the painter's coordinates are device pixels at the printer's resolution.
Printer::Printer() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

Printer::~Printer() {
    // A document that endDoc never closed is still ended when the printer is destroyed.
    if (m_painter && m_painter->isActive()) m_painter->end();
}

bool Printer::choose(QWidget* parent, const QString& title) {
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

void Printer::printToPdf(const QString& path) {
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(path);
}

void Printer::setOrientation(PageOrientation orientation) {
    m_printer->setPageOrientation(
        orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PageOrientation Printer::orientation() const {
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape
               ? PageOrientation::Landscape
               : PageOrientation::Portrait;
}

void Printer::setFont(const QString& family, double pointSize, bool bold, bool underline) {
    m_fontFamily = family;
    m_pointSize = pointSize;
    m_bold = bold;
    m_underline = underline;
    if (m_painter && m_painter->isActive()) {
        QFont f(m_fontFamily);
        f.setPointSizeF(m_pointSize);
        f.setBold(m_bold);
        f.setUnderline(m_underline);
        m_painter->setFont(f);
    }
}

bool Printer::ensurePainter() {
    // Once it exists the painter is reused. If begin failed, the painter stays inactive, and every
    // print call after that returns early.
    if (m_painter) return m_painter->isActive();
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) return false;
    m_pages = 1;
    m_y = 0;
    // Applies the font stored by any earlier setFont, now that a painter can take it.
    setFont(m_fontFamily, m_pointSize, m_bold, m_underline);
    return true;
}

double Printer::columnWidth() const {
    // One character column is the advance of '0' in the painter's font, measured for the printer
    // device.
    return QFontMetricsF(m_painter->font(), m_printer.get()).horizontalAdvance(u'0');
}

void Printer::printLine(const QString& text) {
    if (!ensurePainter()) return;
    const QFontMetricsF fm(m_painter->font(), m_printer.get());
    const double pageHeight =
        m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height();
    // The page break comes before the line is drawn, whenever the bottom of the line would pass
    // the printable height.
    if (m_y + fm.height() > pageHeight) newPage();
    const double colWidth = columnWidth();
    double x = 0;
    QString laidOut;
    const QStringList pieces = text.split(u'\t');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            // The column the pen has reached; a piece ending exactly on a tab column may be
            // followed right there (the small allowance absorbs rounding of the advances).
            const int col = static_cast<int>(std::ceil(x / colWidth - 1e-6));
            int next = -1;
            for (int c : m_tabColumns)
                if (c >= col) {
                    next = c;
                    break;
                }
            // Past the last tab column, the pen goes to the next multiple of 14 strictly beyond
            // col: col 13 gives 14 and col 14 gives 28. A tab column, by contrast, may equal col.
            // Example: with tab columns {10, 30}, col 12 moves to 30.
            if (next < 0) next = (col / kZoneWidth + 1) * kZoneWidth;
            x = next * colWidth;
            // The record is padded with spaces up to the column. If the text already reaches past
            // it, nothing is added.
            if (laidOut.size() < next) laidOut.append(QString(next - laidOut.size(), u' '));
        }
        // The text is drawn on its baseline, one ascent below the line's top.
        m_painter->drawText(QPointF(x, m_y + fm.ascent()), pieces[i]);
        x += fm.horizontalAdvance(pieces[i]);
        laidOut += pieces[i];
    }
    m_record.append(laidOut);
    m_y += fm.height();
    ++m_lines;
    m_pageHasContent = true;
}

// The items take the same path as printLine, so any tab columns that are set are used before the
// print zones.
void Printer::printZones(const QStringList& items) { printLine(items.join(u'\t')); }

void Printer::printPictureFitted(const QImage& picture) {
    if (picture.isNull() || !ensurePainter()) return;
    // The printable rectangle is moved to the origin, because the painter's coordinates start at
    // its top-left corner.
    const QRectF page =
        m_printer->pageLayout()
            .paintRectPixels(m_printer->resolution())
            .translated(
                -m_printer->pageLayout().paintRectPixels(m_printer->resolution()).topLeft());
    // Comparing aspect ratios decides which side fills. With a page of 1000 x 1400 (about 0.71)
    // and a picture of 400 x 300 (about 1.33), the width fills and the size becomes 1000 x 750.
    // m_y does not move.
    const double rp = double(picture.width()) / picture.height();
    const double rq = page.width() / page.height();
    const QSizeF size = rp >= rq ? QSizeF(page.width(), page.width() / rp)
                                 : QSizeF(page.height() * rp, page.height());
    m_painter->drawImage(QRectF(QPointF(0, 0), size), picture);
    m_pageHasContent = true;
}

void Printer::newPage() {
    // A page break before anything has been printed first starts the painter, so the page count
    // goes from 1 to 2.
    if (!ensurePainter()) return;
    m_printer->newPage();
    ++m_pages;
    m_y = 0;
    m_pageHasContent = false;
}

bool Printer::endDoc() {
    if (!m_painter) return true;
    // end is called only on an active painter. The painter is released either way, and a printer
    // error state also counts as failure.
    const bool ok = m_painter->isActive() && m_painter->end();
    m_painter.reset();
    return ok && m_printer->printerState() != QPrinter::Error;
}

PrinterSource PrintDialogSource(QWidget* parent) {
    // Each call makes a new Printer and shows the dialog, returning null when the user cancels.
    return [parent](const QString& title) -> std::unique_ptr<Printer> {
        auto printer = std::make_unique<Printer>();
        if (!printer->choose(parent, title)) return nullptr;
        return printer;
    };
}

}  // namespace dirov::platform
