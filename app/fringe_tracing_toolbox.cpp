#include "app/fringe_tracing_toolbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "app/program_texts.h"
#include "app/session.h"

namespace dirov::app {

FringeTracingToolbox::FringeTracingToolbox(Session& session, QWidget* parent)
    : QGroupBox(QStringLiteral("Fringe Tracing"), parent),
      m_session(session),
      m_activeFringe(new QSpinBox(this)),
      m_points(new QLabel(this)) {
    setObjectName(QStringLiteral("FrameFringeTracing"));
    m_activeFringe->setObjectName(QStringLiteral("ActiveFringeNumber"));
    m_points->setObjectName(QStringLiteral("PointsOnFringe"));
    auto button = [this](const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setEnabled(false);
        b->setToolTip(QString::fromUtf8(kLaterVersion));
        return b;
    };
    auto* autoTracing = new QCheckBox(QStringLiteral("Fringe AutoTracing"), this);
    autoTracing->setEnabled(false);
    autoTracing->setToolTip(QString::fromUtf8(kLaterVersion));
    m_activeFringe->setRange(1, core::kMaxFringeIndex + 1);
    m_activeFringe->setEnabled(false);
    m_activeFringe->setToolTip(QString::fromUtf8(kLaterVersion));
    m_points->setFrameShape(QFrame::StyledPanel);
    m_points->setAlignment(Qt::AlignCenter);
    m_points->setMinimumWidth(48);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(3);
    layout->addWidget(button("Optimize Fringe Points"), 0, 0);
    layout->addWidget(autoTracing, 0, 1);
    layout->addWidget(button("Perform  AUTOTRACING"), 1, 0);
    layout->addWidget(button("Reverse  Fringe Order"), 1, 1);
    auto* activeLabel = new QLabel(QStringLiteral("Active Fringe Number"), this);
    activeLabel->setBuddy(m_activeFringe);
    layout->addWidget(activeLabel, 2, 0);
    layout->addWidget(m_activeFringe, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Points on  Fringe"), this), 3, 0);
    layout->addWidget(m_points, 3, 1);
    layout->addWidget(button("Delete Active Fringe"), 4, 0);
    layout->addWidget(button("Delete  All  Points"), 4, 1);
    refresh();
}

void FringeTracingToolbox::refresh() {
    const core::Workspace& ws = m_session.workspace();
    m_activeFringe->setValue(ws.activeFringe + 1);
    m_points->setText(QString::number(ws.fringes.FringePointCount(ws.activeFringe)));
    setEnabled(ws.fringeTracingFrameEnabled);
}

}  // namespace dirov::app
