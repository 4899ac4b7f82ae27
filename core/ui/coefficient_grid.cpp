/*
 * Shows a TextGrid in a read-only QTableWidget: grid row 0 becomes the column headings, and each
 * later grid row becomes the view row one above it. The constructor creates one item per cell a
 * single time, with column 0 shaded, centred and not selectable. showCells afterwards only
 * replaces the texts that differ. The row helpers convert between grid and view rows and keep 0 to
 * mean no current row.
 */
#include "core/ui/coefficient_grid.h"

#include <QHeaderView>

namespace dirov::core::ui {

CoefficientGrid::CoefficientGrid(const core::TextGrid& model, QList<int> columnWidths,
                                 QWidget* parent)
    : QTableWidget(model.rows() - 1, model.cols(), parent) {
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Extra widths are ignored, and columns without a given width keep the default.
    for (int c = 0; c < columnWidths.size() && c < model.cols(); ++c)
        setColumnWidth(c, columnWidths[c]);
    horizontalHeader()->setStretchLastSection(true);
    for (int r = 1; r < model.rows(); ++r) {
        for (int c = 0; c < model.cols(); ++c) {
            auto* item = new QTableWidgetItem;
            if (c == 0) {
                // Enabled but not selectable, so a click on column 0 never selects a cell there.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
                item->setTextAlignment(Qt::AlignCenter);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                // Only column 1 is right-aligned; later columns keep the default alignment.
                if (c == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            setItem(r - 1, c, item);
        }
    }
    showCells(model);
}

void CoefficientGrid::showCells(const core::TextGrid& model) {
    QStringList headings;
    for (int c = 0; c < model.cols(); ++c) headings << QString::fromStdString(model.cell(0, c));
    setHorizontalHeaderLabels(headings);
    // Bounded by the current view size, so a grid with more rows or columns than at construction
    // shows only those that fit, and cells beyond a shorter grid keep their old text.
    for (int r = 1; r < model.rows() && r - 1 < rowCount(); ++r)
        for (int c = 0; c < model.cols() && c < columnCount(); ++c) {
            const QString text = QString::fromStdString(model.cell(r, c));
            QTableWidgetItem* it = item(r - 1, c);
            // A text is set only when it differs, so unchanged cells are not touched.
            if (it->text() != text) it->setText(text);
        }
}

int CoefficientGrid::currentModelRow() const {
    const QModelIndex index = currentIndex();
    // The current cell counts only while it is also selected; a selected view row 2 gives grid row
    // 3.
    return index.isValid() && selectionModel()->isSelected(index) ? index.row() + 1 : 0;
}

void CoefficientGrid::setCurrentModelRow(int row) {
    if (row <= 0) {
        setCurrentCell(-1, -1);
        clearSelection();
        return;
    }
    // Column 1 is used because column 0 cannot be selected.
    setCurrentCell(row - 1, 1);
}

QString CoefficientGrid::cellText(int modelRow, int col) const {
    // item() gives null outside the table, which is returned as an empty string.
    const QTableWidgetItem* it = item(modelRow - 1, col);
    return it ? it->text() : QString();
}

QRect CoefficientGrid::cellRect(int modelRow, int col) const {
    return visualRect(model()->index(modelRow - 1, col));
}

}  // namespace dirov::core::ui
