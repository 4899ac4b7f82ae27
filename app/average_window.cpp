/*
 * Collects the paths of .zrk coefficient files in a list for averaging. File choosing goes through
 * the injected platform::Dialogs. The buttons add files, remove the selected one, clear the list,
 * open a help page, or emit applyRequested() with the paths in list order. The averaging itself is
 * left to whoever connects to that signal.
 */
#include "app/average_window.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/help_pages.h"
#include "app/help_window.h"
#include "platform/dialogs.h"

namespace dirov::app {

AverageWindow::AverageWindow(platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), List1(new QListWidget(this)) {
    setObjectName(QStringLiteral("FrmAverage"));
    setWindowTitle(QStringLiteral("Average Zernikes"));
    setWindowModality(Qt::ApplicationModal);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setMinimumSize(520, 220);
    List1->setTextElideMode(Qt::ElideLeft);  // a long path keeps its file name in view
    auto* heading = new QLabel(QStringLiteral("LIST OF FILES   FOR  ZERNIKE  COEFF.  AVERAGING   "), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    // Each button is described by its caption, its object name (used by findChild) and a member
    // slot, so one loop builds them all.
    struct Button {
        const char* caption;
        const char* name;
        void (AverageWindow::*slot)();
    };
    const Button buttons[] = {{"Include File", "CmdInclude", &AverageWindow::CmdInclude_Click},
                              {"Remove Selected  File", "CmdRemove", &AverageWindow::CmdRemove_Click},
                              {"   Remove     All Files", "CmdRemoveAll", &AverageWindow::CmdRemoveAll_Click},
                              {"APPLY", "CmdApply", &AverageWindow::CmdApply_Click},
                              {"HELP", "Command1", &AverageWindow::Command1_Click}};
    auto* column = new QVBoxLayout;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromUtf8(b.name));
        // Push buttons in a QDialog are auto-default, so Enter would otherwise press one of them.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.slot);
        // The member pointer picks out APPLY, which gets a bold font and a 12 px gap above it.
        // HELP gets a stretch before it, pushing it to the bottom of the column.
        if (b.slot == &AverageWindow::CmdApply_Click) {
            button->setFont(bold);
            column->addSpacing(12);
        }
        if (b.slot == &AverageWindow::Command1_Click) column->addStretch();
        column->addWidget(button);
    }
    auto* layout = new QGridLayout(this);
    // The heading spans both columns; the list and the button column share row 1.
    layout->addWidget(heading, 0, 0, 1, 2);
    layout->addWidget(List1, 1, 0);
    layout->addLayout(column, 1, 1);
}

// Returns the paths in list order, duplicates included, because nothing stops the same file being
// added twice.
QStringList AverageWindow::paths() const {
    QStringList out;
    for (int i = 0; i < List1->count(); ++i) out << List1->item(i)->text();
    return out;
}

void AverageWindow::CmdInclude_Click() {
    platform::FileDialogOptions options;
    options.title = QStringLiteral("Load File for Zernike averaging ");
    options.filter = QStringLiteral("Fringe Files (*.zrk)|*.zrk|All Files (*.*)|*.*");
    options.initialFolder = QCoreApplication::applicationDirPath();
    options.multiple = true;
    const platform::FileDialogResult chosen = m_dialogs.openFile(options);
    // A cancelled or empty choice leaves the list as it was.
    if (chosen.cancelled || chosen.paths.isEmpty()) return;
    // One file is appended; several chosen together replace the list.
    if (chosen.paths.size() > 1) List1->clear();
    List1->addItems(chosen.paths);
    // Selecting the last row lets Remove act on the newest entry straight away.
    List1->setCurrentRow(List1->count() - 1);
}

void AverageWindow::CmdRemove_Click() {
    const int row = List1->currentRow();
    if (row < 0) return;  // nothing selected: nothing to remove
    // takeItem() hands the item back to the caller, so it must be deleted here. Afterwards the
    // last row is selected; on an empty list that is row -1, which means no selection.
    delete List1->takeItem(row);
    List1->setCurrentRow(List1->count() - 1);
}

void AverageWindow::CmdRemoveAll_Click() { List1->clear(); }

void AverageWindow::CmdApply_Click() { emit applyRequested(paths()); }

void AverageWindow::Command1_Click() {
    // The help window is made once, as a child of this dialog, and reused. The Window flag shows
    // it as its own top-level window rather than inside this dialog.
    if (!m_help) m_help = new HelpWindow(this);
    m_help->setWindowFlag(Qt::Window);
    m_help->showPage(AveragingHelpPage());
}

}  // namespace dirov::app
