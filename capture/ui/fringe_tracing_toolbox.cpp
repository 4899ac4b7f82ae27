/*
 * Builds the fringe tracing group box and routes its controls to the session. The spin box shows
 * the active fringe as index plus one and converts back on change. The delete, reverse and
 * autotracing controls call the session directly; delete-all and ticking autotracing first ask a
 * yes/no question through the dialogs. Tracing and optimising turn the clean picture into a pixel
 * source and run inside RunCommand. refresh rewrites every control from the workspace, at
 * construction and on each marks change or workspace reset.
 */
#include "capture/ui/fringe_tracing_toolbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "core/error.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "session/session.h"

namespace dirov::capture::ui {

namespace {

// The picture's colours as the tracing reads them; white off the picture, so that the
// darkest place is never beyond its edge.
capture::PixelSource PixelsOf(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // Same packing as the finders use, red low, then green, then blue, so pure blue (0, 0, 255)
    // comes out as 0xFF0000.
    return [rgb](int x, int y) -> std::uint32_t {
        if (x < 0 || y < 0 || x >= rgb.width() || y >= rgb.height()) return 0xFFFFFF;
        const QRgb c = reinterpret_cast<const QRgb*>(rgb.constScanLine(y))[x];
        return static_cast<std::uint32_t>(qRed(c)) | static_cast<std::uint32_t>(qGreen(c)) << 8 |
               static_cast<std::uint32_t>(qBlue(c)) << 16;
    };
}

// Asked when the autotracing box is ticked; a Yes begins autotracing through the session, anything
// else ends it.
const char* const kAutoTracingQuestion =
    "Place the first point over the first fringe and the remaining points over the other fringes "
    ".The ideal "
    "straight  line connecting the  points should  be perpendicular to the fringes direction (see "
    "the sample "
    "below).\n\nDo you want to perform AutoTracing?      (All existing points over the fringes  "
    "will be erased)\n\n"
    "After placing the points click the  <AUTOTRACING> button for performing  fringe autotracing.";

}  // namespace

FringeTracingToolbox::FringeTracingToolbox(Session& session, platform::Dialogs& dialogs,
                                           std::function<QImage()> cleanPicture, QWidget* parent)
    : QGroupBox(QStringLiteral("Fringe Tracing"), parent),
      m_session(session),
      m_dialogs(dialogs),
      m_cleanPicture(std::move(cleanPicture)),
      CheckAutoT(new QCheckBox(QStringLiteral("Fringe AutoTracing"), this)),
      CmdAutoTracing(new QPushButton(QStringLiteral("Perform  AUTOTRACING"), this)),
      VScroll1(new QSpinBox(this)),
      Label5(new QLabel(this)) {
    setObjectName(QStringLiteral("FrameFringeTracing"));
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    Label5->setObjectName(QStringLiteral("Label5"));
    // Builds the plain command buttons; unlike CheckAutoT and CmdAutoTracing they are not kept as
    // members, only placed and connected below.
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    CheckAutoT->setObjectName(QStringLiteral("CheckAutoT"));
    CmdAutoTracing->setObjectName(QStringLiteral("CmdAutoTracing"));
    CheckAutoT->setToolTip(tr("Place one starting point on each fringe, then trace them all"));
    QPushButton* optimize = button("CmdOptimize", "Optimize Fringe Points");
    optimize->setToolTip(tr("Moves the active fringe's points onto the dark centre of the fringe"));
    QPushButton* reverse = button("CmdReverse", "Reverse  Fringe Order");
    QPushButton* deleteActive = button("Command4", "Delete Active Fringe ");
    QPushButton* deleteAll = button("Command8", "Delete  All  Points");
    // The spin box counts from 1, so its top is kMaxFringeIndex + 1 and a shown value n stands for
    // fringe n - 1.
    VScroll1->setRange(1, core::kMaxFringeIndex + 1);
    VScroll1->setToolTip(
        tr("Clicks on the image add points to this fringe; a drag sprays them, "
           "a right click deletes the point under the cursor"));
    Label5->setFrameShape(QFrame::StyledPanel);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setMinimumWidth(48);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(3);
    layout->addWidget(optimize, 0, 0);
    layout->addWidget(CheckAutoT, 0, 1);
    layout->addWidget(CmdAutoTracing, 1, 0);
    layout->addWidget(reverse, 1, 1);
    auto* activeLabel = new QLabel(QStringLiteral("Active Fringe Number"), this);
    activeLabel->setBuddy(VScroll1);
    layout->addWidget(activeLabel, 2, 0);
    layout->addWidget(VScroll1, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Points on  Fringe"), this), 3, 0);
    layout->addWidget(Label5, 3, 1);
    layout->addWidget(deleteActive, 4, 0);
    layout->addWidget(deleteAll, 4, 1);
    // refresh blocks this signal while it writes the value, so only the user's changes reach
    // VScroll1_Change.
    connect(VScroll1, &QSpinBox::valueChanged, this, &FringeTracingToolbox::VScroll1_Change);
    connect(CheckAutoT, &QCheckBox::clicked, this, &FringeTracingToolbox::CheckAutoT_Click);
    connect(CmdAutoTracing, &QPushButton::clicked, this,
            &FringeTracingToolbox::CmdAutoTracing_Click);
    connect(optimize, &QPushButton::clicked, this, &FringeTracingToolbox::CmdOptimize_Click);
    connect(reverse, &QPushButton::clicked, this, &FringeTracingToolbox::CmdReverse_Click);
    connect(deleteActive, &QPushButton::clicked, this, &FringeTracingToolbox::Command4_Click);
    connect(deleteAll, &QPushButton::clicked, this, &FringeTracingToolbox::Command8_Click);
    refresh();
    for (auto changed : {&Session::marksChanged, &Session::workspaceReset})
        connect(&m_session, changed, this, &FringeTracingToolbox::refresh);
}

void FringeTracingToolbox::refresh() {
    const core::Workspace& ws = m_session.workspace();
    {
        const QSignalBlocker quiet(VScroll1);  // showing the state is not a change of fringe
        VScroll1->setValue(ws.activeFringe + 1);
    }
    Label5->setText(QString::number(ws.fringes.FringePointCount(ws.activeFringe)));
    CheckAutoT->setChecked(ws.autoTracingChecked);
    // The perform button is usable only while the workspace says autotracing is ticked.
    CmdAutoTracing->setEnabled(ws.autoTracingChecked);
    setEnabled(ws.fringeTracingFrameEnabled);
}

void FringeTracingToolbox::VScroll1_Change(int shownNumber) {
    // A spin box showing 3 makes fringe 2 active.
    m_session.setActiveFringe(shownNumber - 1);
}

void FringeTracingToolbox::Command4_Click() { m_session.deleteActiveFringe(); }

void FringeTracingToolbox::Command8_Click() {
    const platform::Answer answer = m_dialogs.message(
        QStringLiteral("Do you want to delete all points ?"), QStringLiteral("Warning"),
        platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    // Any answer other than Yes leaves the points alone.
    if (answer != platform::Answer::Yes) return;
    m_session.deleteAllPoints();
}

void FringeTracingToolbox::CmdReverse_Click() { m_session.reverseFringeOrder(); }

void FringeTracingToolbox::CheckAutoT_Click(bool ticked) {
    // Unticking ends autotracing without asking.
    if (!ticked) {
        m_session.endAutoTracing();
        return;
    }
    // Enabled before the question is asked; the refresh below sets it back from the workspace
    // whatever the answer.
    CmdAutoTracing->setEnabled(true);
    const platform::Answer answer = m_dialogs.message(
        QString::fromUtf8(kAutoTracingQuestion), QStringLiteral("Fringe AutoTracing"),
        platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    if (answer == platform::Answer::Yes)
        m_session.beginAutoTracing();
    else
        m_session.endAutoTracing();
    refresh();  // "NO" unticks the box, whether or not anything changed
}

void FringeTracingToolbox::CmdAutoTracing_Click() {
    // The picture is fetched and converted only when the button is pressed; anything thrown by the
    // conversion or the session goes to RunCommand.
    platform::RunCommand(m_dialogs, [&] { m_session.traceFringes(PixelsOf(m_cleanPicture())); });
}

void FringeTracingToolbox::CmdOptimize_Click() {
    // Same route as autotracing: a fresh pixel source over the clean picture on each click.
    platform::RunCommand(m_dialogs,
                         [&] { m_session.optimizeFringePoints(PixelsOf(m_cleanPicture())); });
}

}  // namespace dirov::capture::ui
