/*
 * Lists the suspect fringes or points found in the current fit, each with a Fix button, plus a Fix
 * all button, and applies the chosen fixes to the session. refresh recomputes the suspects from
 * the workspace on resultsChanged, marksChanged and workspaceReset, rebuilds up to eight rows and
 * emits suspectsChanged. A fix replaces the workspace fringes through Session::editMarks and then
 * reruns the analysis with Session::apply, both inside RunCommand. Because refresh can run while a
 * Fix click is still being handled, the old row widgets are hidden and deleted later.
 */
#include "core/ui/suspects_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/suspect_fixes.h"
#include "platform/command_runner.h"
#include "session/session.h"

namespace dirov::core::ui {

namespace {

// More rows than this would push the fringe tools off the screen; "Fix all" takes them all.
constexpr std::size_t kShownRows = 8;

// The warning colour the suspects are written in.
const char* const kWarningStyle = "color: #b34700;";

}  // namespace

// dialogs and progress are held by reference and must outlive the panel.
SuspectsPanel::SuspectsPanel(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                             QWidget* parent)
    : QGroupBox(QStringLiteral("Suspects"), parent),
      m_session(session),
      m_dialogs(dialogs),
      m_progress(progress) {
    setObjectName(QStringLiteral("SuspectsPanel"));
    auto* layout = new QVBoxLayout(this);
    m_none = new QLabel(tr("No suspect fringes or points."), this);
    m_none->setWordWrap(true);
    layout->addWidget(m_none);
    m_rows = new QVBoxLayout;
    layout->addLayout(m_rows);
    m_fixAll = new QPushButton(tr("Fix all"), this);
    m_fixAll->setObjectName(QStringLiteral("CmdFixAllSuspects"));
    m_fixAll->setToolTip(tr("Apply every fix that does not conflict with another, then fit"));
    layout->addWidget(m_fixAll);
    connect(m_fixAll, &QPushButton::clicked, this, &SuspectsPanel::fixAll);
    connect(&m_session, &Session::resultsChanged, this, &SuspectsPanel::refresh);
    connect(&m_session, &Session::marksChanged, this, &SuspectsPanel::refresh);
    connect(&m_session, &Session::workspaceReset, this, &SuspectsPanel::refresh);
    refresh();
}

void SuspectsPanel::refresh() {
    m_suspects.clear();
    const Workspace& ws = m_session.workspace();
    // Suspects are judged only when the coefficients are valid and the fringes hold at least one
    // point.
    if (ws.CoefficientsValid && ws.fringes.totalPoints() > 0) {
        try {
            m_suspects = FindSuspects(GatherFitSample(ws)).suspects;
        } catch (const Error&) {
            m_suspects.clear();  // nothing to judge: the panel stays empty
        }
    }
    // A row may hold the button whose click is being handled: removed later, not now.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // This deletes only the layout item; the widget goes through deleteLater above.
        delete item;
    }
    // Rows past kShownRows are not shown, but m_suspects keeps every suspect, so Fix all also
    // covers the hidden ones.
    for (std::size_t i = 0; i < m_suspects.size() && i < kShownRows; ++i) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        const Suspect& s = m_suspects[i];
        auto* reason = new QLabel(QString::fromStdString(s.reason), row);
        reason->setWordWrap(true);
        reason->setStyleSheet(QString::fromLatin1(kWarningStyle));
        reason->setToolTip(QString::fromStdString(s.fix.text));
        line->addWidget(reason, 1);
        auto* fixButton = new QPushButton(tr("Fix"), row);
        fixButton->setObjectName(QStringLiteral("CmdFixSuspect%1").arg(i));
        // A suspect whose fix moves nothing gets a disabled Fix button.
        fixButton->setEnabled(!s.fix.moves.empty());
        fixButton->setToolTip(QString::fromStdString(s.fix.text));
        line->addWidget(fixButton);
        const int index = static_cast<int>(i);
        // The index is captured, not the suspect, and fix checks it against the current list
        // before using it.
        connect(fixButton, &QPushButton::clicked, this, [this, index] { fix(index); });
        m_rows->addWidget(row);
        // The new row takes the panel's visibility right away.
        row->setVisible(isVisible());
    }
    m_none->setVisible(m_suspects.empty());
    // Fix all is enabled only when CompatibleFixes finds at least one suspect to fix.
    m_fixAll->setEnabled(!CompatibleFixes(m_suspects).empty());
    emit suspectsChanged();
}

void SuspectsPanel::fix(int index) {
    // An index that no longer fits the list is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= m_suspects.size()) return;
    applyFixes("Fix Suspect", {m_suspects[static_cast<std::size_t>(index)]});
}

void SuspectsPanel::fixAll() { applyFixes("Fix All Suspects", CompatibleFixes(m_suspects)); }

void SuspectsPanel::applyFixes(const std::string& what, const std::vector<Suspect>& fixes) {
    // An empty list starts no command, so nothing is edited and nothing is refitted.
    if (fixes.empty()) return;
    // The command name passed as what reaches editMarks; the fixed fringes replace the workspace
    // fringes before apply fits again.
    platform::RunCommand(m_dialogs, [&] {
        m_session.editMarks(
            what, [&fixes](Workspace& ws) { ws.fringes = FixedFringes(ws.fringes, fixes); });
        m_session.apply(m_progress);
    });
}

}  // namespace dirov::core::ui
