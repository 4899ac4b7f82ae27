#pragma once
// The "Fringe Tracing" toolbox. Point editing and tracing are not part of this build: the
// controls are shown, with the active fringe and its point count, and the commands are
// disabled and say so.
#include <QGroupBox>

class QLabel;
class QSpinBox;

namespace dirov::app {

class Session;

class FringeTracingToolbox : public QGroupBox {
    Q_OBJECT
public:
    explicit FringeTracingToolbox(Session& session, QWidget* parent = nullptr);
    void refresh();

private:
    Session& m_session;
    QSpinBox* m_activeFringe;
    QLabel* m_points;
};

}  // namespace dirov::app
