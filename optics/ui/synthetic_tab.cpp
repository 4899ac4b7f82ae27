/*
 * Builds the SYNTHETIC and IDEAL pages, runs each computation through RunPlotCommand when its
 * button is pressed, and keeps the last results in m_artCells, m_overlay and m_ideal so that
 * resizes redraw them without computing again. Every control change goes into the workspace's
 * synthetic options through storeControls, and each command copies those options from the
 * workspace before it runs. The overlay is drawn on top of the synthetic picture and is dropped
 * whenever a new synthetic picture arrives. Session signals clear all results on a workspace reset
 * and disable the four command buttons while busy. They also enable the "Display as" frame only in
 * aspheric mode.
 */
#include "optics/ui/synthetic_tab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/workspace.h"
#include "optics/overlay.h"
#include "optics/plot_geometry.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/plot_frame.h"
#include "platform/plot_support.h"
#include "session/session.h"

namespace dirov::optics::ui {

using platform::NewPlotCanvas;
using platform::OptionGroup;
using platform::ToImage;
using platform::ToQColor;
using session::RunPlotCommand;

namespace {
// Indexed by the checked id of the "Grid Size" group, so "OptArtGrid2" stores 256; an id of -1
// falls to 64.
constexpr int kArtGridSizes[] = {64, 128, 256};
// The IDEAL pictures' user scale is always this many units on a side, whatever the Grid Size
// option.
constexpr int kIdealGrid = 128;
constexpr int kIdealSide = 320;  // the pictures' first (smallest) size
// One caption per remove group, in the order of the options' remove flags; box g is named
// "ChkArtRemove" followed by g.
const char* const kRemoveCaptions[core::kRemoveGroupCount] = {
    "Tilt",          "Power",           "Low-Ord Astig.", "Low-Ord. Coma",
    "Low-Ord.Spher", "High-Ord. Astig", "High-Ord. Coma", "High-Ord.Spher"};
// Button ids in the "Display as" group, compared by storeControls and refreshAnalysisMode.
enum DisplayAs { NullTest, RealIgram };
}  // namespace

// buildSyntheticPage must run before FrameDisplayAs is placed, because it sets m_artControls.
SyntheticTab::SyntheticTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                           QWidget* parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs), m_progress(progress) {
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("SyntheticPages"));
    m_pages->addTab(buildSyntheticPage(), QStringLiteral("SYNTHETIC"));
    m_pages->addTab(buildIdealPage(), QStringLiteral("IDEAL"));
    FrameDisplayAs = OptionGroup(QStringLiteral("       Display as..."),
                                 {QStringLiteral("Null Test"), QStringLiteral("Real Igram")},
                                 RealIgram, m_displayAs, QStringLiteral("OptDisplayAs"), this);
    FrameDisplayAs->setObjectName(QStringLiteral("FrameDisplayAs"));
    // In the SYNTHETIC page's column, below its buttons: beside the pages it made the tab too
    // wide for a laptop screen.
    m_artControls->insertWidget(m_artControls->count() - 1, FrameDisplayAs);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pages, 1);
    // Runs before storeControls, so outside aspheric analysis "Real Igram" is checked before
    // nullTest is first stored.
    refreshAnalysisMode();
    // The colour has no signalling control; CmdColor_Click stores it itself.
    for (QCheckBox* box : m_remove)
        connect(box, &QCheckBox::toggled, this, &SyntheticTab::storeControls);
    for (QButtonGroup* group : {m_gridSize, m_displayAs})
        connect(group, &QButtonGroup::idToggled, this, &SyntheticTab::storeControls);
    storeControls();
    connect(&m_session, &Session::workspaceReset, this, &SyntheticTab::clearPlots);
    connect(&m_session, &Session::busyChanged, this, &SyntheticTab::setBusy);
    connect(&m_session, &Session::analysisModeChanged, this, &SyntheticTab::refreshAnalysisMode);
}

QWidget* SyntheticTab::buildSyntheticPage() {
    auto* page = new QWidget;
    PictureArt = NewPlotCanvas("PictureArt", 512, 512, page);
    auto* remove = new QGroupBox(QStringLiteral("Remove"), page);
    auto* removeLayout = new QVBoxLayout(remove);
    removeLayout->setSpacing(1);
    for (int g = 0; g < core::kRemoveGroupCount; ++g) {
        auto* box = new QCheckBox(QString::fromUtf8(kRemoveCaptions[g]), remove);
        box->setObjectName(QStringLiteral("ChkArtRemove%1").arg(g));
        m_remove[static_cast<std::size_t>(g)] = box;
        removeLayout->addWidget(box);
    }
    auto* colour = new QGroupBox(QStringLiteral("Drawing Color"), page);
    auto* colourLayout = new QHBoxLayout(colour);
    Label8 = new QLabel(colour);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setFixedSize(28, 20);
    // Without auto-fill the label paints no background, and the palette's Window colour set by
    // showSwatch would not show.
    Label8->setAutoFillBackground(true);
    Label8->setFrameShape(QFrame::Box);
    CmdColor = new QPushButton(QStringLiteral("Select->"), colour);
    CmdColor->setObjectName(QStringLiteral("CmdColor"));
    connect(CmdColor, &QPushButton::clicked, this, &SyntheticTab::CmdColor_Click);
    colourLayout->addWidget(CmdColor);
    colourLayout->addWidget(Label8);
    // Shows the starting colour, red, before any choice is made.
    showSwatch();
    CmdArt = new QPushButton(QStringLiteral("Update Synthetic"), page);
    CmdArt->setObjectName(QStringLiteral("CmdArt"));
    connect(CmdArt, &QPushButton::clicked, this, &SyntheticTab::CmdArt_Click);

    CmdOverlay = new QPushButton(QStringLiteral("Overelay IDEAL map"), page);
    CmdOverlay->setObjectName(QStringLiteral("CmdOverlay"));
    connect(CmdOverlay, &QPushButton::clicked, this, &SyntheticTab::CmdOverlay_Click);
    CmdOverlayTools =
        new QPushButton(QStringLiteral("Overlay Ideal Map over the Original Interferogram"), page);
    CmdOverlayTools->setObjectName(QStringLiteral("CmdOverlayTools"));
    // Only forwarded as a signal; the tab does no work for this button.
    connect(CmdOverlayTools, &QPushButton::clicked, this, &SyntheticTab::overlayToolsRequested);

    auto* controls = new QVBoxLayout;
    // Kept so the constructor can insert the "Display as" frame into this column later.
    m_artControls = controls;
    controls->addWidget(remove);
    controls->addWidget(
        OptionGroup(QStringLiteral("Grid Size"),
                    {QStringLiteral("64x64"), QStringLiteral("128x128"), QStringLiteral("256x256")},
                    1, m_gridSize, QStringLiteral("OptArtGrid"), page));
    controls->addWidget(colour);
    controls->addWidget(CmdArt);
    controls->addWidget(CmdOverlay);
    controls->addWidget(CmdOverlayTools);
    controls->addStretch();
    auto* layout = new QHBoxLayout(page);
    auto* frame = new platform::PlotFrame(PictureArt, page);
    // The frame's redraw gets drawArt's answer, false when there is neither a picture nor an
    // overlay.
    frame->setRedraw([this] { return drawArt(); });
    layout->addWidget(frame, 1);
    layout->addLayout(controls);
    return page;
}

QWidget* SyntheticTab::buildIdealPage() {
    auto* page = new QWidget;
    PictureIdeal = NewPlotCanvas("PictureIdeal", kIdealSide, kIdealSide, page);
    PictureSkeleton = NewPlotCanvas("PictureSkeleton", kIdealSide, kIdealSide, page);
    CmdIdeal = new QPushButton(QStringLiteral("Update"), page);
    CmdIdeal->setObjectName(QStringLiteral("CmdIdeal"));
    connect(CmdIdeal, &QPushButton::clicked, this, &SyntheticTab::CmdIdeal_Click);
    auto* pair = new QWidget;
    pair->setObjectName(QStringLiteral("IdealPair"));
    auto* pictures = new QHBoxLayout(pair);
    pictures->setContentsMargins(0, 0, 0, 0);
    pictures->addWidget(PictureIdeal);
    pictures->addWidget(PictureSkeleton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdIdeal);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    // The two pictures share one PlotFrame, and growIdeal sizes both.
    layout->addWidget(new platform::PlotFrame(
                          pair, [this](QSize spare) { return growIdeal(spare); }, page),
                      1);
    layout->addLayout(buttons);
    return page;
}

// A copy of the workspace's options, which storeControls keeps in step with the controls.
optics::SyntheticOptions SyntheticTab::options() const {
    return m_session.workspace().plots.synthetic;
}

void SyntheticTab::storeControls() {
    optics::SyntheticOptions& o = m_session.workspace().plots.synthetic;
    o.ArtGridSize = kArtGridSizes[std::max(0, m_gridSize->checkedId())];
    // Every flag is rewritten each time, so a single toggle stores the whole set.
    for (std::size_t g = 0; g < m_remove.size(); ++g) o.remove[g] = m_remove[g]->isChecked();
    o.nullTest = m_displayAs->checkedId() == NullTest;
    o.drawingColor = m_drawingColor;
}

void SyntheticTab::CmdArt_Click() {
    // The options are copied before the run. On failure the function returns before touching
    // m_artCells, so the canvas keeps its picture, as the zero "Waves/ Fringe" test expects.
    const optics::SyntheticOptions o = options();
    optics::InterferogramResult result;
    const bool ran = RunPlotCommand(m_session, m_dialogs, [&] {
        core::RequireCurrentCoefficients(m_session.workspace());
        result = optics::UpdateSyntheticInterferogram(m_session.workspace(), o, m_progress);
    });
    if (!ran) return;
    m_artCells = ToImage(result.picture);
    // A new picture drops the overlay computed for the previous one.
    m_overlay.reset();
    drawArt();
}

bool SyntheticTab::drawArt() {
    if (!m_artCells.isNull()) {
        const int S = m_artCells.width();
        // User units 0..S in both directions map the S-by-S cells onto the whole picture at any
        // pixel size.
        PictureArt->setScale(0, 0, S, S);
        PictureArt->clear();
        PictureArt->drawCells(m_artCells, 0, 0, S, S);
    }
    if (m_overlay) {
        // Drawn over whatever the picture shows, in grid units.
        PictureArt->setScale(0, 0, m_overlay->N, m_overlay->N);
        PictureArt->setDrawWidth(m_overlay->penWidth);
        const QColor colour = ToQColor(m_overlay->colour);
        for (const optics::OverlayContour& contour : m_overlay->contours)
            for (const core::ImagePoint& p : contour.points) PictureArt->point(p.x, p.y, colour);
    }
    PictureArt->refresh();
    // Reports whether anything was drawn, for the frame's redraw.
    return !m_artCells.isNull() || m_overlay;
}

void SyntheticTab::CmdIdeal_Click() {
    const optics::SyntheticOptions o = options();
    optics::InterferogramResult result;
    const bool ran = RunPlotCommand(m_session, m_dialogs, [&] {
        core::RequireCurrentCoefficients(m_session.workspace());
        result = optics::UpdateIdealInterferogram(m_session.workspace(), o, m_progress);
    });
    if (!ran) return;
    // Replaced only on success; a failed run keeps the previous ideal for resizes.
    m_ideal = std::move(result);
    drawIdeal();
}

bool SyntheticTab::drawIdeal() {
    if (!m_ideal) return false;
    PictureIdeal->setScale(0, 0, kIdealGrid, kIdealGrid);
    PictureIdeal->clear();
    PictureIdeal->drawCells(ToImage(m_ideal->picture), 0, 0, kIdealGrid, kIdealGrid);
    PictureIdeal->refresh();
    PictureSkeleton->setScale(0, 0, kIdealGrid, kIdealGrid);
    PictureSkeleton->clear();
    PictureSkeleton->setDrawWidth(1);
    for (const optics::GridNode& node : m_ideal->skeleton)
        PictureSkeleton->point(node.q, node.p, Qt::black);
    PictureSkeleton->refresh();
    return true;
}

// The two square pictures side by side share the room: each grows by half the spare width,
// as far as the spare height allows.
QSize SyntheticTab::growIdeal(QSize spare) {
    // Each picture grows by half the spare width, limited by the spare height and never below
    // kIdealSide. With a 320 side and spare 250x100, half is 125 and the side becomes 420,
    // returning 200x100. floor makes an odd negative width round down, so -51 gives -26.
    const int half = static_cast<int>(std::floor(spare.width() / 2.0));
    const int side =
        std::max(kIdealSide, PictureIdeal->pictureWidth() + std::min(half, spare.height()));
    if (PictureIdeal->pictureWidth() != side) {
        // Both pictures always stay the same size, and they are redrawn only when that size
        // changes.
        for (platform::Canvas* c : {PictureIdeal, PictureSkeleton}) c->resizePicture(side, side);
        drawIdeal();
    }
    return {2 * (side - kIdealSide), side - kIdealSide};
}

void SyntheticTab::CmdOverlay_Click() {
    const optics::SyntheticOptions o = options();
    optics::OverlayResult result;
    const bool ran = RunPlotCommand(m_session, m_dialogs, [&] {
        core::RequireCurrentCoefficients(m_session.workspace());
        result = optics::OverlayIdealOnSynthetic(m_session.workspace(), o, m_progress);
    });
    if (!ran) return;
    // Only the overlay is replaced; drawArt repaints the kept picture under it.
    m_overlay = std::move(result);
    drawArt();
}

void SyntheticTab::CmdColor_Click() {
    // Cancelling returns no colour and leaves the current one. Only red, green and blue are kept.
    const std::optional<QColor> chosen =
        m_dialogs.chooseColor(ToQColor(m_drawingColor), QStringLiteral("Drawing Color"));
    if (!chosen) return;
    m_drawingColor = {chosen->red(), chosen->green(), chosen->blue()};
    showSwatch();
    // Stored by hand because no control signal carries the colour.
    storeControls();
}

void SyntheticTab::showSwatch() {
    QPalette palette = Label8->palette();
    palette.setColor(QPalette::Window, ToQColor(m_drawingColor));
    Label8->setPalette(palette);
}

void SyntheticTab::refreshAnalysisMode() {
    const bool aspheric = m_session.workspace().analysisMode == core::AnalysisMode::Aspheric;
    FrameDisplayAs->setEnabled(aspheric);
    // Checking the button emits idToggled when it was not already checked, which stores nullTest
    // as false. The frame stays disabled, so it cannot be changed back until aspheric mode.
    if (!aspheric) m_displayAs->button(RealIgram)->setChecked(true);
}

void SyntheticTab::clearPlots() {
    // The results are cleared with the canvases, so a later resize redraw finds nothing and draws
    // nothing.
    for (platform::Canvas* c : {PictureArt, PictureIdeal, PictureSkeleton}) c->clear();
    m_artCells = QImage();
    m_overlay.reset();
    m_ideal.reset();
}

void SyntheticTab::setBusy(bool busy) {
    CmdArt->setEnabled(!busy);
    CmdIdeal->setEnabled(!busy);
    CmdOverlay->setEnabled(!busy);
    CmdOverlayTools->setEnabled(!busy);
}

}  // namespace dirov::optics::ui
