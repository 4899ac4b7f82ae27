#pragma once
// The reference table (MSFlexGrid2) with its free-text entry box (TxtDataEntry): selecting
// an editable cell lays the box over it; the box takes only Backspace, "-", ".", "/" and
// digits; leaving the cell, moving the view or the focus leaving the box commits the box's
// text into the cell, Escape drops the edit.
#include <QLineEdit>

#include "core/reference.h"
#include "core/ui/coefficient_grid.h"
#include "session/forward.h"

namespace dirov::core::ui {

using session::Session;

class ReferenceGrid : public CoefficientGrid {
    Q_OBJECT
  public:
    ReferenceGrid(Session& session, QWidget* parent = nullptr);
    QLineEdit* entryBox() const { return TxtDataEntry; }
    void commitEdit();  // the box's text into the cell under edit, box hidden
    void dropEdit();    // box hidden, the cell keeps what it had

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void beginEdit(int modelRow, int col);
    Session& m_session;
    QLineEdit* TxtDataEntry;
    core::ReferenceCellEditor m_editor;  // what the box may take and when the cell follows it
};

}  // namespace dirov::core::ui
