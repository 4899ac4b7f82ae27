/*
 * Defines a modal dialog that collects the .zrk paths to average. The include button adds chosen
 * files and the remove buttons edit the list. Apply emits applyRequested with the paths in list
 * order and leaves the averaging to whatever is connected to that signal. The help button opens
 * one help window, created on first use and reused after that. Files are chosen through the
 * platform Dialogs passed to the constructor.
 */
#include "files/ui/average_window.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/help_window.h"

namespace dirov::files::ui {

using platform::HelpWindow;

AverageWindow::AverageWindow(platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), List1(new QListWidget(this)) {
    setObjectName(QStringLiteral("FrmAverage"));
    setWindowTitle(QStringLiteral("Average Zernikes"));
    setWindowModality(Qt::ApplicationModal);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setMinimumSize(520, 220);
    List1->setTextElideMode(Qt::ElideLeft);  // a long path keeps its file name in view
    auto* heading =
        new QLabel(QStringLiteral("LIST OF FILES   FOR  ZERNIKE  COEFF.  AVERAGING   "), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    // Each entry pairs a caption and an object name with the member slot that its clicked signal
    // connects to. The slot pointer also picks out Apply and Help for their layout extras.
    struct Button {
        const char* caption;
        const char* name;
        void (AverageWindow::*slot)();
    };
    const Button buttons[] = {
        {"Include File", "CmdInclude", &AverageWindow::CmdInclude_Click},
        {"Remove Selected  File", "CmdRemove", &AverageWindow::CmdRemove_Click},
        {"   Remove     All Files", "CmdRemoveAll", &AverageWindow::CmdRemoveAll_Click},
        {"APPLY", "CmdApply", &AverageWindow::CmdApply_Click},
        {"HELP", "Command1", &AverageWindow::Command1_Click}};
    auto* column = new QVBoxLayout;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromUtf8(b.name));
        // Turning off auto-default keeps Enter from clicking whichever button has focus in the
        // dialog.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.slot);
        // Apply is set in bold with a gap above it, and a stretch before Help pushes Help to the
        // bottom of the column.
        if (b.slot == &AverageWindow::CmdApply_Click) {
            button->setFont(bold);
            column->addSpacing(12);
        }
        if (b.slot == &AverageWindow::Command1_Click) column->addStretch();
        column->addWidget(button);
    }
    auto* layout = new QGridLayout(this);
    layout->addWidget(heading, 0, 0, 1, 2);
    layout->addWidget(List1, 1, 0);
    layout->addLayout(column, 1, 1);
}

// Reads the entries from top to bottom, which is the order applyRequested passes on.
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
    // Selects the last entry, so a following Remove takes off the file just added.
    List1->setCurrentRow(List1->count() - 1);
}

void AverageWindow::CmdRemove_Click() {
    const int row = List1->currentRow();
    if (row < 0) return;  // nothing selected: nothing to remove
    // takeItem hands the item back without deleting it, so it is deleted here.
    delete List1->takeItem(row);
    // When the list is now empty this sets row -1, which clears the selection, so the next Remove
    // returns early.
    List1->setCurrentRow(List1->count() - 1);
}

void AverageWindow::CmdRemoveAll_Click() { List1->clear(); }

void AverageWindow::CmdApply_Click() { emit applyRequested(paths()); }

void AverageWindow::Command1_Click() {
    // The help window is parented to this dialog, so it is deleted with it, and later clicks reuse
    // the same window.
    if (!m_help) m_help = new HelpWindow(this);
    // The Window flag makes the child show as its own top-level window rather than inside the
    // dialog.
    m_help->setWindowFlag(Qt::Window);
    m_help->showPage(AveragingHelpPage());
}

// Builds the page that the Help button shows, from the title, heading and body lines given here.
platform::HelpPage AveragingHelpPage() {
    platform::HelpPage page =
        platform::PageBuilder("Zernike Averaging  Help", "  AVERAGE ZERNIKES")
            .body({"  The Average Zernike command allows for averaging zernke coeff. from several "
                   ".zrk files. ",
                   "  This feature is useful for averaging out air currents or other disturbances.",
                   "  In the Average Zernike window user may load a list of .zrk files and then "
                   "averaging their data by clicking",
                   "  the <Apply> button.",
                   "  Important:All files for averaging need to be loaded from the same folder.",
                   "  It is also possible a file Multiselection mode (left mouse click over the "
                   "files while pressing <Ctrl> key ",
                   "  on the keyboards) ",
                   "  Clicking the < Apply> button in the Average Zernike window  generates a new "
                   "set of Zernike coeff. which ",
                   "  are automatically loaded into the program. ",
                   "  By means of these new coefficients any analisys can be performed and "
                   "displayed by DirovAzider. ",
                   "  Important: while using the averaged coeff. do not click the <Apply> button "
                   "on the main window because  ",
                   "  it re-calculates coefficients from actual fringe data points located over "
                   "the interferogram and ,",
                   "  of course, all the averaged data being used will be deleted.",
                   "  So if you want to update while using averaged coeff.(for example after "
                   "changing removal options) simply",
                   "  click the <Subtract reference >button in to the Zernike tab (and not the "
                   "<Apply> button ).",
                   "  In case you wish to save the averaged zernike coeff. simply click the <Save "
                   "Zernike> command under Menu' File.",
                   "  The user should also be careful not to reverse the numbering of the order of "
                   "the fringes.",
                   "  If care is not taken, averaging of reversed and non-reversed wavefront data "
                   "could cancel out the errors.",
                   "  The averaged wavefront could have significantly lower errors than the actual "
                   "optical system."})
            .done();
    page.titleColor = 0;
    return page;
}

}  // namespace dirov::files::ui
