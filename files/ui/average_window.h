#pragma once
// "Average Zernikes" (FrmAverage): the list of coefficient files to average, with
// "Include File", "Remove Selected  File", "   Remove     All Files", "APPLY" and "HELP".
// The window keeps the list; "APPLY" hands it to the main window, which averages, and closes
// this window on success (the next opening starts with an empty list).
#include <QDialog>
#include <QStringList>

class QListWidget;

#include "platform/help_window.h"
#include "session/forward.h"

namespace dirov::files::ui {

using platform::HelpWindow;

// The page that "HELP" shows.
platform::HelpPage AveragingHelpPage();

class AverageWindow : public QDialog {
    Q_OBJECT
  public:
    AverageWindow(platform::Dialogs& dialogs, QWidget* parent = nullptr);
    QStringList paths() const;
    QListWidget* list() const { return List1; }
    platform::HelpWindow* helpWindow() const { return m_help; }  // null until "HELP"

  public slots:
    void CmdInclude_Click();
    void CmdRemove_Click();
    void CmdRemoveAll_Click();
    void CmdApply_Click();
    void Command1_Click();

  signals:
    void applyRequested(const QStringList& paths);

  private:
    platform::Dialogs& m_dialogs;
    QListWidget* List1;
    platform::HelpWindow* m_help = nullptr;
};

}  // namespace dirov::files::ui
