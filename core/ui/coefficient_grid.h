#pragma once
// A coefficient table shown like the program's flex grids: the first text row is the
// heading, the first column is a shaded, fixed column. Row r of the table model is view
// row r - 1; "row 0" (the heading) stands for no current row.
#include <QTableWidget>

#include "core/text_grid.h"

namespace dirov::core::ui {

class CoefficientGrid : public QTableWidget {
    Q_OBJECT
  public:
    CoefficientGrid(const core::TextGrid& model, QList<int> columnWidths,
                    QWidget* parent = nullptr);
    void showCells(const core::TextGrid& model);  // re-reads every cell text
    int currentModelRow() const;                  // 0 when no data row is current
    void setCurrentModelRow(int row);             // 0 clears the current row
    QString cellText(int modelRow, int col) const;
    QRect cellRect(int modelRow, int col) const;  // in viewport coordinates
};

}  // namespace dirov::core::ui
