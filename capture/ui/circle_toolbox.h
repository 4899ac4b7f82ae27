#pragma once
// The "Aperture" and "Obstruction" toolboxes: "Add Circle" starts a three-click construction
// on the image view, "Clear" removes the circle, and three labels show the clicked rim points.
#include <QGroupBox>
#include <array>

#include "session/forward.h"

class QLabel;
class QPushButton;

namespace dirov::capture::ui {

using session::Session;

class CircleToolbox : public QGroupBox {
    Q_OBJECT
  public:
    enum class Kind { Aperture, Obstruction };
    CircleToolbox(Kind kind, Session& session, QWidget* parent = nullptr);
    void refresh();

  public slots:
    void AddCircle_Click();  // Command5_Click (aperture) / Command6_Click (obstruction)
    void Clear_Click();      // Command2_Click (aperture) / Command7_Click (obstruction)

  private:
    Kind m_kind;
    Session& m_session;
    QPushButton* m_add;
    QPushButton* m_clear;
    std::array<QLabel*, 3> m_points{};
};

}  // namespace dirov::capture::ui
