/*
 * Builds a group box of entry widgets that write straight into the session workspace: input and
 * output wavelength, waves per fringe, the Zernike number list and a grid of REMOVE check boxes.
 * Each widget's change signal stores its value in the matching workspace field, and texts are
 * stored exactly as typed, with no checking here. refresh goes the other way, copying the
 * workspace into the widgets. It runs at construction and on marksChanged and workspaceReset. When
 * refresh sets the check boxes and the list, their signals fire, but they only write back the
 * value that was just read.
 */
#include "core/ui/analysis_toolbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "session/session.h"

namespace dirov::core::ui {

namespace {
// A right-aligned entry box, at most 80 wide, named so it can be found by object name.
QLineEdit* NumberBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(80);
    return box;
}
}  // namespace

AnalysisToolbox::AnalysisToolbox(Session& session, QWidget* parent)
    : QGroupBox(QStringLiteral("Analysis Toolbox"), parent),
      m_session(session),
      m_input(NumberBox(this, "TxtInputWavelength")),
      m_output(NumberBox(this, "TxtOutputWavelength")),
      m_wavesPerFringe(NumberBox(this, "TxtWavesPerFringe")),
      m_zernikeNumber(new QComboBox(this)) {
    setObjectName(QStringLiteral("FrameAnalysisToolbox"));
    m_zernikeNumber->setObjectName(QStringLiteral("ComboZernikeNumber"));
    // The list holds only these choices, so refresh can select a workspace choice only if it
    // appears here.
    for (const std::string& choice : core::kZernikeNumberChoices)
        m_zernikeNumber->addItem(QString::fromStdString(choice));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(3);
    // The buddy makes a label's mnemonic move focus to its widget; the wavelength heading has none
    // because it spans both the Input and the Output rows.
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setTextFormat(Qt::PlainText);
        if (buddy) l->setBuddy(buddy);
        return l;
    };
    // Spans the label and box columns of the Input and Output rows below it.
    layout->addWidget(label("WaveL. [nm]", nullptr), 0, 0, 1, 2);
    layout->addWidget(label("Waves/ Fringe", m_wavesPerFringe), 0, 2);
    layout->addWidget(label(" Zernike number", m_zernikeNumber), 0, 3);
    layout->addWidget(label("Input", m_input), 1, 0);
    layout->addWidget(m_input, 1, 1);
    layout->addWidget(m_wavesPerFringe, 1, 2);
    layout->addWidget(m_zernikeNumber, 1, 3);
    layout->addWidget(label("Output", m_output), 2, 0);
    layout->addWidget(m_output, 2, 1);

    auto* remove = new QGroupBox(QStringLiteral("REMOVE"), this);
    auto* removeLayout = new QGridLayout(remove);
    removeLayout->setContentsMargins(6, 2, 6, 2);
    removeLayout->setVerticalSpacing(1);
    for (int g = 0; g < core::kRemoveGroupCount; ++g) {
        auto* box = new QCheckBox(
            QString::fromStdString(core::RemoveGroupCaption(static_cast<core::RemoveGroup>(g))),
            remove);
        box->setObjectName(QStringLiteral("ChkRemove%1").arg(g));
        // Four rows per column: group g goes to row g % 4 and column g / 4, so group 5 lands in
        // row 1 of column 1.
        removeLayout->addWidget(box, g % 4, g / 4);  // low orders on the left, high on the right
        m_remove[static_cast<std::size_t>(g)] = box;
        connect(box, &QCheckBox::toggled, this, [this, g](bool on) {
            // g is captured by value, so each box writes its own slot of removeGroups, the same
            // index it holds in m_remove.
            m_session.workspace().removeGroups[static_cast<std::size_t>(g)] = on;
        });
    }
    layout->addWidget(remove, 3, 0, 1, 4);

    // textEdited fires only for user typing, so the setText calls in refresh do not write back
    // into the workspace.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_session.workspace().inputWavelengthText = t.toStdString();
    });
    connect(m_output, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_session.workspace().outputWavelengthText = t.toStdString();
    });
    connect(m_wavesPerFringe, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_session.workspace().wavesPerFringeText = t.toStdString();
    });
    connect(m_zernikeNumber, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        m_session.workspace().zernikeNumberChoice = t.toStdString();
    });
    refresh();
    for (auto changed : {&Session::marksChanged, &Session::workspaceReset})
        connect(&m_session, changed, this, &AnalysisToolbox::refresh);
}

QWidget* AnalysisToolbox::firstInput() const { return m_input; }

void AnalysisToolbox::refresh() {
    const core::Workspace& ws = m_session.workspace();
    m_input->setText(QString::fromStdString(ws.inputWavelengthText));
    m_output->setText(QString::fromStdString(ws.outputWavelengthText));
    m_wavesPerFringe->setText(QString::fromStdString(ws.wavesPerFringeText));
    // findText returns -1 when the stored choice is not in the list; the list then keeps its old
    // selection, and the workspace text is left as it was.
    const int index = m_zernikeNumber->findText(QString::fromStdString(ws.zernikeNumberChoice));
    if (index >= 0) m_zernikeNumber->setCurrentIndex(index);
    for (std::size_t g = 0; g < m_remove.size(); ++g) m_remove[g]->setChecked(ws.removeGroups[g]);
    // Disabling the group box also disables every child widget inside it.
    setEnabled(ws.analysisToolboxEnabled);
}

}  // namespace dirov::core::ui
