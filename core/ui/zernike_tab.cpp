/*
 * Builds the Zernike tab: the results grid with a row of P-to-V, RMS and Strehl labels on the
 * left, the copy and help buttons in the middle, and the reference grid with its load, clear and
 * subtract buttons on the right. The tab keeps no data of its own; each button forwards to a
 * Session call, and the session's signals drive redraws: resultsChanged refreshes the summary,
 * tablesChanged reshows both grids from the workspace tables, and busyChanged enables or disables
 * load and subtract. Commands that read the reference table first commit the open entry-box edit,
 * so the table holds what was typed. Widgets get object names so tests can find them by name.
 */
#include "core/ui/zernike_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/program_texts.h"
#include "core/ui/coefficient_grid.h"
#include "core/ui/reference_grid.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "session/session.h"

namespace dirov::core::ui {

ZernikeTab::ZernikeTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                       QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_dialogs(dialogs),
      m_progress(progress),
      MSFlexGrid1(new CoefficientGrid(session.workspace().resultsTable, {50, 100, 230}, this)),
      MSFlexGrid2(new ReferenceGrid(session, this)),
      Command3(new QPushButton(QStringLiteral("Update/Subtract  Ref. Zernike"), this)) {
    setObjectName(QStringLiteral("TabZernike"));
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setMinimumWidth(340);
    MSFlexGrid2->setMinimumWidth(200);
    MSFlexGrid2->setMaximumWidth(240);

    auto* copy = new QPushButton(QStringLiteral(" COPY Coeff. -->"), this);
    copy->setObjectName(QStringLiteral("CmdTransferCoeff"));
    copy->setToolTip(
        tr("Copies the selected coefficient into the same row of the reference table"));
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("CmdHelpCopyCell"));
    help->setToolTip(tr("How to copy a coefficient"));
    // The help button's width follows its own height plus 4 pixels, keeping it about square.
    help->setFixedWidth(help->sizeHint().height() + 4);
    // The chained assignment also stores the button in the member, which setBusy needs.
    auto* load = CmdLoadRefZernike = new QPushButton(QStringLiteral("Load Refer.Zernike"), this);
    load->setObjectName(QStringLiteral("CmdLoadRefZernike"));
    load->setToolTip(tr("Fills the reference table from a .zrk file"));
    auto* clear = new QPushButton(QStringLiteral("CLEAR  Ref. Grid"), this);
    // Found by the name CmdUndo, although its click clears the reference table.
    clear->setObjectName(QStringLiteral("CmdUndo"));
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(
        tr("Subtracts the reference table from the present fit without fitting again"));

    // buildSummary fills m_summary, so it has to run before the refreshSummary call further down.
    QHBoxLayout* summary = buildSummary();

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copy);
    copyRow->addWidget(help);
    middle->addLayout(copyRow);
    middle->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Reference Zernike"), this));
    right->addWidget(MSFlexGrid2, 1);
    right->addWidget(load);
    right->addWidget(clear);
    right->addWidget(Command3);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Zernike coefficients (fringes)"), this));
    left->addWidget(MSFlexGrid1, 1);
    left->addLayout(summary);
    // Stretch factors 3, 0 and 1 give the results column three times the reference column's share
    // of spare width, while the middle column takes none.
    layout->addLayout(left, 3);
    layout->addLayout(middle, 0);
    layout->addLayout(right, 1);

    // Keyboard focus moves through the columns from left to right, then down the reference
    // buttons.
    setTabOrder(MSFlexGrid1, copy);
    setTabOrder(copy, help);
    setTabOrder(help, MSFlexGrid2);
    setTabOrder(MSFlexGrid2, load);
    setTabOrder(load, clear);
    setTabOrder(clear, Command3);

    connect(load, &QPushButton::clicked, this, &ZernikeTab::CmdLoadRefZernike_Click);
    connect(copy, &QPushButton::clicked, this, &ZernikeTab::CmdTransferCoeff_Click);
    connect(help, &QPushButton::clicked, this, &ZernikeTab::CmdHelpCopyCell_Click);
    connect(clear, &QPushButton::clicked, this, &ZernikeTab::CmdUndo_Click);
    connect(Command3, &QPushButton::clicked, this, &ZernikeTab::Command3_Click);
    // Fills the summary once now, because the connection below only catches later changes.
    refreshSummary();
    connect(&m_session, &Session::resultsChanged, this, &ZernikeTab::refreshSummary);
    connect(&m_session, &Session::tablesChanged, this, &ZernikeTab::refreshTables);
    connect(&m_session, &Session::busyChanged, this, &ZernikeTab::setBusy);
}

// The summary sits under the results, in one row: P-to-V, RMS and Strehl ratio.
QHBoxLayout* ZernikeTab::buildSummary() {
    auto* summary = new QHBoxLayout;
    const char* captions[3] = {"P-to-V", "RMS", "Strehl Ratio"};
    for (int k = 0; k < 3; ++k) {
        auto* caption = new QLabel(QString::fromUtf8(captions[k]), this);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        auto* value = new QLabel(this);
        value->setTextFormat(Qt::PlainText);
        value->setFrameShape(QFrame::StyledPanel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(k == 2 ? 45 : 80);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        summary->addWidget(caption);
        summary->addWidget(value, k == 2 ? 0 : 1);
        if (k < 2) summary->addSpacing(8);
        m_summary[static_cast<std::size_t>(k)] = value;
    }
    return summary;
}

void ZernikeTab::refreshTables() {
    MSFlexGrid1->showCells(m_session.workspace().resultsTable);
    MSFlexGrid2->showCells(m_session.workspace().referenceTable);
}

void ZernikeTab::refreshSummary() {
    const auto& summary = m_session.workspace().shown.zernikeSummary;
    for (std::size_t k = 0; k < m_summary.size(); ++k)
        m_summary[k]->setText(QString::fromStdString(summary[k]));
}

// Only subtract and load are disabled while busy; copy, help and clear stay available.
void ZernikeTab::setBusy(bool busy) {
    Command3->setEnabled(!busy);
    CmdLoadRefZernike->setEnabled(!busy);
}

void ZernikeTab::CmdLoadRefZernike_Click() {
    platform::FileDialogOptions options;
    options.title = QStringLiteral("Load Reference Zernike Coeff.");
    options.filter = QStringLiteral("Zernike Files (*.zrk)|*.zrk|All Files (*.*)|*.*");
    const QString path = m_dialogs.openFile(options).chosenPath();
    // An empty path returns before any edit is committed or the table is touched.
    if (path.isEmpty()) return;
    // The open edit reaches the table before the load replaces its contents.
    m_session.commitEdits();
    platform::RunCommand(m_dialogs, [&] { m_session.loadReferenceZernike(path.toStdString()); });
}

void ZernikeTab::CmdTransferCoeff_Click() {
    // Row 0 is the header, and it is also what the grid reports with no row selected, so clicking
    // Copy then does nothing.
    const int row = MSFlexGrid1->currentModelRow();
    if (row == 0) return;
    // For example, after clicking results row 5 (term 4), Copy puts that cell's text into
    // reference row 5; the results selection is cleared afterwards, so a second click copies
    // nothing.
    MSFlexGrid2->setCurrentModelRow(0);
    m_session.copyCoefficient(row);
    MSFlexGrid1->setCurrentModelRow(0);
}

void ZernikeTab::CmdHelpCopyCell_Click() {
    m_dialogs.message(
        QStringLiteral(
            "Click on the cell containing the Zernike coefficient you want to copy in to the "
            "reference Grid ,then click the <Copy Coeff.> button."),
        QString::fromUtf8(core::kProgramName), platform::MessageButtons::Ok,
        platform::MessageIcon::None);
}

void ZernikeTab::CmdUndo_Click() {
    // The reference edit is committed first and then wiped: typing 7 into row 3 and clearing
    // leaves row 3 at "0", instead of the pending text being written back after the clear.
    MSFlexGrid2->commitEdit();
    m_session.clearReference();
}

void ZernikeTab::Command3_Click() {
    // All pending edits are committed, then the reference is subtracted from the present fit
    // without fitting again; after a clear, subtracting brings the fitted value back within 1e-6.
    m_session.commitEdits();
    platform::RunCommand(m_dialogs, [&] { m_session.reapplyReference(m_progress); });
}

}  // namespace dirov::core::ui
