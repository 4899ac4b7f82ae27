/*
 * Builds the analysis-type group box: two radio buttons that choose standard or aspheric mode, and
 * three text boxes for the aspheric surface diameter, curvature radius and target conic. The mode
 * goes through Session::setAnalysisMode, while the boxes write their text straight into workspace
 * fields as typed. refresh reads the mode and the texts back from the workspace, checks the
 * matching button, and enables the boxes and their captions only in aspheric mode. It runs at
 * construction and on analysisModeChanged and workspaceReset.
 */
#include "core/ui/analysis_type_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "session/session.h"

namespace dirov::core::ui {

AnalysisTypePanel::AnalysisTypePanel(Session& session, QWidget* parent)
    : QGroupBox(QStringLiteral("Analysis Type"), parent),
      m_session(session),
      m_standard(new QRadioButton(QStringLiteral("Standard  Analysis"), this)),
      m_aspheric(new QRadioButton(QStringLiteral("Aspheric  Surface  Analysis"), this)),
      m_diameter(new QLineEdit(this)),
      m_radius(new QLineEdit(this)),
      m_conic(new QLineEdit(this)) {
    setObjectName(QStringLiteral("FrameAnalysisType"));
    m_standard->setObjectName(QStringLiteral("OptStandard"));
    m_aspheric->setObjectName(QStringLiteral("OptAspheric"));
    m_diameter->setObjectName(QStringLiteral("TxtSurfaceDiameter"));
    m_radius->setObjectName(QStringLiteral("TxtCurvatureRadius"));
    m_conic->setObjectName(QStringLiteral("TxtTargetConic"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(3);
    // The buttons span both columns; the caption and box pairs follow on rows 2 to 4.
    layout->addWidget(m_standard, 0, 0, 1, 2);
    layout->addWidget(m_aspheric, 1, 0, 1, 2);
    const char* captions[3] = {"Surface Diameter", "Curvature Radius",
                               "Target Conic Constant [ K ]"};
    QLineEdit* boxes[3] = {m_diameter, m_radius, m_conic};
    for (int k = 0; k < 3; ++k) {
        m_labels[k] = new QLabel(QString::fromUtf8(captions[k]), this);
        m_labels[k]->setTextFormat(Qt::PlainText);
        // The buddy makes each caption's mnemonic move focus to its box.
        m_labels[k]->setBuddy(boxes[k]);
        boxes[k]->setAlignment(Qt::AlignRight);
        boxes[k]->setMaximumWidth(90);
        layout->addWidget(m_labels[k], k + 2, 0);
        layout->addWidget(boxes[k], k + 2, 1);
    }
    // clicked fires only for the user, so setChecked in refresh does not call back into
    // setAnalysisMode.
    connect(m_standard, &QRadioButton::clicked, this,
            [this] { m_session.setAnalysisMode(core::AnalysisMode::Standard); });
    connect(m_aspheric, &QRadioButton::clicked, this,
            [this] { m_session.setAnalysisMode(core::AnalysisMode::Aspheric); });
    // textEdited ignores the setText calls in refresh, so only typing updates the workspace.
    connect(m_diameter, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_session.workspace().surfaceDiameterText = t.toStdString();
    });
    connect(m_radius, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_session.workspace().curvatureRadiusText = t.toStdString();
    });
    connect(m_conic, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_session.workspace().targetConicText = t.toStdString(); });
    refresh();
    for (auto changed : {&Session::analysisModeChanged, &Session::workspaceReset})
        connect(&m_session, changed, this, &AnalysisTypePanel::refresh);
}

void AnalysisTypePanel::refresh() {
    const core::Workspace& ws = m_session.workspace();
    const bool aspheric = ws.analysisMode == core::AnalysisMode::Aspheric;
    (aspheric ? m_aspheric : m_standard)->setChecked(true);
    m_diameter->setText(QString::fromStdString(ws.surfaceDiameterText));
    m_radius->setText(QString::fromStdString(ws.curvatureRadiusText));
    m_conic->setText(QString::fromStdString(ws.targetConicText));
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget* w : {static_cast<QWidget*>(m_diameter), static_cast<QWidget*>(m_radius),
                       static_cast<QWidget*>(m_conic), static_cast<QWidget*>(m_labels[0]),
                       static_cast<QWidget*>(m_labels[1]), static_cast<QWidget*>(m_labels[2])})
        w->setEnabled(aspheric);
}

}  // namespace dirov::core::ui
