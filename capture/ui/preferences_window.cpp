/*
 * Builds the modal preferences dialog and moves values between it and the session. The constructor
 * lays out four group boxes and two buttons, then Form_Load copies the workspace's stored
 * preferences into the widgets through showChoices. Pen colours are kept in m_colors and shown on
 * label swatches; cross size, spacing and unit are kept only in their widgets. Nothing reaches the
 * session until Command1_Click gathers every widget into one PreferenceChoices and hands it to
 * storePreferences, and the dialog closes only when that call succeeds.
 */
#include "capture/ui/preferences_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "capture/display_preferences.h"
#include "core/error.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/plot_support.h"
#include "session/session.h"

namespace dirov::capture::ui {

using platform::ToQColor;

PreferencesWindow::PreferencesWindow(Session& session, platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(buildCrossSize());
    layout->addWidget(buildPens());
    layout->addWidget(buildSpacing());
    layout->addWidget(buildUnits());

    auto* ok = new QPushButton(QStringLiteral("OK store"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &PreferencesWindow::Command1_Click);
    auto* defaults = new QPushButton(tr("Restore defaults"), this);
    defaults->setObjectName(QStringLiteral("CmdDefaults"));
    defaults->setToolTip(tr("Show the colours, size, spacing and unit of a first start"));
    connect(defaults, &QPushButton::clicked, this, &PreferencesWindow::CmdDefaults_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    // This must come after every build call, because showChoices writes into the button group,
    // slider, line edit, radio buttons and swatch labels those calls create.
    Form_Load();
}

QGroupBox* PreferencesWindow::buildCrossSize() {
    auto* crossFrame = new QGroupBox(QStringLiteral("Cross Size on fringe"), this);
    auto* crossLayout = new QHBoxLayout(crossFrame);
    m_crossSize = new QButtonGroup(this);
    const struct {
        const char* caption;
        const char* name;
        int size;
    } sizes[] = {{" Small", "optSmall", 2}, {" Medium", "optMedium", 3}, {" Large", "optLarge", 5}};
    for (const auto& s : sizes) {
        auto* b = new QRadioButton(QString::fromUtf8(s.caption), crossFrame);
        b->setObjectName(QString::fromUtf8(s.name));
        // The button's id is the cross size itself (2, 3 or 5), so checkedId in Command1_Click
        // yields the size without a lookup table.
        m_crossSize->addButton(b, s.size);
        crossLayout->addWidget(b);
    }
    return crossFrame;
}

QGroupBox* PreferencesWindow::buildPens() {
    auto* penFrame = new QGroupBox(QStringLiteral("Select Pen Color  for drawing.........."), this);
    auto* penLayout = new QGridLayout(penFrame);
    const struct {
        const char* caption;
        const char* name;
        void (PreferencesWindow::*slot)();
    } pens[] = {
        {"Aperture/Obstruction", "CmdApOb", &PreferencesWindow::CmdApOb_Click},
        {" Active Fringe  Points", "CmdCross", &PreferencesWindow::CmdCross_Click},
        {" Non-Active Fringes Points", "CmdNonActive", &PreferencesWindow::CmdNonActive_Click}};
    // Row i holds the button and swatch for Swatch value i. That makes m_swatches and m_colors
    // share the enum's order: 0 aperture/obstruction, 1 active fringe points, 2 non-active fringe
    // points.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(pens[i].caption), penFrame);
        button->setObjectName(QString::fromUtf8(pens[i].name));
        connect(button, &QPushButton::clicked, this, pens[i].slot);
        auto* swatch = new QLabel(penFrame);
        swatch->setObjectName(QStringLiteral("swatch%1").arg(i));
        swatch->setFixedSize(48, 22);
        swatch->setFrameShape(QFrame::Box);
        // Without auto-fill, the label would not paint its palette's Window colour, and that
        // colour is how showSwatch shows the pen.
        swatch->setAutoFillBackground(true);
        m_swatches[static_cast<std::size_t>(i)] = swatch;
        penLayout->addWidget(button, i, 0);
        penLayout->addWidget(swatch, i, 1);
    }
    return penFrame;
}

QGroupBox* PreferencesWindow::buildSpacing() {
    auto* spacingFrame = new QGroupBox(QStringLiteral("Point centre spacing"), this);
    auto* spacingLayout = new QGridLayout(spacingFrame);
    HScroll1 = new QSlider(Qt::Horizontal, spacingFrame);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(capture::kMinPointSpacing, capture::kMaxPointSpacing);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(5);
    HScroll1->setTickInterval(5);
    HScroll1->setTickPosition(QSlider::TicksBelow);
    HScroll1->setMinimumWidth(320);
    txtSpacing = new QLineEdit(spacingFrame);
    txtSpacing->setObjectName(QStringLiteral("txtSpacing"));
    txtSpacing->setFixedWidth(48);
    txtSpacing->setToolTip(tr(
        "Aperture radius divided by this is the least distance between sprayed points (5 to 100)"));
    spacingLayout->addWidget(HScroll1, 0, 0, 1, 4);
    spacingLayout->addWidget(txtSpacing, 0, 4);
    const char* marks[] = {"Coarse", "Normal", "Fine", "Very Fine"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(marks[i]), spacingFrame);
        label->setAlignment(i == 0 ? Qt::AlignLeft : i == 3 ? Qt::AlignRight : Qt::AlignHCenter);
        spacingLayout->addWidget(label, 1, i);
        spacingLayout->setColumnStretch(i, 1);  // the captions spread under the whole slider
    }
    // The box follows the slider; a whole number typed in range moves the slider.
    connect(HScroll1, &QSlider::valueChanged, this,
            [this](int v) { txtSpacing->setText(QString::number(v)); });
    // textEdited fires only for the user's typing and not for setText, so this connection and the
    // one above do not feed each other.
    connect(txtSpacing, &QLineEdit::textEdited, this, [this](const QString& text) {
        try {
            const int v = capture::ParsePointSpacing(text.toStdString());
            // While the slider moves, its valueChanged is blocked, so the box keeps exactly what
            // was typed instead of being rewritten from the slider in the middle of an edit.
            const QSignalBlocker block(HScroll1);
            HScroll1->setValue(v);
        } catch (const dirov::Error&) {
            // Checked again at "OK store", where the message is shown.
        }
    });
    return spacingFrame;
}

QGroupBox* PreferencesWindow::buildUnits() {
    auto* unitFrame = new QGroupBox(QStringLiteral("Display units on Report window......"), this);
    auto* unitLayout = new QHBoxLayout(unitFrame);
    optWaves = new QRadioButton(QStringLiteral("Waves"), unitFrame);
    optWaves->setObjectName(QStringLiteral("optWaves"));
    optNanometers = new QRadioButton(QStringLiteral("Nanometers [nm]"), unitFrame);
    optNanometers->setObjectName(QStringLiteral("optNanometers"));
    unitLayout->addWidget(optWaves);
    unitLayout->addWidget(optNanometers);
    return unitFrame;
}

void PreferencesWindow::Form_Load() { showChoices(m_session.workspace().preferences); }

void PreferencesWindow::CmdDefaults_Click() { showChoices(core::Preferences{}); }

void PreferencesWindow::showChoices(const core::Preferences& p) {
    // The order follows the Swatch enum, which showSwatch and Command1_Click index by.
    m_colors = {p.circleColor, p.activeFringeColor, p.otherFringeColor};
    for (int s = 0; s < 3; ++s) showSwatch(static_cast<Swatch>(s));
    // Another stored size than the three offered selects none.
    if (QAbstractButton* b =
            m_crossSize->button(capture::IsCrossSize(p.crossSize) ? p.crossSize : -1))
        b->setChecked(true);
    // setValue clamps to the slider's range, so a stored value above kMaxPointSpacing leaves the
    // slider, and then the box, at kMaxPointSpacing. The box is also set explicitly because
    // valueChanged does not fire when the value is unchanged.
    HScroll1->setValue(p.pointSpacing);
    txtSpacing->setText(QString::number(HScroll1->value()));
    (p.reportUnit == core::ReportUnit::Nanometers ? optNanometers : optWaves)->setChecked(true);
}

void PreferencesWindow::showSwatch(Swatch s) {
    QLabel* swatch = m_swatches[static_cast<std::size_t>(s)];
    QPalette pal = swatch->palette();
    // The Window role is the background colour that auto-fill paints.
    pal.setColor(QPalette::Window, ToQColor(m_colors[static_cast<std::size_t>(s)]));
    swatch->setPalette(pal);
}

void PreferencesWindow::chooseColor(Swatch s) {
    const core::RgbColor& now = m_colors[static_cast<std::size_t>(s)];
    const std::optional<QColor> chosen = m_dialogs.chooseColor(ToQColor(now), windowTitle());
    // A cancelled dialog (empty optional) or an invalid colour leaves both the stored colour and
    // its swatch as they were.
    if (!chosen || !chosen->isValid()) return;
    m_colors[static_cast<std::size_t>(s)] = {chosen->red(), chosen->green(), chosen->blue()};
    showSwatch(s);
}

void PreferencesWindow::Command1_Click() {
    capture::PreferenceChoices c;
    c.circleColor = m_colors[SwatchApOb];
    c.activeFringeColor = m_colors[SwatchActive];
    c.otherFringeColor = m_colors[SwatchNonActive];
    // checkedId is -1 when no size is checked, which happens after a stored size other than 2, 3
    // or 5. In that case c.crossSize keeps its PreferenceChoices default.
    if (m_crossSize->checkedId() > 0) c.crossSize = m_crossSize->checkedId();
    // The box's text is passed on rather than the slider's value, so storePreferences checks what
    // the user typed, including text the slider could not take.
    c.pointSpacing = txtSpacing->text().toStdString();
    c.reportUnit =
        optNanometers->isChecked() ? core::ReportUnit::Nanometers : core::ReportUnit::Waves;
    // A refused choice keeps the window open for a correction.
    if (platform::RunCommand(m_dialogs, [&] { m_session.storePreferences(c); })) accept();
}

}  // namespace dirov::capture::ui
