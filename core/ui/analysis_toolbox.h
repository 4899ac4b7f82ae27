#pragma once
// The "Analysis Toolbox": wavelengths, waves per fringe, the Zernike number list and the
// eight REMOVE boxes. Every edit is written into the workspace at once.
#include <QGroupBox>
#include <array>

#include "core/workspace.h"
#include "session/forward.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace dirov::core::ui {

using session::Session;

class AnalysisToolbox : public QGroupBox {
    Q_OBJECT
  public:
    explicit AnalysisToolbox(Session& session, QWidget* parent = nullptr);
    void refresh();  // shows the workspace's values
    QWidget* firstInput() const;

  private:
    Session& m_session;
    QLineEdit* m_input;
    QLineEdit* m_output;
    QLineEdit* m_wavesPerFringe;
    QComboBox* m_zernikeNumber;
    std::array<QCheckBox*, core::kRemoveGroupCount> m_remove{};
};

}  // namespace dirov::core::ui
