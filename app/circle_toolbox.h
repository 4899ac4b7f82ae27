#pragma once
// The "Aperture" and "Obstruction" toolboxes: "Add Circle", "Clear" and the three rim-point
// labels. Marking the circles on the image is not part of this build: the buttons are shown
// disabled and say so.
#include <QGroupBox>
#include <array>

class QLabel;
class QPushButton;

namespace dirov::app {

class Session;

class CircleToolbox : public QGroupBox {
    Q_OBJECT
public:
    enum class Kind { Aperture, Obstruction };
    CircleToolbox(Kind kind, Session& session, QWidget* parent = nullptr);
    void refresh();

private:
    Kind m_kind;
    Session& m_session;
    QPushButton* m_add;
    QPushButton* m_clear;
    std::array<QLabel*, 3> m_points{};
};

}  // namespace dirov::app
