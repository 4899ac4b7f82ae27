#pragma once
// The "Fringe Tracing" toolbox: the active fringe (shown counting from 1) and its point
// count, and the commands over the fringe points. Autotracing and point optimisation are not
// part of this build: those controls are shown disabled and say so.
#include <QGroupBox>

class QLabel;
class QPushButton;
class QSpinBox;

namespace dirov::platform {
class Dialogs;
}

namespace dirov::app {

class Session;

class FringeTracingToolbox : public QGroupBox {
    Q_OBJECT
public:
    FringeTracingToolbox(Session& session, platform::Dialogs& dialogs, QWidget* parent = nullptr);
    void refresh();

public slots:
    void VScroll1_Change(int shownNumber);  // the active fringe up-down (fringe index + 1)
    void Command4_Click();                  // "Delete Active Fringe "
    void Command8_Click();                  // "Delete  All  Points"
    void CmdReverse_Click();                // "Reverse  Fringe Order"

private:
    Session& m_session;
    platform::Dialogs& m_dialogs;
    QSpinBox* VScroll1;  // also the "Active Fringe Number" display
    QLabel* Label5;      // "Points on  Fringe"
};

}  // namespace dirov::app
