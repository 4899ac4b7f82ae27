#pragma once
// The "Fringe Tracing" toolbox: the active fringe (shown counting from 1) and its point
// count, and the commands over the fringe points, autotracing and point optimisation among
// them. Those two read the clean picture, which the main window hands over on request.
#include <QGroupBox>
#include <QImage>
#include <functional>

#include "session/forward.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace dirov::capture::ui {

using session::Session;

class FringeTracingToolbox : public QGroupBox {
    Q_OBJECT
  public:
    FringeTracingToolbox(Session& session, platform::Dialogs& dialogs,
                         std::function<QImage()> cleanPicture, QWidget* parent = nullptr);
    void refresh();

  public slots:
    void VScroll1_Change(int shownNumber);  // the active fringe up-down (fringe index + 1)
    void Command4_Click();                  // "Delete Active Fringe "
    void Command8_Click();                  // "Delete  All  Points"
    void CmdReverse_Click();                // "Reverse  Fringe Order"
    void CheckAutoT_Click(bool ticked);     // "Fringe AutoTracing"
    void CmdAutoTracing_Click();            // "Perform  AUTOTRACING"
    void CmdOptimize_Click();               // "Optimize Fringe Points"

  private:
    Session& m_session;
    platform::Dialogs& m_dialogs;
    std::function<QImage()> m_cleanPicture;
    QCheckBox* CheckAutoT;
    QPushButton* CmdAutoTracing;
    QSpinBox* VScroll1;  // also the "Active Fringe Number" display
    QLabel* Label5;      // "Points on  Fringe"
};

}  // namespace dirov::capture::ui
