/*
 * Runs workspace commands on m_ws, then emits the signals the panels redraw from. apply and
 * reapplyReference run inside a BusyScope and return at once while a command is already running.
 * Their signals come after the scope closes, so listeners already see busy as false.
 */
#include "app/session.h"

#include "core/reference_table.h"
#include "core/zernike_fit.h"

namespace dirov::app {

// Marks the session busy for the length of a command, also when it throws.
class Session::BusyScope {
public:
    // RAII: the destructor clears the flag even when the command throws. The exception then skips
    // the signals that follow the block.
    explicit BusyScope(Session& s) : m_s(s) {
        m_s.m_busy = true;
        emit m_s.busyChanged(true);
    }
    ~BusyScope() {
        m_s.m_busy = false;
        emit m_s.busyChanged(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Session& m_s;
};

void Session::apply(core::Progress& progress) {
    if (m_busy) return;
    {
        BusyScope busy(*this);
        core::CmdApply(m_ws, progress);
    }
    emit tablesChanged();
    emit resultsChanged();
    emit analysisModeChanged();
}

// Only the results change here, so the tables are not signalled.
void Session::reapplyReference(core::Progress& progress) {
    if (m_busy) return;
    {
        BusyScope busy(*this);
        core::ReapplyReference(m_ws, progress);
    }
    emit resultsChanged();
}

void Session::copyCoefficient(int row) {
    core::CopyCoefficientToReference(m_ws, row);
    emit tablesChanged();
}

void Session::clearReference() {
    core::ClearReferenceTable(m_ws);
    emit tablesChanged();
}

// Row 0 and rows past the table are ignored, and the text goes into column 1. Unchanged text emits
// nothing, so the key-by-key updates from the reference grid only signal real changes.
void Session::setReferenceCell(int row, const std::string& text) {
    if (row < 1 || row >= m_ws.referenceTable.rows()) return;
    if (m_ws.referenceTable.cell(row, 1) == text) return;
    m_ws.referenceTable.setCell(row, 1, text);
    emit tablesChanged();
}

// The active fringe and the cells and points are reset before any signal, so every listener sees
// the new image's empty marking. imageChanged goes out first.
void Session::newImage(const std::string& path, const std::string& title) {
    m_ws.ImagePath = path;
    m_ws.ImageTitle = title;
    m_ws.activeFringe = 0;
    core::InitializeCellsandPoints(m_ws);
    emit imageChanged();
    emit workspaceReset();
    emit tablesChanged();
    emit resultsChanged();
    emit analysisModeChanged();
}

void Session::setAnalysisMode(core::AnalysisMode mode) {
    m_ws.analysisMode = mode;
    m_ws.shown.bestFitConic.clear();  // either choice clears the shown best-fit value
    emit analysisModeChanged();
}

// Emits no signal.
void Session::storeUserData(const std::array<std::string, 5>& boxes) { core::StoreUserData(m_ws, boxes); }

}  // namespace dirov::app
