/*
 * Builds a tab that shows the session's latest analysis results as read-only labels and a bar
 * chart, and keeps both in step with the session. The constructor lays out three group boxes and a
 * chart frame, fills them once, then connects refresh to resultsChanged and refreshAnalysisMode to
 * analysisModeChanged. refresh copies the workspace's already formatted texts into the labels and
 * redraws the chart, while refreshAnalysisMode only enables or disables the best-fit conic row.
 * Both label arrays are indexed by a FigureRow cast to an index, so the captions built here line
 * up only while the enumerator at position r of kFigureRows has the value r.
 */
#include "core/ui/aberration_tab.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/axis_scale.h"
#include "platform/canvas.h"
#include "platform/plot_frame.h"
#include "session/session.h"

namespace dirov::core::ui {

namespace {

// A sunken read-out box on the base palette colour; the text can be selected and copied but not
// edited, and plain-text format keeps a result string from being read as rich text.
QLabel* ValueLabel(QWidget* parent, int minWidth) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(minWidth);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setBackgroundRole(QPalette::Base);
    l->setAutoFillBackground(true);
    return l;
}

// Bold is set by copying the label's own font, so the caption keeps its family and size.
QLabel* Caption(const char* text, QWidget* parent, bool bold = false) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Starting size handed to the canvas; the plot frame then ties its height to its width.
constexpr int kChartWidth = 270;
constexpr int kChartHeight = 230;

}  // namespace

// m_chart is built in the initializer list, so it already exists when the first refresh draws into
// it at the end of this constructor.
AberrationTab::AberrationTab(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session), m_chart(new platform::Canvas(this)) {
    setObjectName(QStringLiteral("TabAberration"));
    QGroupBox* figures = buildFigures();
    QGroupBox* counts = buildCounts();
    QGroupBox* conic = buildConic();

    m_chart->setObjectName(QStringLiteral("PicBarChart"));
    m_chart->resizePicture(kChartWidth, kChartHeight);

    auto* chart = new platform::PlotFrame(m_chart, this);
    // The frame asks for its picture through this callback, and drawChart rebuilds the whole
    // picture from the workspace each time.
    chart->setRedraw([this] {
        drawChart();
        return true;
    });
    chart->setHeightFollowsWidth(true);
    auto* right = new QVBoxLayout;
    right->addWidget(chart);
    right->addWidget(conic);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(figures);
    left->addWidget(counts);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    // Stretch factors 3 and 2 give the figures column three fifths of any spare width.
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    // Filled once before the signals are connected, so the tab is current as soon as it is shown.
    refresh();
    refreshAnalysisMode();
    connect(&m_session, &Session::resultsChanged, this, &AberrationTab::refresh);
    connect(&m_session, &Session::analysisModeChanged, this, &AberrationTab::refreshAnalysisMode);
}

// The figures in waves and nanometres, one row each.
QGroupBox* AberrationTab::buildFigures() {
    auto* figures = new QGroupBox(this);
    auto* grid = new QGridLayout(figures);
    grid->setVerticalSpacing(4);
    grid->addWidget(Caption("Waves", figures, true), 0, 1);
    grid->addWidget(Caption("NanoMeters", figures, true), 0, 2);
    // Caption r goes on grid row r + 1, because row 0 holds the Waves and NanoMeters headings.
    const char* rows[8] = {" PEAK to VALLEY",
                           " RMS",
                           " STREHL   RATIO",
                           " TILT",
                           " DEFOCUS",
                           " ASTIGMATISM  (low-order) ",
                           " COMA              (low-order)",
                           " SPHERICAL     (low-order)"};
    for (int r = 0; r < 8; ++r) {
        grid->addWidget(Caption(rows[r], figures, true), r + 1, 0);
        m_waves[static_cast<std::size_t>(r)] = ValueLabel(figures, 190);
        grid->addWidget(m_waves[static_cast<std::size_t>(r)], r + 1, 1);
        // The Strehl index of m_nanometers is left null from the array's value-initialisation, and
        // refresh and nanometersText both test for that null.
        if (core::kFigureRows[static_cast<std::size_t>(r)] == core::FigureRow::Strehl)
            continue;  // a ratio has no nanometre value
        m_nanometers[static_cast<std::size_t>(r)] = ValueLabel(figures, 100);
        grid->addWidget(m_nanometers[static_cast<std::size_t>(r)], r + 1, 2);
    }
    // Only the waves column grows when the box is widened.
    grid->setColumnStretch(1, 1);
    return figures;
}

// The fringe and point counts and the quality of the fit.
QGroupBox* AberrationTab::buildCounts() {
    auto* counts = new QGroupBox(this);
    auto* countGrid = new QGridLayout(counts);
    m_fringes = ValueLabel(counts, 70);
    m_points = ValueLabel(counts, 70);
    m_rmsFit = ValueLabel(counts, 70);
    countGrid->addWidget(Caption("Number of fringes", counts), 0, 0);
    countGrid->addWidget(m_fringes, 0, 1);
    countGrid->addWidget(Caption(" Total  Points on Fringes", counts), 1, 0);
    countGrid->addWidget(m_points, 1, 1);
    countGrid->addWidget(Caption(" Rms Fit Error (quality of Fit)", counts), 2, 0);
    countGrid->addWidget(m_rmsFit, 2, 1);
    return counts;
}

// The best-fit conic and the legend of conic ranges (aspheric analysis).
QGroupBox* AberrationTab::buildConic() {
    auto* conic = new QGroupBox(this);
    auto* conicGrid = new QGridLayout(conic);
    m_bestFitCaption = Caption("Best Fit Conic Constant", conic, true);
    m_bestFit = ValueLabel(conic, 110);
    m_bestFit->setObjectName(QStringLiteral("LblBestFitConic"));
    conicGrid->addWidget(m_bestFitCaption, 0, 0);
    conicGrid->addWidget(m_bestFit, 0, 1);
    m_conicLegend = new QWidget(conic);
    m_conicLegend->setObjectName(QStringLiteral("ConicLegend"));
    auto* legend = new QVBoxLayout(m_conicLegend);
    legend->setContentsMargins(0, 4, 0, 0);
    legend->setSpacing(0);
    // Each legend line uses a fixed-width font, so the K conditions and the names form aligned
    // columns.
    for (const char* line :
         {"K > 0        oblate ellipsoid", "K = 0        sphere", "-1 < K < 0   prolate ellipsoid",
          "K = -1       parabola", "K < -1       hyperbola"}) {
        auto* l = Caption(line, m_conicLegend);
        l->setFont(QFont(QStringLiteral("Monospace"), l->font().pointSize()));
        legend->addWidget(l);
    }
    // The legend spans both columns under the best-fit row.
    conicGrid->addWidget(m_conicLegend, 1, 0, 1, 2);
    return conic;
}

QString AberrationTab::wavesText(core::FigureRow row) const {
    // at() throws std::out_of_range for an index outside 0..7; every index in range has a waves
    // label.
    return m_waves.at(static_cast<std::size_t>(row))->text();
}
QString AberrationTab::nanometersText(core::FigureRow row) const {
    const QLabel* label = m_nanometers.at(static_cast<std::size_t>(row));
    // For the Strehl row there is no label, so this returns an empty string.
    return label ? label->text() : QString();
}

void AberrationTab::refresh() {
    // The workspace already holds every figure as text, so refresh only copies strings and formats
    // nothing itself.
    const core::ResultTexts& shown = m_session.workspace().shown;
    for (core::FigureRow row : core::kFigureRows) {
        const auto r = static_cast<std::size_t>(row);
        m_waves[r]->setText(QString::fromStdString(shown.waves[row]));
        if (m_nanometers[r])
            m_nanometers[r]->setText(QString::fromStdString(shown.nanometers[row]));
    }
    m_fringes->setText(QString::fromStdString(shown.numberOfFringes));
    m_points->setText(QString::fromStdString(shown.totalPoints));
    m_rmsFit->setText(QString::fromStdString(shown.rmsFitError));
    // Also written by refreshAnalysisMode; in standard mode the text is still set but shown
    // greyed.
    m_bestFit->setText(QString::fromStdString(shown.bestFitConic));
    drawChart();
}

void AberrationTab::refreshAnalysisMode() {
    const core::Workspace& ws = m_session.workspace();
    const bool aspheric = ws.analysisMode == core::AnalysisMode::Aspheric;
    // The caption and value are enabled only in aspheric analysis.
    m_bestFitCaption->setEnabled(aspheric);
    m_bestFit->setEnabled(aspheric);
    m_bestFit->setText(QString::fromStdString(ws.shown.bestFitConic));
}

// P-to-V and RMS in waves on the left axis, scaled to the larger of them; the Strehl ratio on
// its own 0..1 axis at the right, in its own colour, so neither is clipped.
void AberrationTab::drawChart() {
    const core::Workspace& ws = m_session.workspace();
    platform::Canvas& c = *m_chart;
    // An empty P-to-V text is taken to mean there are no results: the axis is then scaled for 1.0,
    // and only the frame, ticks and bar names are drawn.
    const bool shown = !ws.shown.waves[core::FigureRow::PeakToValley].empty();
    const core::AxisScale waves =
        core::NiceAxis(shown ? std::max(ws.PeakToValley, ws.RmsError) : 1.0);
    c.setBackColor(palette().color(QPalette::Base));
    // The frame runs 0..1 up; the waves axis maps its top to 1.
    c.setScale(0, 1.25, 4, -0.22);
    c.clear();
    c.setDrawWidth(1);
    const QColor axis(90, 90, 90);
    const QColor grid(215, 215, 215);
    // Red, blue and green for P-to-V, RMS and Strehl; the right-hand axis reuses the Strehl green
    // so it reads as that bar's scale.
    const QColor colors[3] = {QColor(200, 40, 40), QColor(40, 90, 200), QColor(40, 150, 60)};
    c.setFontPointSize(8);
    c.setBold(false);
    // The plotting area runs from x 0.5 to 3.5, and the two vertical axes stand on these lines.
    constexpr double left = 0.5, right = 3.5;
    // lround stops a quotient such as 4.9999 from truncating to one tick too few; with top 0.5 and
    // step 0.1, ticks is 5, and the lines at y 0, 0.2 … 1.0 are labelled 0.0 to 0.5.
    const int ticks = static_cast<int>(std::lround(waves.top / waves.step));
    for (int k = 0; k <= ticks; ++k) {
        const double y = static_cast<double>(k) / ticks;
        // The k == 0 line is the base of the bars, drawn in the axis colour; the others are light
        // grid lines.
        c.line(left, y, right, y, k == 0 ? axis : grid);
        const QString tick =
            QString::fromStdString(core::formatFixed(k * waves.step, waves.decimals, ws.locale));
        c.setForeColor(axis);
        // The label is right-aligned 0.05 left of the axis and shifted by half a text height so it
        // sits level with its line.
        c.drawText(left - 0.05 - c.textWidth(tick), y + c.textHeight() / 2, tick);
    }
    // The Strehl axis has fixed ticks at 0, 0.25, 0.5, 0.75 and 1, labelled with two decimals.
    for (int k = 0; k <= 4; ++k) {
        const double y = k * 0.25;
        c.line(right, y, right + 0.06, y, colors[2]);
        const QString tick = QString::fromStdString(core::formatFixed(y, 2, ws.locale));
        c.setForeColor(colors[2]);
        c.drawText(right + 0.1, y + c.textHeight() / 2, tick);
    }
    c.line(left, 0, left, 1.0, axis);
    c.line(right, 0, right, 1.0, colors[2]);
    c.setForeColor(axis);
    c.drawText(left - 0.05 - c.textWidth(QStringLiteral("waves")), 1.2, QStringLiteral("waves"));
    c.setForeColor(colors[2]);
    c.drawText(right + 0.1 - c.textWidth(QStringLiteral("ratio")) / 2, 1.2,
               QStringLiteral("ratio"));
    const double values[3] = {ws.PeakToValley, ws.RmsError, ws.StrehlRatio};
    // Each bar is divided by the top of its own axis: P-to-V and RMS by the waves top, Strehl by
    // 1.0.
    const double tops[3] = {waves.top, waves.top, 1.0};
    const char* names[3] = {"P-to-V", "RMS", "Strehl Ratio"};
    for (int b = 0; b < 3; ++b) {
        // The bars start at x 0.7, 1.65 and 2.6 and are each 0.7 wide, ending at 3.3, inside the
        // 0.5 to 3.5 frame.
        const double x0 = 0.7 + b * 0.95;
        const double x1 = x0 + 0.7;
        c.setForeColor(Qt::black);
        const QString name = QString::fromUtf8(names[b]);
        c.drawText((x0 + x1) / 2 - c.textWidth(name) / 2, -0.05, name);
        // Names are drawn before this test, so they appear even with no results.
        if (!shown) continue;
        // clamp keeps every bar inside the frame; a Strehl ratio of 0.82 gives a height of 0.82,
        // and a negative value gives no bar.
        const double h = std::clamp(values[b] / tops[b], 0.0, 1.0);
        c.box(x0, 0, x1, h, colors[b], true);
        const QString value = QString::fromStdString(core::formatFixed(values[b], 3, ws.locale));
        c.setBold(true);
        // The value is printed bold with three decimals just above its bar, then bold is switched
        // off for the next name.
        c.drawText((x0 + x1) / 2 - c.textWidth(value) / 2, h + c.textHeight() + 0.01, value);
        c.setBold(false);
    }
    // Nothing drawn above shows until the canvas is refreshed here.
    c.refresh();
}

}  // namespace dirov::core::ui
