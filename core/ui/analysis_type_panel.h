#pragma once
// The "Analysis Type" frame: standard or aspheric analysis and the three boxes of the
// aspheric prescription, which are enabled only in aspheric analysis.
#include <QGroupBox>

#include "session/forward.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace dirov::core::ui {

using session::Session;

class AnalysisTypePanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit AnalysisTypePanel(Session& session, QWidget* parent = nullptr);
    void refresh();

  private:
    Session& m_session;
    QRadioButton* m_standard;
    QRadioButton* m_aspheric;
    QLineEdit* m_diameter;
    QLineEdit* m_radius;
    QLineEdit* m_conic;
    QLabel* m_labels[3];
};

}  // namespace dirov::core::ui
