#pragma once
// The "Notes" tab: the loaded image's name and the five user-data boxes. The reports print
// the stored texts, which "STORE  user data" takes from the boxes. A new test starts with
// today's date and the operator and instrument typed last (remembered between runs).
#include <QWidget>
#include <array>
#include <string>

#include "session/forward.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace dirov::files::ui {

using session::Session;

class NotesTab : public QWidget {
    Q_OBJECT
  public:
    explicit NotesTab(Session& session, QWidget* parent = nullptr);
    // The boxes in the stored order: date, operator, instrument, optic description, notes.
    std::array<std::string, 5> boxTexts() const;
    void refreshFileName();
    void emptyBoxes();
    void startNewTest();     // empty boxes but today's date and the remembered operator, instrument
    void showStoredTexts();  // the boxes take the stored texts (after "Load User Data")

  public slots:
    void CmdClear_Click();
    void CmdStoreUserData_Click();

  private:
    Session& m_session;
    QLabel* m_fileName;
    QLineEdit* Text6;       // DATE
    QLineEdit* Text7;       // OPERATOR
    QLineEdit* Text9;       // INSTRUMENT
    QLineEdit* Text8;       // OPTIC Description
    QPlainTextEdit* Text5;  // NOTES
};

}  // namespace dirov::files::ui
