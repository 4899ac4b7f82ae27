/*
 * Shows and edits the active fringe of the Session's workspace. The spin box displays the
 * zero-based active fringe index plus one. Its changes, the reverse button and the two delete
 * buttons each call one Session method. refresh rereads the workspace into the spin box, the point
 * count and the whole group's enabled state. The three auto-tracing controls are made disabled
 * here, each with the later-version tooltip.
 */
#include "app/fringe_tracing_toolbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "app/program_texts.h"
#include "app/session.h"
#include "platform/dialogs.h"

namespace dirov::app {

FringeTracingToolbox::FringeTracingToolbox(Session& session, platform::Dialogs& dialogs, QWidget* parent)
    : QGroupBox(QStringLiteral("Fringe Tracing"), parent),
      m_session(session),
      m_dialogs(dialogs),
      VScroll1(new QSpinBox(this)),
      Label5(new QLabel(this)) {
    setObjectName(QStringLiteral("FrameFringeTracing"));
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    Label5->setObjectName(QStringLiteral("Label5"));
    // Disables a control and gives it the kLaterVersion tooltip. It returns the control so the
    // call can sit inside addWidget.
    auto later = [this](QWidget* w) {
        w->setEnabled(false);
        w->setToolTip(QString::fromUtf8(kLaterVersion));
        return w;
    };
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    QPushButton* reverse = button("CmdReverse", "Reverse  Fringe Order");
    QPushButton* deleteActive = button("Command4", "Delete Active Fringe ");
    QPushButton* deleteAll = button("Command8", "Delete  All  Points");
    // Shown numbers run from 1 to kMaxFringeIndex + 1, one above the zero-based index.
    VScroll1->setRange(1, core::kMaxFringeIndex + 1);
    VScroll1->setToolTip(tr("Clicks on the image add points to this fringe; a drag sprays them, "
                            "a right click deletes the point under the cursor"));
    Label5->setFrameShape(QFrame::StyledPanel);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setMinimumWidth(48);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(3);
    layout->addWidget(later(button("CmdOptimize", "Optimize Fringe Points")), 0, 0);
    layout->addWidget(later(new QCheckBox(QStringLiteral("Fringe AutoTracing"), this)), 0, 1);
    layout->addWidget(later(button("CmdAutoTrace", "Perform  AUTOTRACING")), 1, 0);
    layout->addWidget(reverse, 1, 1);
    auto* activeLabel = new QLabel(QStringLiteral("Active Fringe Number"), this);
    activeLabel->setBuddy(VScroll1);
    layout->addWidget(activeLabel, 2, 0);
    layout->addWidget(VScroll1, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Points on  Fringe"), this), 3, 0);
    layout->addWidget(Label5, 3, 1);
    layout->addWidget(deleteActive, 4, 0);
    layout->addWidget(deleteAll, 4, 1);
    connect(VScroll1, &QSpinBox::valueChanged, this, &FringeTracingToolbox::VScroll1_Change);
    connect(reverse, &QPushButton::clicked, this, &FringeTracingToolbox::CmdReverse_Click);
    connect(deleteActive, &QPushButton::clicked, this, &FringeTracingToolbox::Command4_Click);
    connect(deleteAll, &QPushButton::clicked, this, &FringeTracingToolbox::Command8_Click);
    // The first display matches the workspace before any change arrives.
    refresh();
}

void FringeTracingToolbox::refresh() {
    const core::Workspace& ws = m_session.workspace();
    {
        // Without the blocker, setValue would emit valueChanged and call setActiveFringe with the
        // value just read.
        const QSignalBlocker quiet(VScroll1);  // showing the state is not a change of fringe
        VScroll1->setValue(ws.activeFringe + 1);
    }
    Label5->setText(QString::number(ws.fringes.FringePointCount(ws.activeFringe)));
    // The whole group, spin box and buttons alike, follows fringeTracingFrameEnabled.
    setEnabled(ws.fringeTracingFrameEnabled);
}

// A shown number of 3 selects fringe index 2.
void FringeTracingToolbox::VScroll1_Change(int shownNumber) { m_session.setActiveFringe(shownNumber - 1); }

void FringeTracingToolbox::Command4_Click() { m_session.deleteActiveFringe(); }

void FringeTracingToolbox::Command8_Click() {
    const platform::Answer answer =
        m_dialogs.message(QStringLiteral("Do you want to delete all points ?"), QStringLiteral("Warning"),
                          platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    // Any answer other than Yes keeps every point.
    if (answer != platform::Answer::Yes) return;
    m_session.deleteAllPoints();
}

void FringeTracingToolbox::CmdReverse_Click() { m_session.reverseFringeOrder(); }

}  // namespace dirov::app
