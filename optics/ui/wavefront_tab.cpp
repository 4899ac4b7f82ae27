/*
 * Builds the wavefront tab's two pages and the Grid option group, and draws both pages from the
 * workspace's shared wavefront grid. The surface page holds a rotatable 3D surface, and the map
 * page holds a colour map with a legend and two profiles picked by sliders. Either UPDATE button
 * samples the grid at the chosen size through RunPlotCommand, then draws the legend and the plots.
 * Drawing is lazy: DrawWavefrontPlots drops the cached map image and marks the surface stale,
 * drawShownPage draws only the page on show, and the other page waits for the tab's currentChanged
 * signal. A workspace reset clears every canvas and label, and the session's busy signal disables
 * both buttons.
 */
#include "optics/ui/wavefront_tab.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/progress.h"
#include "core/workspace.h"
#include "platform/canvas.h"
#include "platform/plot_drawing.h"
#include "platform/plot_frame.h"
#include "platform/plot_support.h"
#include "session/session.h"

namespace dirov::optics::ui {

using platform::DrawWavefrontLegend;
using platform::DrawWavefrontSurface;
using platform::NewPlotCanvas;
using platform::OptionGroup;
using platform::ToQRgb;
using session::RunPlotCommand;

namespace {
// selectedGridSize indexes this table with the checked Grid button id, so id 0 samples 32, id 1
// samples 64 and id 2 samples 128 points per side.
constexpr int kGridSizes[] = {32, 64, 128};
constexpr int kMapSide = 360;  // the map's first (smallest) size

// The value is in degrees from -90 to 90, as drawSurface passes it to ViewAngles::fromDegrees; an
// arrow click moves 5 and a page click moves 10.
QScrollBar* RotationBar(const char* name, int start, QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromUtf8(name));
    bar->setRange(-90, 90);
    bar->setSingleStep(5);
    bar->setPageStep(10);
    bar->setValue(start);
    return bar;
}
}  // namespace

WavefrontTab::WavefrontTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                           QWidget* parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs), m_progress(progress) {
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("WavefrontPages"));
    m_pages->addTab(buildSurfacePage(), QStringLiteral("   Surface"));
    m_pages->addTab(buildMapPage(), QStringLiteral("Map"));
    // Switching pages draws whichever page DrawWavefrontPlots left waiting.
    connect(m_pages, &QTabWidget::currentChanged, this, &WavefrontTab::drawShownPage);
    QGroupBox* grid =
        OptionGroup(QStringLiteral("Grid"),
                    {QStringLiteral("32x32"), QStringLiteral("64x64"), QStringLiteral("128x128")},
                    1, m_grid, QStringLiteral("OptWavefrontGrid"), this);
    connect(m_grid, &QButtonGroup::idClicked, this, &WavefrontTab::gridOptionChanged);
    auto* side = new QVBoxLayout;
    side->addWidget(grid);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(side);
    // This call must come after both pages are built, because it sets Slider1 and Slider2. The
    // sliders still have QSlider's default maximum of 99 and value 0, so both land on N/2, for
    // example 32 for N=64. With no map image yet, its redraw returns at once.
    gridOptionChanged();
    connect(&m_session, &Session::workspaceReset, this, &WavefrontTab::clearPlots);
    connect(&m_session, &Session::busyChanged, this, &WavefrontTab::setBusy);
}

QWidget* WavefrontTab::buildSurfacePage() {
    auto* page = new QWidget;
    PictureWF = NewPlotCanvas("PictureWF", 540, 450, page);
    HScroll1 = RotationBar("HScroll1", -40, page);
    HScroll2 = RotationBar("HScroll2", -20, page);
    HScroll3 = RotationBar("HScroll3", 0, page);
    // Any rotation goes through DrawWavefrontPlots, so it also drops the cached map image.
    for (QScrollBar* bar : {HScroll1, HScroll2, HScroll3})
        connect(bar, &QScrollBar::valueChanged, this, &WavefrontTab::DrawWavefrontPlots);
    SliderRelief = new QSlider(Qt::Horizontal, page);
    SliderRelief->setObjectName(QStringLiteral("SliderRelief"));
    SliderRelief->setRange(1, 10);
    SliderRelief->setPageStep(5);
    SliderRelief->setTickPosition(QSlider::TicksBelow);
    // The slider starts from the stored relief, so the surface and the report start from the same
    // value.
    SliderRelief->setValue(m_session.workspace().plots.wavefrontRelief);
    Combo1 = new QComboBox(page);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("White"), QStringLiteral("Black")});
    // The surface follows relief and back colour at once, drawn from the stored grid.
    connect(SliderRelief, &QSlider::valueChanged, this, [this](int relief) {
        m_session.workspace().plots.wavefrontRelief = relief;  // the report draws with it too
        DrawWavefrontPlots();
    });
    // drawSurface passes index 0 ("White") as true, so the item order matters.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &WavefrontTab::DrawWavefrontPlots);
    Command9 = new QPushButton(QStringLiteral("UPDATE"), page);
    Command9->setObjectName(QStringLiteral("Command9"));
    connect(Command9, &QPushButton::clicked, this, &WavefrontTab::Command9_Click);

    auto* controls = new QVBoxLayout;
    for (auto [caption, widget] : {std::pair<const char*, QWidget*>{"X-rotation", HScroll1},
                                   {"Z-rotation", HScroll2},
                                   {"Y-rotation", HScroll3},
                                   {"Relief", SliderRelief},
                                   {"Backcolor", Combo1}}) {
        controls->addWidget(new QLabel(QString::fromUtf8(caption), page));
        controls->addWidget(widget);
    }
    controls->addSpacing(12);
    controls->addWidget(Command9);
    controls->addStretch();
    auto* controlColumn = new QWidget(page);
    controlColumn->setLayout(controls);
    controlColumn->setFixedWidth(190);
    auto* layout = new QHBoxLayout(page);
    auto* frame = new platform::PlotFrame(PictureWF, page);
    // The frame's redraw hook returns false when there is no grid to draw. Otherwise it marks the
    // surface stale, and drawShownPage redraws it at the new size only while the surface page is
    // shown.
    frame->setRedraw([this] {
        if (!hasGrid()) return false;
        m_surfaceStale = true;
        drawShownPage();
        return true;
    });
    layout->addWidget(frame, 1);
    layout->addWidget(controlColumn);
    return page;
}

QWidget* WavefrontTab::buildMapPage() {
    auto* page = new QWidget;
    PictureWFmap = NewPlotCanvas("PictureWFmap", kMapSide, kMapSide, page);
    // Picture4 is the legend's colour bar, which drawLegend fills.
    Picture4 = NewPlotCanvas("Picture4", 24, 300, page);
    Picture5 = NewPlotCanvas("Picture5", kMapSide, 110, page);
    Picture6 = NewPlotCanvas("Picture6", 110, kMapSide, page);
    Slider1 = new QSlider(Qt::Horizontal, page);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider2 = new QSlider(Qt::Vertical, page);
    Slider2->setObjectName(QStringLiteral("Slider2"));
    Slider2->setInvertedAppearance(true);  // row 0 at the top, as on the map
    for (QSlider* s : {Slider1, Slider2}) {
        s->setPageStep(5);
        connect(s, &QSlider::valueChanged, this, &WavefrontTab::drawMarkersAndProfiles);
    }
    Command9A = new QPushButton(QStringLiteral("UPDATE"), page);
    Command9A->setObjectName(QStringLiteral("Command9A"));
    connect(Command9A, &QPushButton::clicked, this, &WavefrontTab::Command9_Click);

    auto* legend = new QGridLayout;
    legend->addWidget(new QLabel(QStringLiteral("PEAK"), page), 0, 0, 1, 2);
    legend->addWidget(Picture4, 2, 0, 3, 1);
    legend->addWidget(new QLabel(QStringLiteral("VALLEY"), page), 6, 0, 1, 2);
    // PEAK is in row 0 and VALLEY in row 6, and the colour bar spans rows 2 to 4 in column 0.
    // Labels 0 and 3 span both columns in rows 1 and 5. Labels 1 and 2 sit in column 1 beside the
    // bar, in rows 2 and 4.
    const int rows[] = {1, 2, 4, 5};
    for (int k = 0; k < 4; ++k) {
        m_legendLabels[static_cast<std::size_t>(k)] = new QLabel(page);
        m_legendLabels[static_cast<std::size_t>(k)]->setObjectName(
            QStringLiteral("LegendLabel%1").arg(k));
        legend->addWidget(m_legendLabels[static_cast<std::size_t>(k)], rows[k],
                          k == 0 || k == 3 ? 0 : 1, 1, k == 0 || k == 3 ? 2 : 1);
    }
    // The map with its sliders and profiles grows as one group; the legend keeps its size.
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("WavefrontMapGroup"));
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(PictureWFmap, 0, 0);
    grid->addWidget(Slider2, 0, 1);
    grid->addWidget(Picture6, 0, 2);
    grid->addWidget(Slider1, 1, 0);
    grid->addWidget(Picture5, 2, 0);
    grid->addWidget(Command9A, 2, 2, Qt::AlignBottom);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(legend);
    layout->setAlignment(legend, Qt::AlignTop);
    // The frame hands the group's spare room to growMap, which resizes the map and both profiles
    // together.
    layout->addWidget(new platform::PlotFrame(
                          group, [this](QSize spare) { return growMap(spare); }, page),
                      1);
    return page;
}

// checkedId is -1 when no button is checked; it is clamped to 0, so that case reads 32.
int WavefrontTab::selectedGridSize() const { return kGridSizes[std::max(0, m_grid->checkedId())]; }
// This reads the workspace value, which the Relief slider's handler writes on every change, not
// the slider itself.
int WavefrontTab::relief() const { return m_session.workspace().plots.wavefrontRelief; }

QString WavefrontTab::legendLabel(int k) const {
    return m_legendLabels[static_cast<std::size_t>(k)]->text();
}

bool WavefrontTab::hasGrid() const {
    const core::WavefrontGrid& g = m_session.workspace().grid;
    // A reset or never-sampled workspace fails this check, and every drawing path returns early on
    // it.
    return g.GridSize > 0 && !g.GridX.empty();
}

void WavefrontTab::Command9_Click() {
    // N is read before the command runs, and the same size is stored both in the computed grid and
    // in ws.GridSize.
    const int N = selectedGridSize();
    core::Workspace& ws = m_session.workspace();
    const bool ran = RunPlotCommand(m_session, m_dialogs, [&] {
        core::RequireCurrentCoefficients(ws);
        ws.grid = core::ComputeWavefrontGrid(ws, N, m_progress);
        ws.GridSize = N;
    });
    // When RunPlotCommand returns false, the earlier legend and plots are left untouched.
    if (!ran) return;
    drawLegend();
    DrawWavefrontPlots();
}

void WavefrontTab::drawLegend() {
    DrawWavefrontLegend(*Picture4);
    const auto labels =
        optics::WavefrontLegendLabels(m_session.workspace().grid, m_session.workspace().locale);
    for (std::size_t k = 0; k < 4; ++k)
        m_legendLabels[k]->setText(QString::fromStdString(labels[k]));
}

// Only the page shown is drawn; the other is drawn when it is next shown, so that a rotation
// or a map update does not pay for a picture nobody sees.
void WavefrontTab::DrawWavefrontPlots() {
    if (!hasGrid()) return;
    // A null image makes the next map draw recolour every cell from the grid.
    m_mapCells = QImage();
    m_surfaceStale = true;
    drawShownPage();
}

void WavefrontTab::drawShownPage() {
    if (!hasGrid()) return;
    // Index 0 is the surface page, because the constructor adds it first.
    if (m_pages->currentIndex() == 0) {
        if (m_surfaceStale) drawSurface();
        m_surfaceStale = false;
        return;
    }
    // A cached image means the map already shows the current grid and markers, so a page switch
    // costs nothing.
    if (!m_mapCells.isNull()) return;
    const core::WavefrontGrid& g = m_session.workspace().grid;
    const int N = g.GridSize;
    // The image holds one pixel per grid node, so there are N+1 per side, for example 65x65 for
    // N=64. Row i is the scanline and column j is the pixel within it.
    m_mapCells = QImage(N + 1, N + 1, QImage::Format_RGB32);
    for (int i = 0; i <= N; ++i) {
        auto* line = reinterpret_cast<QRgb*>(m_mapCells.scanLine(i));
        for (int j = 0; j <= N; ++j) line[j] = ToQRgb(optics::WavefrontMapColor(g, i, j));
    }
    drawMarkersAndProfiles();
}

void WavefrontTab::drawSurface() {
    const optics::ViewAngles view =
        optics::ViewAngles::fromDegrees(HScroll1->value(), HScroll2->value(), HScroll3->value());
    DrawWavefrontSurface(*PictureWF, m_session.workspace().grid, view, SliderRelief->value(),
                         Combo1->currentIndex() == 0);
}

void WavefrontTab::drawMarkersAndProfiles() {
    if (m_mapCells.isNull() || !hasGrid()) return;
    const core::WavefrontGrid& g = m_session.workspace().grid;
    const int N = selectedGridSize();
    const int cells = m_mapCells.width();
    // One canvas unit per image pixel makes a marker at j fall on grid column j.
    PictureWFmap->setScale(0, 0, cells, cells);
    PictureWFmap->clear();
    PictureWFmap->drawCells(m_mapCells, 0, 0, cells, cells);
    // Slider1 picks column j, drawn as the vertical marker, and Slider2 picks row i, drawn as the
    // horizontal marker. Both are clamped below WavefrontGrid::kSide.
    const int j = std::min(Slider1->value(), core::WavefrontGrid::kSide - 1);
    const int i = std::min(Slider2->value(), core::WavefrontGrid::kSide - 1);
    PictureWFmap->line(j, 0, j, cells, Qt::black);
    PictureWFmap->line(0, i, cells, i, Qt::black);
    PictureWFmap->refresh();

    Picture5->clear();
    Picture6->clear();
    // The profiles need a real value range for their scales. With no extremes, or with peak equal
    // to valley, both stay blank.
    if (g.hasExtremes && g.GridPeak > g.GridValley) {
        const QColor blue(0, 0, 255);
        // Picture6 puts the wavefront value on its horizontal axis and the grid index down its
        // vertical one. Picture5 uses the reverse, so each profile lines up with the map's side it
        // sits against.
        Picture6->setScale(g.GridPeak, 0, g.GridValley, N);
        Picture5->setScale(0, g.GridPeak, N, g.GridValley);
        for (int k = 0; k <= g.GridSize; ++k) {
            const bool inY = g.inPupil(k, j);
            // Each node is a filled bar one index wide, running from its value to the valley. A
            // node outside the pupil gets a white bar from peak to valley, which blanks the whole
            // span.
            Picture6->box(inY ? g.W(k, j) : g.GridPeak, k, g.GridValley, k + 1,
                          inY ? blue : Qt::white, true);
            const bool inX = g.inPupil(i, k);
            Picture5->box(k, inX ? g.W(i, k) : g.GridPeak, k + 1, g.GridValley,
                          inX ? blue : Qt::white, true);
        }
    }
    Picture5->refresh();
    Picture6->refresh();
}

// The square map grows; each profile grows along the map's side and keeps its depth.
QSize WavefrontTab::growMap(QSize spare) {
    // The side is the current width plus the smaller spare dimension, and never less than
    // kMapSide. For example, a 360 map with 200x120 spare becomes 480, both profiles become 480
    // long, and the call returns 120x120.
    const int side =
        std::max(kMapSide, PictureWFmap->pictureWidth() + std::min(spare.width(), spare.height()));
    if (PictureWFmap->pictureWidth() != side) {
        PictureWFmap->resizePicture(side, side);
        Picture5->resizePicture(side, Picture5->pictureHeight());
        Picture6->resizePicture(Picture6->pictureWidth(), side);
        // The markers and profiles are redrawn so they fill the resized canvases.
        drawMarkersAndProfiles();
    }
    return {side - kMapSide, side - kMapSide};
}

void WavefrontTab::gridOptionChanged() {
    // The profiles keep their place on the pupil when the grid changes; they start through its
    // centre, where a profile says the most.
    const int N = selectedGridSize();
    for (QSlider* s : {Slider1, Slider2}) {
        const int old = s->maximum();
        // The value is rescaled in proportion to the new maximum. For example, 20 of 64 becomes 40
        // of 128. A zero maximum or a zero value falls back to the centre, N/2.
        const int value = old > 0 && s->value() > 0 ? s->value() * N / old : N / 2;
        // The blocker stops the valueChanged signals while the range changes, so there is one
        // redraw after the loop instead of one per slider.
        const QSignalBlocker quiet(s);
        s->setMaximum(N);
        s->setValue(value);
    }
    drawMarkersAndProfiles();
}

void WavefrontTab::clearPlots() {
    m_mapCells = QImage();
    // After a reset there is nothing to draw until the next UPDATE, so neither page is left
    // waiting.
    m_surfaceStale = false;
    for (platform::Canvas* c : {PictureWF, PictureWFmap, Picture4, Picture5, Picture6}) {
        c->setBackColor(Qt::white);
        c->clear();
    }
    for (QLabel* l : m_legendLabels) l->clear();
}

// If the box showed "Black", this change emits currentIndexChanged, which redraws the surface.
void WavefrontTab::tabSelected() { Combo1->setCurrentIndex(0); }

// Both UPDATE buttons run the same command, so both are disabled while the session is busy.
void WavefrontTab::setBusy(bool busy) {
    Command9->setEnabled(!busy);
    Command9A->setEnabled(!busy);
}

}  // namespace dirov::optics::ui
