#include "app/reference_grid.h"

#include <QKeyEvent>
#include <QScrollBar>

#include "app/session.h"
#include "core/reference_table.h"

namespace dirov::app {

ReferenceGrid::ReferenceGrid(Session& session, QWidget* parent)
    : CoefficientGrid(session.workspace().referenceTable, {70, 110}, parent),
      m_session(session),
      TxtDataEntry(new QLineEdit(viewport())) {
    setObjectName(QStringLiteral("MSFlexGrid2"));
    TxtDataEntry->setObjectName(QStringLiteral("TxtDataEntry"));
    TxtDataEntry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TxtDataEntry->setFrame(false);
    TxtDataEntry->hide();
    TxtDataEntry->installEventFilter(this);

    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        commitEdit();
        if (row >= 0 && col >= 0) beginEdit(row + 1, col);
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (m_editRow == 0) beginEdit(row + 1, col);  // a click on the current cell after a commit
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEdit(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEdit(); });
}

void ReferenceGrid::beginEdit(int modelRow, int col) {
    if (!core::BeginReferenceEdit(m_session.workspace(), modelRow, col)) return;
    m_editRow = modelRow;
    TxtDataEntry->setText(cellText(modelRow, col));
    TxtDataEntry->setGeometry(cellRect(modelRow, col));
    TxtDataEntry->show();
    TxtDataEntry->setFocus(Qt::MouseFocusReason);
    TxtDataEntry->selectAll();
}

void ReferenceGrid::commitEdit() {
    if (m_editRow == 0) return;
    const int row = m_editRow;
    m_editRow = 0;
    TxtDataEntry->hide();
    m_session.setReferenceCell(row, TxtDataEntry->text().toStdString());
}

void ReferenceGrid::dropEdit() {
    const bool hadFocus = TxtDataEntry->hasFocus();
    m_editRow = 0;
    TxtDataEntry->hide();
    if (hadFocus) setFocus();
}

bool ReferenceGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != TxtDataEntry) return CoefficientGrid::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // A context menu or a menu of the bar leaves the edit open; anything else leaves the cell.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) commitEdit();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        dropEdit();
        return true;
    }
    char typed = 0;
    if (key->key() == Qt::Key_Backspace) {
        typed = '\b';
    } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        return true;  // Enter is not a key of the box
    } else if (!key->text().isEmpty() && key->text()[0].isPrint()) {
        const QChar c = key->text()[0];
        typed = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
    } else {
        return false;  // cursor and editing keys move inside the box or leave the cell
    }
    if (!core::AcceptsReferenceKey(typed)) return true;
    // The cell follows the box one key behind, until the edit is committed.
    m_session.setReferenceCell(m_editRow, TxtDataEntry->text().toStdString());
    return false;
}

}  // namespace dirov::app
