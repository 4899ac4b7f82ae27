#pragma once
// Message boxes and the common open, save and colour dialogs. Windows ask through this
// interface, never through QMessageBox or QFileDialog, so that tests can script the answers
// (ScriptedDialogs) and the rest of the program never waits on a real dialog in a test.
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace dirov::platform {

enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Exclamation, Question, Critical };
enum class Answer { Ok, Yes, No, Cancel };

// Filters are written as the program's file commands give them: "Description|pattern" pairs
// joined by "|", e.g. "Zernike Files (*.zrk)|*.zrk|All Files (*.*)|*.*"; patterns by ";".
struct FileDialogOptions {
    QString title;
    QString filter;
    int selectedFilter = 0;  // index of the pair shown first
    QString initialFolder;
    QString fileName;             // the name suggested in the box; empty for none
    QString defaultExtension;     // without the dot; added when the user types none
    bool mustExist = true;        // open: the file must exist
    bool overwritePrompt = true;  // save: ask before replacing a file
    bool multiple = false;        // open: several files may be chosen
};

struct FileDialogResult {
    bool cancelled = true;
    QStringList paths;
    QString path() const { return paths.isEmpty() ? QString() : paths.front(); }
    // The file the user chose, or empty when the dialog was cancelled.
    QString chosenPath() const { return cancelled ? QString() : path(); }
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual Answer message(const QString& text, const QString& title,
                           MessageButtons buttons = MessageButtons::Ok,
                           MessageIcon icon = MessageIcon::None) = 0;
    virtual FileDialogResult openFile(const FileDialogOptions& options) = 0;
    virtual FileDialogResult saveFile(const FileDialogOptions& options) = 0;
    // The colour chosen, or nothing when cancelled.
    virtual std::optional<QColor> chooseColor(QColor initial, const QString& title) = 0;
};

// "A (*.a)|*.a|B|*.b;*.c" as Qt name filters: "A (*.a)", "B (*.b *.c)".
QStringList ToQtNameFilters(const QString& pipeFilter);

// The real dialogs, parented to a window so they stay on top of it.
class QtDialogs final : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent) : m_parent(parent) {}
    Answer message(const QString& text, const QString& title, MessageButtons buttons,
                   MessageIcon icon) override;
    FileDialogResult openFile(const FileDialogOptions& options) override;
    FileDialogResult saveFile(const FileDialogOptions& options) override;
    std::optional<QColor> chooseColor(QColor initial, const QString& title) override;
    void setParent(QWidget* parent) { m_parent = parent; }

  private:
    FileDialogResult run(const FileDialogOptions& options, bool save);
    QWidget* m_parent;
};

}  // namespace dirov::platform
