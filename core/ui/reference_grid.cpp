#include "core/ui/reference_grid.h"

#include <QKeyEvent>
#include <QScrollBar>

#include "core/reference.h"
#include "session/session.h"

namespace dirov::core::ui {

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
        if (!m_editor.editing())
            beginEdit(row + 1, col);  // a click on the current cell after a commit
    });
    connect(TxtDataEntry, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_editor.setText(text.toStdString()); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEdit(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEdit(); });
    // A command about to read the table takes the edit as it stands; a new image drops it.
    connect(&m_session, &Session::commitPendingEdits, this, &ReferenceGrid::commitEdit);
    connect(&m_session, &Session::workspaceReset, this, &ReferenceGrid::dropEdit);
}

void ReferenceGrid::beginEdit(int modelRow, int col) {
    if (!m_editor.begin(m_session.workspace(), modelRow, col)) return;
    TxtDataEntry->setText(QString::fromStdString(m_editor.text()));
    TxtDataEntry->setGeometry(cellRect(modelRow, col));
    TxtDataEntry->show();
    TxtDataEntry->setFocus(Qt::MouseFocusReason);
    TxtDataEntry->selectAll();
}

void ReferenceGrid::commitEdit() {
    if (!m_editor.editing()) return;
    m_editor.commit(m_session.workspace());
    TxtDataEntry->hide();
    m_session.referenceEdited();
}

void ReferenceGrid::dropEdit() {
    const bool hadFocus = TxtDataEntry->hasFocus();
    m_editor.drop();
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
    if (event->type() != QEvent::KeyPress || !m_editor.editing()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        dropEdit();
        return true;
    }
    int code = 0;
    if (key->key() == Qt::Key_Backspace) {
        code = 8;
    } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        code = 13;
    } else if (!key->text().isEmpty() && key->text()[0].isPrint()) {
        code = key->text()[0].unicode();
    } else {
        return false;  // cursor and editing keys move inside the box or leave the cell
    }
    // The model decides; the box then applies an accepted key where its caret is, and its
    // new text goes back to the model (textEdited). The cell follows one key behind.
    if (!m_editor.keyPress(m_session.workspace(), code)) return true;
    m_session.referenceEdited();
    return false;
}

}  // namespace dirov::core::ui
