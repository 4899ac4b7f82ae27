/*
 * Builds the PSF tab's two pages and its side options, computes a point spread function when
 * either update button is pressed, and keeps the result in m_psf so that zooms, resizes, page
 * switches and option changes redraw from it without computing again. Two stale flags record which
 * pages still lack the newest result. drawShownPage draws only the page currently shown and clears
 * its flag, so the other page is drawn when it is brought up. Option changes go into the
 * workspace's plot controls through storeControls, and the drawing code reads them back from
 * there. Session signals clear the plots on a workspace reset and disable both buttons while a
 * command runs.
 */
#include "optics/ui/psf_tab.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/workspace.h"
#include "optics/psf.h"
#include "platform/canvas.h"
#include "platform/plot_drawing.h"
#include "platform/plot_frame.h"
#include "platform/plot_support.h"
#include "session/session.h"

namespace dirov::optics::ui {

using platform::DrawPsfSurface;
using platform::NewPlotCanvas;
using platform::OptionGroup;
using platform::PsfSurfaceStyle;
using platform::ToQRgb;
using session::RunPlotCommand;

namespace {
// Indexed by the checked id of the "Grid Size" group; selectedGridSize clamps an id of -1 (nothing
// checked) to the first entry.
constexpr int kGridSizes[] = {32, 64, 128};
// Also the lower bound growMap keeps for the map's side and the legend's width.
constexpr int kMapSide = 512;  // the map's first (smallest) size
}  // namespace

// The pages are built first because storeControls, called at the end, reads m_backColor and
// m_plot, which only buildSurfacePage creates.
PsfTab::PsfTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
               QWidget* parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs), m_progress(progress) {
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PsfPages"));
    m_pages->addTab(buildMapPage(), QStringLiteral("PSF  Map"));
    m_pages->addTab(buildSurfacePage(), QStringLiteral("PSF Surface"));
    // Switching pages draws the newly shown page only if it is stale; with no PSF yet nothing
    // happens.
    connect(m_pages, &QTabWidget::currentChanged, this, &PsfTab::drawShownPage);
    auto* side = new QVBoxLayout;
    // The number is the option checked at start, here the second. OptionGroup sets m_gridSize and
    // names its buttons from the prefix plus their index, as the tests' "OptPsfShowAs1" shows.
    side->addWidget(
        OptionGroup(QStringLiteral("Grid Size"),
                    {QStringLiteral("64x64"), QStringLiteral("128x128"), QStringLiteral("256x256")},
                    1, m_gridSize, QStringLiteral("OptPsfGrid"), this));
    side->addWidget(OptionGroup(QStringLiteral("Show as"),
                                {QStringLiteral("False color"), QStringLiteral("Grey scale")}, 0,
                                m_showAs, QStringLiteral("OptPsfShowAs"), this));
    side->addWidget(OptionGroup(QStringLiteral("Normalize Peak Intensity to...."),
                                {QStringLiteral("Unaberrated PSF"), QStringLiteral("Unity")}, 0,
                                m_normalize, QStringLiteral("OptPsfNormalize"), this));
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(side);
    // idToggled fires for the button turned off as well as the one turned on, so one click stores
    // twice; storing the same values again changes nothing.
    for (QButtonGroup* group : {m_showAs, m_normalize})
        connect(group, &QButtonGroup::idToggled, this, &PsfTab::storeControls);
    for (QComboBox* box : {m_backColor, m_plot})
        connect(box, &QComboBox::currentIndexChanged, this, &PsfTab::storeControls);
    // Writes the starting choices once so the workspace matches the controls before any signal
    // fires; m_psf is empty here, so nothing is drawn.
    storeControls();
    connect(&m_session, &Session::workspaceReset, this, &PsfTab::clearPlots);
    connect(&m_session, &Session::busyChanged, this, &PsfTab::setBusy);
}

// A strip kMapSide wide and 16 high holds the legend above the square map, and both sit in one
// column that the PlotFrame grows through growMap.
QWidget* PsfTab::buildMapPage() {
    auto* page = new QWidget;
    PicturePsfLegend = NewPlotCanvas("PicturePsfLegend", kMapSide, 16, page);
    PicturePsfMap = NewPlotCanvas("PicturePsfMap", kMapSide, kMapSide, page);
    CmdUpdatePsfMap = new QPushButton(QStringLiteral("Update PSF  "), page);
    CmdUpdatePsfMap->setObjectName(QStringLiteral("CmdUpdatePsfMap"));
    connect(CmdUpdatePsfMap, &QPushButton::clicked, this, &PsfTab::UpdatePsf_Click);
    // The legend's ticks are fixed texts under the bar.
    auto* ticks = new QHBoxLayout;
    ticks->setContentsMargins(0, 0, 0, 0);
    const QStringList texts = {QStringLiteral("0"), QStringLiteral("0.25"), QStringLiteral("0.5"),
                               QStringLiteral("0.75"), QStringLiteral("1")};
    // Stretches go only between labels, so "0" sits at the left edge, "1" at the right, and the
    // other three are spread evenly.
    for (int k = 0; k < texts.size(); ++k) {
        if (k > 0) ticks->addStretch();
        ticks->addWidget(new QLabel(texts[k], page));
    }
    auto* map = new QWidget;
    map->setObjectName(QStringLiteral("PsfMapGroup"));
    auto* column = new QVBoxLayout(map);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new QLabel(QStringLiteral("INTENSITY"), map), 0, Qt::AlignHCenter);
    column->addWidget(PicturePsfLegend);
    column->addLayout(ticks);
    column->addWidget(PicturePsfMap);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(new platform::PlotFrame(
                          map, [this](QSize spare) { return growMap(spare); }, page),
                      1);
    m_zoom = new QComboBox(page);
    m_zoom->setObjectName(QStringLiteral("CmbPsfZoom"));
    m_zoom->addItems(
        {QStringLiteral("1x"), QStringLiteral("2x"), QStringLiteral("4x"), QStringLiteral("8x")});
    // A zoom change marks only the map stale, since the surface does not use the zoom, and redraws
    // it at once if the map is the page shown.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] {
        m_mapStale = true;
        drawShownPage();
    });
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Zoom"), page));
    right->addWidget(m_zoom);
    right->addStretch();
    right->addWidget(CmdUpdatePsfMap);
    layout->addLayout(right);
    return page;
}

QWidget* PsfTab::buildSurfacePage() {
    auto* page = new QWidget;
    PicturePsfSurface = NewPlotCanvas("PicturePsfSurface", 480, 400, page);
    m_backColor = new QComboBox(page);
    m_backColor->setObjectName(QStringLiteral("CmbPsfBackcolor"));
    m_backColor->addItems({QStringLiteral("White"), QStringLiteral("Black")});
    // "Black" and "Transparent" at start, the same choices tabSelected restores.
    m_backColor->setCurrentIndex(1);
    m_plot = new QComboBox(page);
    m_plot->setObjectName(QStringLiteral("CmbPsfPlot"));
    m_plot->addItems({QStringLiteral("Solid"), QStringLiteral("Transparent")});
    m_plot->setCurrentIndex(1);
    CmdUpdatePsfSurface = new QPushButton(QStringLiteral("UPDATE  PSF  Surface"), page);
    CmdUpdatePsfSurface->setObjectName(QStringLiteral("CmdUpdatePsfSurface"));
    connect(CmdUpdatePsfSurface, &QPushButton::clicked, this, &PsfTab::UpdatePsf_Click);
    auto* controls = new QVBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Backcolor"), page));
    controls->addWidget(m_backColor);
    controls->addWidget(new QLabel(QStringLiteral("Plot"), page));
    controls->addWidget(m_plot);
    controls->addSpacing(12);
    controls->addWidget(CmdUpdatePsfSurface);
    controls->addStretch();
    auto* layout = new QHBoxLayout(page);
    auto* frame = new platform::PlotFrame(PicturePsfSurface, page);
    // The redraw callback answers false while there is no PSF; otherwise it marks the surface
    // stale and redraws it if it is the page shown.
    frame->setRedraw([this] {
        if (!m_psf) return false;
        m_surfaceStale = true;
        drawShownPage();
        return true;
    });
    layout->addWidget(frame, 1);
    layout->addLayout(controls);
    return page;
}

// The square map and its legend bar above it grow together, as far as both directions allow.
QSize PsfTab::growMap(QSize spare) {
    // The side grows by the smaller of the two spare dimensions and never drops below kMapSide.
    // With a 512 picture and spare 300x120, the side becomes 632; at 632 with spare -50x20, it
    // shrinks to 582.
    const int side =
        std::max(kMapSide, PicturePsfMap->pictureWidth() + std::min(spare.width(), spare.height()));
    // Only a real change resizes and redraws, so layout passes that offer the same room draw
    // nothing. The legend keeps its height and takes the map's width.
    if (PicturePsfMap->pictureWidth() != side) {
        PicturePsfLegend->resizePicture(side, PicturePsfLegend->pictureHeight());
        PicturePsfMap->resizePicture(side, side);
        m_mapStale = true;
        drawShownPage();
    }
    // The growth beyond the smallest picture, the same in both directions: a 632 side gives
    // 120x120.
    return {side - kMapSide, side - kMapSide};
}

int PsfTab::selectedGridSize() const { return kGridSizes[std::max(0, m_gridSize->checkedId())]; }

// The map is cleared before the run, so a refused or failed command leaves it blank.
// RunPlotCommand returns false in that case.
void PsfTab::UpdatePsf_Click() {
    core::Workspace& ws = m_session.workspace();
    const int N = selectedGridSize();
    optics::PsfResult psf;
    PicturePsfMap->clear();
    const bool ran = RunPlotCommand(m_session, m_dialogs, [&] {
        // Checked inside the command so that a missing fit is reported like any other failure of
        // the run; the tests see a single "Error" message naming APPLY.
        core::RequireCurrentCoefficients(ws);
        psf = optics::UpdatePsf(ws, N, m_progress);
    });
    if (!ran) {
        m_psf.reset();  // the map was cleared: nothing to zoom into
        return;
    }
    m_psf = std::move(psf);
    // Both pages become stale, but only the one shown is drawn now.
    m_mapStale = m_surfaceStale = true;
    drawShownPage();
}

// The page shown is drawn from the last PSF; the other waits until it is shown.
void PsfTab::drawShownPage() {
    if (!m_psf) return;
    if (m_pages->currentIndex() == MapPage) {
        if (m_mapStale) DrawPsfMap(*m_psf);
        // Cleared after drawing, so switching back and forth draws each page at most once per new
        // PSF or option change.
        m_mapStale = false;
    } else {
        if (m_surfaceStale) DrawPsfSurfaceView(*m_psf);
        m_surfaceStale = false;
    }
}

// Shifts the combo index 0..3 to 1, 2, 4 or 8; an index of -1 gives 1.
int PsfTab::zoom() const { return 1 << std::max(0, m_zoom->currentIndex()); }

void PsfTab::DrawPsfMap(const optics::PsfResult& psf) {
    const optics::PsfShading shading = m_session.workspace().plots.psfShading;
    // Grey scale takes 256 legend cells and false colour 1280. The false-colour index passed is
    // shifted by one, so its cells run 1..1280 while grey cells run 0..255.
    const int legendWidth = shading == optics::PsfShading::GreyScale ? 256 : 1280;
    QImage legend(legendWidth, 1, QImage::Format_RGB32);
    for (int c = 0; c < legendWidth; ++c)
        legend.setPixel(c, 0,
                        ToQRgb(optics::PsfLegendColor(legendWidth == 256 ? c : c + 1, shading)));
    // The user scale spans 0..legendWidth across, so each column of the one-row image covers an
    // equal share of the strip whatever its pixel width.
    PicturePsfLegend->setScale(0, 1, legendWidth, 0);
    PicturePsfLegend->drawCells(legend, 0, 1, legendWidth, -1);
    PicturePsfLegend->refresh();

    platform::DrawPsfMap(*PicturePsfMap, psf, shading, zoom());
}

void PsfTab::DrawPsfSurfaceView(const optics::PsfResult& psf) {
    // The Strehl ratio is read from the workspace when drawing, not stored with the PSF.
    DrawPsfSurface(*PicturePsfSurface, psf, surfaceStyle(), m_session.workspace().StrehlRatio);
}

PsfSurfaceStyle PsfTab::surfaceStyle() const {
    return platform::PsfStyleOf(m_session.workspace().plots);
}

// Id 1 or index 0 chooses the named option. Any other id, including -1, falls back to the other
// choice.
void PsfTab::storeControls() {
    core::PlotControls& plots = m_session.workspace().plots;
    plots.psfShading =
        m_showAs->checkedId() == 1 ? core::PsfShading::GreyScale : core::PsfShading::FalseColor;
    plots.psfNormalize = m_normalize->checkedId() == 1 ? core::PsfNormalize::Unity
                                                       : core::PsfNormalize::UnaberratedPsf;
    plots.psfWhiteBack = m_backColor->currentIndex() == 0;
    plots.psfSolid = m_plot->currentIndex() == 0;
    // With a PSF, both pages go stale, so the page shown reflects the new options now and the
    // other when it is shown.
    if (m_psf) {  // the options show at once on what is already computed
        m_mapStale = m_surfaceStale = true;
        drawShownPage();
    }
}

void PsfTab::clearPlots() {
    // Dropping the PSF first means no later zoom, resize or page switch redraws the old result
    // onto the cleared canvases.
    m_psf.reset();
    for (platform::Canvas* c : {PicturePsfMap, PicturePsfLegend, PicturePsfSurface}) {
        c->setBackColor(Qt::white);
        c->clear();
    }
}

void PsfTab::tabSelected() {
    // A real change fires currentIndexChanged and so storeControls; setting an index that is
    // already 1 emits nothing.
    m_backColor->setCurrentIndex(1);
    m_plot->setCurrentIndex(1);
}

void PsfTab::setBusy(bool busy) {
    CmdUpdatePsfMap->setEnabled(!busy);
    CmdUpdatePsfSurface->setEnabled(!busy);
}

}  // namespace dirov::optics::ui
