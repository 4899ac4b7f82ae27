/*
 * Builds the group box for one circle kind: an add button, a clear button and three plain-text
 * labels under them, captions and object names chosen by the kind. The buttons forward to the
 * session's startCircle and clearCircle with the matching capture::CircleKind. refresh reads the
 * labels and enabled states back from the workspace and the marking state, once at construction
 * and again whenever the session reports marks changed or a workspace reset.
 */
#include "capture/ui/circle_toolbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "session/session.h"

namespace dirov::capture::ui {

CircleToolbox::CircleToolbox(Kind kind, Session& session, QWidget* parent)
    : QGroupBox(kind == Kind::Aperture ? QStringLiteral("Aperture") : QStringLiteral("Obstruction"),
                parent),
      m_kind(kind),
      m_session(session),
      m_add(new QPushButton(QStringLiteral("Add Circle"), this)),
      m_clear(new QPushButton(QStringLiteral("Clear"), this)) {
    const bool aperture = kind == Kind::Aperture;
    setObjectName(aperture ? QStringLiteral("FrameAperture") : QStringLiteral("FrameObstruction"));
    m_add->setObjectName(aperture ? QStringLiteral("Command5") : QStringLiteral("Command6"));
    m_clear->setObjectName(aperture ? QStringLiteral("Command2") : QStringLiteral("Command7"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(1);
    layout->addWidget(m_add, 0, 0);
    layout->addWidget(m_clear, 0, 1);
    // Rows 1 to 3 hold the labels, each spanning both columns under the button row; plain text
    // keeps the label strings from being read as rich text.
    for (std::size_t k = 0; k < m_points.size(); ++k) {
        m_points[k] = new QLabel(this);
        m_points[k]->setTextFormat(Qt::PlainText);
        layout->addWidget(m_points[k], static_cast<int>(k) + 1, 0, 1, 2);
    }
    m_add->setToolTip(tr("Then click three points on the rim of the circle in the image"));
    connect(m_add, &QPushButton::clicked, this, &CircleToolbox::AddCircle_Click);
    connect(m_clear, &QPushButton::clicked, this, &CircleToolbox::Clear_Click);
    // Called once here so the box shows the current workspace before any session signal arrives.
    refresh();
    for (auto changed : {&Session::marksChanged, &Session::workspaceReset})
        connect(&m_session, changed, this, &CircleToolbox::refresh);
}

void CircleToolbox::refresh() {
    const core::Workspace& ws = m_session.workspace();
    const bool aperture = m_kind == Kind::Aperture;
    // labels is read at indexes 0 to 2, one per label, so each list must hold at least three
    // entries.
    const auto& labels = aperture ? ws.aperturePointLabels : ws.obstructionPointLabels;
    for (std::size_t k = 0; k < m_points.size(); ++k)
        m_points[k]->setText(QString::fromStdString(labels[k]));
    // The whole box follows the frame flag, while the add button also follows the marking state.
    setEnabled(aperture ? ws.apertureFrameEnabled : ws.obstructionFrameEnabled);
    const capture::MarkingState& marking = m_session.marking();
    m_add->setEnabled(aperture ? marking.apertureAddEnabled : marking.obstructionAddEnabled);
}

void CircleToolbox::AddCircle_Click() {
    m_session.startCircle(m_kind == Kind::Aperture ? capture::CircleKind::Aperture
                                                   : capture::CircleKind::Obstruction);
}

void CircleToolbox::Clear_Click() {
    m_session.clearCircle(m_kind == Kind::Aperture ? capture::CircleKind::Aperture
                                                   : capture::CircleKind::Obstruction);
}

}  // namespace dirov::capture::ui
