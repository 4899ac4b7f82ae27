/*
 * Builds the report window from a menu bar, a column of caption and value labels, and six plot
 * canvases, then fills it from the session's workspace. The constructor lays out the page and
 * records every value label in m_fields under its caption. MnuUpdate_Click writes the text fields
 * first. It then either shows a notice and clears the plots, or calls drawPlots through
 * RunCommand. drawPlots samples one wavefront grid and derives the legend, wavefront surface, PSF
 * and MTF from it, then draws the synthetic interferogram separately. Printing captures the client
 * area, saving captures the whole window, and the session's workspaceReset signal triggers an
 * update.
 */
#include "report/ui/report_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#include "core/progress.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"
#include "optics/interferogram.h"
#include "optics/mtf.h"
#include "optics/plot_geometry.h"
#include "optics/psf.h"
#include "platform/canvas.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/plot_drawing.h"
#include "platform/plot_support.h"
#include "platform/printer.h"
#include "platform/window_capture.h"
#include "report/report_figures.h"
#include "session/session.h"

namespace dirov::report::ui {

using platform::DrawMtfCurves;
using platform::DrawPsfMap;
using platform::DrawPsfSurface;
using platform::DrawWavefrontSurface;
using platform::NewPlotCanvas;
using platform::PsfStyleOf;
using platform::PsfSurfaceStyle;
using platform::ToImage;

namespace {

// Width of the legend's colour bar. The legend canvas is made 62 pixels wider than this (14 + 62 =
// 76), and the same value goes to DrawWavefrontLegendWithValues so the bar drawn matches the
// canvas.
constexpr int kLegendBarWidth = 14;

// fromStdString reads the workspace's bytes as UTF-8 before they reach a label.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Qt::Window makes this a top-level window with its own frame even though the parent still owns it
// and deletes it.
ReportWindow::ReportWindow(session::Session& session, platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("FrmPrintGraphic"));
    setWindowTitle(QStringLiteral("DirovAzider  Report"));
    // Prints go through a print dialog over this window unless setPrinterSource replaces the
    // source, as ReportCommands does.
    m_printerSource = platform::PrintDialogSource(this);

    // The menu bar goes to the vertical layout through setMenuBar, so it spans the top above the
    // notice and the columns.
    QMenuBar* bar = buildMenuBar();
    auto* page = new QHBoxLayout;
    page->addLayout(buildFigureColumn());
    buildPlotColumns(page);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("LabelNotice"));
    // Passing this installs the layout on the window, which then owns every child layout added
    // below.
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(m_notice);
    layout->addLayout(page);
    // A page of the previous image's figures is cleared as soon as another image is loaded.
    connect(&m_session, &session::Session::workspaceReset, this, &ReportWindow::MnuUpdate_Click);
    // Wide enough that the left column's figures are not cut off, low enough for 768 lines.
    resize(1300, 680);
}

QMenuBar* ReportWindow::buildMenuBar() {
    auto* bar = new QMenuBar(this);
    // With a null menu the action goes straight onto the bar as a top-level item; the object name
    // lets tests find each action.
    auto addAction = [&](QMenu* menu, const QString& text, const char* name, auto slot) {
        QAction* a = menu ? menu->addAction(text) : bar->addAction(text);
        a->setObjectName(QString::fromUtf8(name));
        connect(a, &QAction::triggered, this, slot);
    };
    // QWidget::close hides the window without deleting it, because WA_DeleteOnClose is not set
    // here, so a later FullReport_Click can show the same window again.
    addAction(nullptr, tr("&Exit"), "MnuExit", &QWidget::close);
    addAction(nullptr, tr("&Update"), "MnuUpdate", &ReportWindow::MnuUpdate_Click);
    addAction(nullptr, tr("&Save as Bitmap"), "MnuSaveBitmap", &ReportWindow::SaveBitmap_Click);
    QMenu* print = bar->addMenu(tr("&Print"));
    addAction(print, tr("Print to Fit Part of the Printable Area"), "MnuPrintPart",
              &ReportWindow::PrintPart_Click);
    addAction(print, tr("Print to Fit the Full Printable  Area"), "MnuPrintFull",
              &ReportWindow::PrintFull_Click);
    return bar;
}

// The left column: the figures, then the notes.
QGridLayout* ReportWindow::buildFigureColumn() {
    // Captions sit in column 0 and values in column 1; the title, the headings and the notes span
    // both columns.
    auto* figures = new QGridLayout;
    auto* title = new QLabel(QStringLiteral("ANALYSIS  REPORT"), this);
    title->setFrameShape(QFrame::Box);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    int row = 0;
    figures->addWidget(title, row++, 0, 1, 2);
    // MnuUpdate_Click and field() look the value labels up by these exact strings, spaces
    // included, so a caption changed here must be changed there too.
    for (const char* caption :
         {"File Name", "Input  WL [nm]", "Output WL [nm]", "Waves per Fringe"})
        addField(figures, row++, QString::fromUtf8(caption));
    auto* heading = new QLabel(QStringLiteral("ABERRATIONS magnitude "), this);
    heading->setFont(bold);
    figures->addWidget(heading, row++, 0, 1, 2);
    for (const char* caption :
         {"Peak to Valley", "RMS", "STREHL ratio", "Tilt", "Defocus", "Astigmatism  (low-order)",
          "Coma            (low-order)", "Spherical Ab.(low-order)", "Surface Diam", "Curv.Radius",
          "Target Conic Constant [K]", "Best Conic Constant Fit"})
        addField(figures, row++, QString::fromUtf8(caption));
    // Each note gets a bold heading row and a wrapped value row of at least 300 pixels, so long
    // notes wrap instead of widening the column.
    for (const char* caption : {"DATE", "OPERATOR", "INSTRUMENT", "OPTIC DESCRIPTION", "NOTES"}) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setFont(bold);
        figures->addWidget(label, row++, 0, 1, 2);
        auto* value = new QLabel(this);
        value->setWordWrap(true);
        value->setMinimumWidth(300);
        figures->addWidget(value, row++, 0, 1, 2);
        // Registered like addField's labels, so that field("NOTES") and MnuUpdate_Click find them.
        m_fields[QString::fromUtf8(caption)] = value;
    }
    // A stretch on the row after the last one keeps all rows packed at the top.
    figures->setRowStretch(row, 1);
    return figures;
}

// The middle column (synthetic interferogram, MTF) and the right one (wavefront, PSF).
void ReportWindow::buildPlotColumns(QHBoxLayout* page) {
    // Each canvas gets a caption label above it, both centred horizontally.
    auto titled = [this](const QString& caption, platform::Canvas* canvas) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, this), 0, Qt::AlignHCenter);
        box->addWidget(canvas, 0, Qt::AlignHCenter);
        return box;
    };
    // Canvas sizes are in pixels; drawPlots stretches the interferogram to whatever size this
    // canvas reports.
    Picture7 = NewPlotCanvas("Picture7", 300, 300, this);
    Picture4 = NewPlotCanvas("Picture4", 330, 220, this);
    Picture2 = NewPlotCanvas("Picture2", 280, 280, this);
    Picture3 = NewPlotCanvas("Picture3", 220, 210, this);
    Picture5 = NewPlotCanvas("Picture5", 220, 210, this);
    Picture6 = NewPlotCanvas("Picture6", kLegendBarWidth + 62, 250, this);
    auto* middle = new QVBoxLayout;
    middle->addLayout(titled(QStringLiteral("Synthetic Interferogram"), Picture7));
    middle->addLayout(titled(QStringLiteral("M.T.F."), Picture4));
    middle->addStretch();
    auto* right = new QVBoxLayout;
    auto* wavefront = new QHBoxLayout;
    auto* legend = new QVBoxLayout;
    // The "P" and "V" labels mark the two ends of the legend bar.
    legend->addWidget(new QLabel(QStringLiteral("P"), this), 0, Qt::AlignHCenter);
    legend->addWidget(Picture6, 0, Qt::AlignHCenter);
    legend->addWidget(new QLabel(QStringLiteral("V"), this), 0, Qt::AlignHCenter);
    legend->addStretch();
    wavefront->addLayout(legend);
    wavefront->addLayout(titled(QStringLiteral("Wave Front"), Picture2));
    right->addLayout(wavefront);
    // The two PSF pictures side by side, so the page fits a 1366 x 768 screen.
    auto* psf = new QHBoxLayout;
    psf->addLayout(titled(QStringLiteral("  PSF  Map"), Picture3));
    psf->addLayout(titled(QStringLiteral("PSF Surface"), Picture5));
    right->addLayout(psf);
    right->addStretch();
    // These are added after the figure column that the constructor added first, giving the order
    // left, middle, right.
    page->addLayout(middle);
    page->addLayout(right);
}

ReportWindow::~ReportWindow() = default;

// A caption that is already in m_fields is overwritten by the newer label.
QLabel* ReportWindow::addField(QGridLayout* grid, int row, const QString& caption) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    auto* value = new QLabel(this);
    grid->addWidget(value, row, 1);
    m_fields[caption] = value;
    return value;
}

// find is used rather than operator[], so asking about an unknown caption returns an empty string
// and adds no entry.
QString ReportWindow::field(const QString& caption) const {
    const auto it = m_fields.find(caption);
    return it == m_fields.end() ? QString() : it->second->text();
}

QString ReportWindow::notice() const { return m_notice->text(); }

// The text fields are written before any plotting, so they hold the current figures even when no
// analysis exists yet or a plot fails.
void ReportWindow::MnuUpdate_Click() {
    const core::Workspace& ws = m_session.workspace();
    // operator[] yields a null label for a caption that buildFigureColumn did not register, so
    // every caption passed here must be one of those.
    auto set = [this](const char* caption, const QString& text) {
        m_fields[QString::fromUtf8(caption)]->setText(text);
    };
    set("File Name", Q(ws.ImageTitle));
    set("Input  WL [nm]", Q(ws.inputWavelengthText));
    set("Output WL [nm]", Q(ws.outputWavelengthText));
    set("Waves per Fringe", Q(ws.wavesPerFringeText));
    const char* notes[] = {"DATE", "OPERATOR", "INSTRUMENT", "OPTIC DESCRIPTION", "NOTES"};
    // userData is read in the same order as the note captions: index 0 is DATE and index 4 is
    // NOTES.
    for (std::size_t k = 0; k < 5; ++k) set(notes[k], Q(ws.userData[k]));

    // The figures carry one string per FigureRow, an optional aspheric part, and the analysed flag
    // that decides below whether plots are drawn.
    const report::ReportFigures figures = report::BuildReportFigures(ws);
    using R = core::FigureRow;
    const std::pair<R, const char*> rows[] = {{R::PeakToValley, "Peak to Valley"},
                                              {R::Rms, "RMS"},
                                              {R::Strehl, "STREHL ratio"},
                                              {R::Tilt, "Tilt"},
                                              {R::Defocus, "Defocus"},
                                              {R::Astigmatism, "Astigmatism  (low-order)"},
                                              {R::Coma, "Coma            (low-order)"},
                                              {R::Spherical, "Spherical Ab.(low-order)"}};
    // Each FigureRow's string goes to the label with its caption.
    for (const auto& [row, caption] : rows) set(caption, Q(figures.rows[row]));
    // The conic fields show the current result only: empty in standard analysis.
    const AsphericFigures conic = figures.aspheric.value_or(AsphericFigures{});
    set("Surface Diam", Q(conic.surfaceDiameter));
    set("Curv.Radius", Q(conic.curvatureRadius));
    set("Target Conic Constant [K]", Q(conic.targetConic));
    set("Best Conic Constant Fit", Q(conic.bestFitConic));
    // Without coefficients the plots are cleared rather than left from an earlier image, and
    // drawPlots is never reached.
    if (!figures.analysed) {
        m_notice->setText(
            QStringLiteral("No Zernike coefficients for this image yet: press \"APPLY\" in the "
                           "main window first, then update the report."));
        clearPlots();
        return;
    }
    // The notice is emptied once figures exist, so notice() reports only the current state.
    m_notice->clear();
    // A plot that fails ends the update where it stands and says why; the plots drawn so far stay.
    platform::RunCommand(m_dialogs, [this] { drawPlots(); });
}

// resetScale drops a scale left by an earlier MTF, and refresh repaints each canvas after it is
// cleared.
void ReportWindow::clearPlots() {
    for (platform::Canvas* c : {Picture2, Picture3, Picture4, Picture5, Picture6, Picture7}) {
        c->setBackColor(Qt::white);
        c->resetScale();
        c->clear();
        c->refresh();
    }
}

void ReportWindow::drawPlots() {
    const core::Workspace& ws = m_session.workspace();
    // NullProgress is used, so no progress is shown while the grid and plots are computed.
    core::NullProgress progress;
    // All canvases are cleared first, so a failure partway leaves blank canvases after the plots
    // already drawn.
    clearPlots();

    // The wavefront surface from a fixed viewpoint, sampled afresh (the main window's shared
    // grid is left alone), with the relief of the WaveFront tab.
    const core::WavefrontGrid grid =
        core::ComputeWavefrontGrid(ws, report::ReportGridSize(ws), progress);
    // The legend's labels are derived from this grid's values, formatted in the workspace's number
    // locale.
    platform::DrawWavefrontLegendWithValues(
        *Picture6, optics::WavefrontLegendLabels(grid, ws.locale), kLegendBarWidth);
    DrawWavefrontSurface(*Picture2, grid, optics::ViewAngles::fromDegrees(-43, -20, 0),
                         ws.plots.wavefrontRelief, true);

    // The PSF map in the PSF tab's shading, and its surface on a light back.
    const optics::PsfResult psf = optics::ComputePsf(grid);
    DrawPsfMap(*Picture3, psf, ws.plots.psfShading);
    // A copy of the plot tab's style is taken, so forcing a white back here leaves the workspace
    // setting unchanged.
    PsfSurfaceStyle style = PsfStyleOf(ws.plots);
    style.whiteBack = true;
    DrawPsfSurface(*Picture5, psf, style, ws.StrehlRatio);

    // The MTF on the normalised axis: tangential red, sagittal blue, diffraction limit black.
    const optics::MtfResult mtf = optics::ComputeMtf(grid, 1.0, optics::ObstructionRatioOf(ws));
    // Worked example: with NS = 64, half is 32, so the x range runs from -2.24 to 34.24, leaving 7
    // percent margins on both sides of the 0 to 32 axis.
    const double half = mtf.NS / 2.0;
    // The y corners 1.1 and -0.15 leave room above 1 for the MODULATION title and below 0 for the
    // frequency title.
    Picture4->setScale(-0.07 * half, 1.1, 1.07 * half, -0.15);
    Picture4->clear();
    // These two lines draw the axes: x from 0 to half at y = 0, and y from 0 to 1 at x = 0.
    Picture4->line(0, 0, half, 0, Qt::black);
    Picture4->line(0, 0, 0, 1, Qt::black);
    Picture4->drawText(0.02 * half, 1.08, QStringLiteral("MODULATION  "));
    const QString frequency = QString::fromStdString(optics::MtfFrequencyTitle(1.0));
    // Subtracting the text's width right-aligns the frequency title so that it ends at x = half.
    Picture4->drawText(half - Picture4->textWidth(frequency), -0.01, frequency);
    DrawMtfCurves(*Picture4, mtf, 1);
    Picture4->refresh();

    // The synthetic interferogram on 128 x 128: the Analysis Toolbox's removals, except that
    // tilt always shows and low-order spherical follows the Synthetic tab's own box.
    optics::SyntheticOptions options = ws.plots.synthetic;
    const auto spherical = static_cast<std::size_t>(core::RemoveGroup::LowSpherical);
    // The Synthetic tab's own spherical choice is read before the next line overwrites the whole
    // remove array; reading it afterwards would return the toolbox's value instead.
    const bool removeSpherical = options.remove[spherical];
    options.remove = ws.removeGroups;
    // Tilt is always kept in the report's interferogram, whatever the toolbox removes.
    options.remove[static_cast<std::size_t>(core::RemoveGroup::Tilt)] = false;
    options.remove[spherical] = removeSpherical;
    options.ArtGridSize = 128;
    const optics::InterferogramResult art =
        optics::UpdateSyntheticInterferogram(ws, options, progress);
    // The 128 x 128 picture is stretched to the canvas's full picture size.
    Picture7->drawCells(ToImage(art.picture), 0, 0, Picture7->pictureWidth(),
                        Picture7->pictureHeight());
    Picture7->refresh();
}

// The window is captured after the confirmation and before the printer source runs, so a print
// dialog cannot appear in the picture.
void ReportWindow::print(bool fullPage) {
    if (!platform::ConfirmPrintWindow(m_dialogs)) return;
    const QImage picture = platform::CaptureClientArea(*this);
    m_lastPrinter = m_printerSource(QStringLiteral("DirovAzider  Report"));
    // A null printer returns without printing; the previous printer has already been replaced by
    // then.
    if (!m_lastPrinter) return;
    // Part of the printable area is the picture upright at the page's width.
    platform::PrintWindowPicture(*m_lastPrinter, m_dialogs, picture, fullPage);
}

void ReportWindow::PrintFull_Click() { print(true); }
void ReportWindow::PrintPart_Click() { print(false); }

void ReportWindow::SaveBitmap_Click() {
    // Saving captures the whole window, whereas printing captures only the client area, and the
    // save uses the default options.
    const QImage picture = platform::CaptureWholeWindow(*this);
    platform::SavePictureAsBitmap(m_dialogs, picture, platform::BitmapSaveOptions());
}

}  // namespace dirov::report::ui
