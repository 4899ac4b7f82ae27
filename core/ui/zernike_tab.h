/*
 * Declares the Zernike tab, which shows the session's fitted coefficients, the reference table and
 * a three-value summary, and turns button clicks into session commands. refreshTables,
 * refreshSummary and setBusy are the redraw entry points that session signals call.
 */
#pragma once
// The "Zernike" tab: the fitted coefficients (MSFlexGrid1), the reference table
// (MSFlexGrid2) with its commands, and the P-to-V, RMS and Strehl summary.
#include <QWidget>
#include <array>

#include "session/forward.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace dirov::core::ui {

class CoefficientGrid;
class ReferenceGrid;
using session::Session;

class ZernikeTab : public QWidget {
    Q_OBJECT
  public:
    ZernikeTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
               QWidget* parent = nullptr);
    void refreshTables();
    void refreshSummary();
    void setBusy(bool busy);
    // Both grids are exposed so callers can click their cells directly.
    CoefficientGrid* resultsGrid() const { return MSFlexGrid1; }
    ReferenceGrid* referenceGrid() const { return MSFlexGrid2; }

  public slots:
    void CmdLoadRefZernike_Click();
    void CmdTransferCoeff_Click();
    void CmdHelpCopyCell_Click();
    void CmdUndo_Click();
    void Command3_Click();

  private:
    QHBoxLayout* buildSummary();
    Session& m_session;
    platform::Dialogs& m_dialogs;
    core::Progress& m_progress;
    CoefficientGrid* MSFlexGrid1;
    ReferenceGrid* MSFlexGrid2;
    QPushButton* Command3;
    // Stays null until the constructor creates the load button, and setBusy relies on that having
    // happened.
    QPushButton* CmdLoadRefZernike = nullptr;
    // The value labels for P-to-V, RMS and Strehl, in that order, filled by buildSummary.
    std::array<QLabel*, 3> m_summary{};
};

}  // namespace dirov::core::ui
