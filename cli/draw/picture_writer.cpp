/*
 * Draws plots without a window by driving the program's own tab widgets. It makes sure an
 * application object exists, on the offscreen platform when no platform is set, and wraps the
 * workspace in a Session with scripted dialogs. It then sets each tab's controls by object name,
 * clicks the tab's draw command and takes the canvas picture along with its recorded painter
 * steps. DrawPicture returns a raster, while WritePicture picks PNG, SVG or PDF from the file
 * suffix and replays the steps for vector pages. Any message left in the scripted dialogs after
 * drawing becomes an Error. InstallPictureWriter registers WritePicture.
 */
#include "cli/draw/picture_writer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSvgGenerator>
#include <QTabWidget>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/error.h"
#include "core/progress.h"
#include "optics/ui/mtf_tab.h"
#include "optics/ui/psf_tab.h"
#include "optics/ui/synthetic_tab.h"
#include "optics/ui/wavefront_tab.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "platform/window_capture.h"
#include "report/ui/report_window.h"
#include "session/session.h"

namespace dirov::cli::draw {

namespace {

// Drawing needs an application object; without a display Qt's offscreen platform serves.
// Qt's notes about the headless platform (no runtime folder, no window manager) are not the
// user's business on a command line; its errors still go to standard error.
void quietQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Warnings, info and debug messages are dropped. Only critical and fatal ones are printed.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "dirovazider-cli: %s\n", qPrintable(message));
}

void ensureApplication() {
    // Only the first call creates the application. Later calls, or a program that already made
    // one, return here.
    if (QCoreApplication::instance()) return;
    qInstallMessageHandler(quietQtNotes);
    // A platform the user chose through QT_QPA_PLATFORM is kept. Offscreen is set only when none
    // is given.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QApplication keeps argc and argv by reference for its whole life.
    // The static app is then reused on every later call.
    static int argc = 1;
    static char name[] = "dirovazider-cli";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// Controls are found by object name. A missing control is an Error rather than a null pointer used
// later.
template <class T>
T* child(const QWidget& parent, const QString& name) {
    T* w = parent.findChild<T*>(name);
    if (!w) throw Error("drawing: the control " + name.toStdString() + " is missing");
    return w;
}

// Drawing counts as failed when the dialogs collected any message. The last message's text becomes
// the error.
void check(const platform::ScriptedDialogs& dialogs) {
    if (!dialogs.messages().empty()) throw Error(dialogs.messages().back().text.toStdString());
}

// A plot as the window drew it: its picture, and the same drawing as painter steps for pages
// that keep vectors.
struct Drawing {
    QImage picture;
    std::function<void(QPainter&)> paint;
};

// The init-captures copy the recorded steps and the size into the painter function. It therefore
// still works after the tab that owned the canvas has been destroyed, which happens as soon as
// each picture function returns.
Drawing drawingOf(const platform::Canvas& canvas) {
    return {canvas.picture(), [steps = canvas.recorded(), size = canvas.picture().size()](
                                  QPainter& p) { platform::Canvas::Replay(p, steps, size); }};
}

// Sized as asked, and recording what the tab draws next.
void prepare(platform::Canvas& canvas, const PlotRequest& r) {
    // With no width requested, the canvas keeps the size the tab gave it.
    if (r.width > 0) canvas.resizePicture(r.width, r.height);
    // Recording must be on before the draw command, or the painter replay for vector pages would
    // be empty.
    canvas.setRecording(true);
}

void checkOption(const QWidget& tab, const QString& name) {
    child<QRadioButton>(tab, name)->setChecked(true);
}

Drawing wavefrontPicture(const PlotRequest& r, session::Session& session,
                         platform::ScriptedDialogs& dialogs, core::Progress& progress) {
    const core::PlotControls controls = session.workspace().plots;
    optics::ui::WavefrontTab tab(session, dialogs, progress);
    // The grid defaults to 64 and picks an option index: 32 gives 0, 64 gives 1, and any other
    // size gives 2. For example, 128 checks OptWavefrontGrid2.
    const int grid = r.grid ? r.grid : 64;
    checkOption(tab, QStringLiteral("OptWavefrontGrid%1").arg(grid == 32 ? 0 : grid == 64 ? 1 : 2));
    child<QScrollBar>(tab, QStringLiteral("HScroll1"))->setValue(r.rotation[0]);
    child<QScrollBar>(tab, QStringLiteral("HScroll2"))->setValue(r.rotation[1]);
    child<QScrollBar>(tab, QStringLiteral("HScroll3"))->setValue(r.rotation[2]);
    child<QSlider>(tab, QStringLiteral("SliderRelief"))->setValue(controls.wavefrontRelief);
    // Index 0 of the combo gives a white background and index 1 the other background.
    child<QComboBox>(tab, QStringLiteral("Combo1"))->setCurrentIndex(r.whiteBack ? 0 : 1);
    platform::Canvas* canvas =
        r.kind == PlotKind::WavefrontSurface ? tab.surfaceCanvas() : tab.mapCanvas();
    // The tab draws only the page shown.
    tab.pages()->setCurrentIndex(r.kind == PlotKind::WavefrontSurface ? 0 : 1);
    auto* xProfile = child<platform::Canvas>(tab, QStringLiteral("Picture5"));
    auto* yProfile = child<platform::Canvas>(tab, QStringLiteral("Picture6"));
    // Profiles turn on recording on both profile canvases without resizing them, so a requested
    // width and height are not used.
    if (r.kind == PlotKind::Profiles) {
        xProfile->setRecording(true);
        yProfile->setRecording(true);
    } else {
        prepare(*canvas, r);
    }
    tab.Command9_Click();
    check(dialogs);
    if (r.kind != PlotKind::Profiles) return drawingOf(*canvas);
    // The two profiles side by side: along y, then along x.
    const Drawing x = drawingOf(*xProfile), y = drawingOf(*yProfile);
    const int yWidth = y.picture.width();
    Drawing both;
    // Replays y at the origin and then x shifted right by y's width, on a white field the size of
    // both. For example, y 300 wide and x 400 wide give a 700-wide drawing with x starting at 300.
    // save and restore keep the shift from outlasting x.
    both.paint = [x = x.paint, y = y.paint, yWidth,
                  size = QSize(x.picture.width() + yWidth,
                               std::max(x.picture.height(), y.picture.height()))](QPainter& p) {
        p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        y(p);
        p.save();
        p.translate(yWidth, 0);
        x(p);
        p.restore();
    };
    // The raster is built in the same layout as the painter steps, so the PNG and the vector pages
    // match.
    both.picture = QImage(x.picture.width() + yWidth,
                          std::max(x.picture.height(), y.picture.height()), QImage::Format_RGB32);
    QPainter p(&both.picture);
    p.fillRect(both.picture.rect(), Qt::white);
    p.drawImage(0, 0, y.picture);
    p.drawImage(yWidth, 0, x.picture);
    return both;
}

Drawing psfPicture(const PlotRequest& r, session::Session& session,
                   platform::ScriptedDialogs& dialogs, core::Progress& progress) {
    const core::PlotControls controls = session.workspace().plots;
    optics::ui::PsfTab tab(session, dialogs, progress);
    // Uses the same grid-to-index mapping as the wavefront tab, with a default of 64.
    const int grid = r.grid ? r.grid : 64;
    checkOption(tab, QStringLiteral("OptPsfGrid%1").arg(grid == 32 ? 0 : grid == 64 ? 1 : 2));
    // GreyScale shading picks option 1 and any other shading picks 0. Likewise, Unity
    // normalisation picks option 1.
    checkOption(tab, QStringLiteral("OptPsfShowAs%1")
                         .arg(controls.psfShading == core::PsfShading::GreyScale ? 1 : 0));
    checkOption(tab, QStringLiteral("OptPsfNormalize%1")
                         .arg(controls.psfNormalize == core::PsfNormalize::Unity ? 1 : 0));
    const bool surface = r.kind == PlotKind::PsfSurface;
    tab.pages()->setCurrentIndex(surface ? optics::ui::PsfTab::SurfacePage
                                         : optics::ui::PsfTab::MapPage);
    // The background colour combo is set only for the surface page.
    if (surface)
        child<QComboBox>(tab, QStringLiteral("CmbPsfBackcolor"))
            ->setCurrentIndex(controls.psfWhiteBack ? 0 : 1);
    platform::Canvas* canvas = surface ? tab.surfaceCanvas() : tab.mapCanvas();
    prepare(*canvas, r);
    tab.UpdatePsf_Click();
    check(dialogs);
    return drawingOf(*canvas);
}

Drawing mtfPicture(const PlotRequest& r, session::Session& session,
                   platform::ScriptedDialogs& dialogs, core::Progress& progress) {
    optics::ui::MtfTab tab(session, dialogs, progress);
    // The MTF grid goes into the workspace's GridSize, not into a tab option, and only when a grid
    // was asked for.
    if (r.grid) session.workspace().GridSize = r.grid;
    // Without a requested f-number the field gets "0".
    child<QLineEdit>(tab, QStringLiteral("Text4"))
        ->setText(QString::fromStdString(r.fNumber ? core::formatRoundTrip(*r.fNumber) : "0"));
    prepare(*tab.plotCanvas(), r);
    tab.Command11_Click();
    check(dialogs);
    return drawingOf(*tab.plotCanvas());
}

Drawing syntheticPicture(const PlotRequest& r, session::Session& session,
                         platform::ScriptedDialogs& dialogs, core::Progress& progress) {
    const core::SyntheticOptions wanted = session.workspace().plots.synthetic;
    optics::ui::SyntheticTab tab(session, dialogs, progress);
    // Each REMOVE group checkbox follows the workspace's synthetic settings.
    for (int g = 0; g < core::kRemoveGroupCount; ++g)
        child<QCheckBox>(tab, QStringLiteral("ChkArtRemove%1").arg(g))
            ->setChecked(wanted.remove[static_cast<std::size_t>(g)]);
    // The synthetic grid defaults to 128: 64 gives 0, 128 gives 1, and any other size gives 2.
    const int grid = r.grid ? r.grid : 128;
    checkOption(tab, QStringLiteral("OptArtGrid%1").arg(grid == 64 ? 0 : grid == 128 ? 1 : 2));
    checkOption(tab, QStringLiteral("OptDisplayAs%1").arg(wanted.nullTest ? 0 : 1));
    const core::RgbColor c = wanted.drawingColor;
    // The answer is queued before the click, so the colour dialog that CmdColor opens returns the
    // workspace's drawing colour.
    dialogs.chooseColorAnswer(QColor(c.r, c.g, c.b));
    tab.CmdColor_Click();
    const bool ideal = r.kind == PlotKind::Ideal;
    platform::Canvas* canvas = ideal ? tab.idealCanvas() : tab.syntheticCanvas();
    prepare(*canvas, r);
    ideal ? tab.CmdIdeal_Click() : tab.CmdArt_Click();
    check(dialogs);
    return drawingOf(*canvas);
}

// Draws the report window and hands it to `use` while it lives.
void drawReport(session::Session& session, platform::ScriptedDialogs& dialogs,
                const std::function<void(QWidget&)>& use) {
    // Every canvas in the report records, so that rendering the window onto a vector page can
    // replay its plots.
    report::ui::ReportWindow window(session, dialogs);
    for (platform::Canvas* canvas : window.findChildren<platform::Canvas*>())
        canvas->setRecording(true);
    window.show();  // laid out as the window shows it (offscreen: nothing appears)
    // The report is filled here, and a failure surfaces through check before `use` runs.
    window.MnuUpdate_Click();
    check(dialogs);
    // `use` runs while the window still exists, since capture and render both read from the live
    // widgets.
    use(window);
}

Drawing drawPlot(const PlotRequest& r, session::Session& session,
                 platform::ScriptedDialogs& dialogs, core::Progress& progress) {
    // A report is not a single plot. Callers handle it through drawReport, so reaching drawPlot
    // with it throws.
    switch (r.kind) {
        case PlotKind::WavefrontMap:
        case PlotKind::WavefrontSurface:
        case PlotKind::Profiles:
            return wavefrontPicture(r, session, dialogs, progress);
        case PlotKind::PsfMap:
        case PlotKind::PsfSurface:
            return psfPicture(r, session, dialogs, progress);
        case PlotKind::Mtf:
            return mtfPicture(r, session, dialogs, progress);
        case PlotKind::Synthetic:
        case PlotKind::Ideal:
            return syntheticPicture(r, session, dialogs, progress);
        case PlotKind::Report:
            break;
    }
    throw Error("drawing: unknown plot");
}

// Vector pages: one page the drawing's size, at the picture's resolution, so that text keeps
// the size and place it has on the picture.
void writeVector(const QString& path, bool svg, QSize size,
                 const std::function<void(QPainter&)>& paint) {
    // The resolution is the logical DPI of a 1×1 image, so pages use the same DPI as the raster
    // pictures.
    const int dpi = QImage(1, 1, QImage::Format_RGB32).logicalDpiY();
    const std::string name = path.toStdString();
    QPainter p;
    if (svg) {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(dpi);
        generator.setTitle(QFileInfo(path).completeBaseName());
        if (!p.begin(&generator)) throw Error(name + ": cannot be written");
        paint(p);
        if (!p.end()) throw Error(name + ": cannot be written");
    } else {
        QPdfWriter writer(path);
        writer.setResolution(dpi);
        // Pixels are turned into points at the picture's DPI. For example, 720×480 at 96 dpi gives
        // a 540×360 pt page.
        writer.setPageSize(QPageSize(QSizeF(size) * 72.0 / dpi, QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        // Zero margins let the drawing fill the exact-size page.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QFileInfo(path).completeBaseName());
        if (!p.begin(&writer)) throw Error(name + ": cannot be written");
        paint(p);
        if (!p.end()) throw Error(name + ": cannot be written");
    }
    // Neither device reports a file it could not open until the painter has ended.
    if (!QFileInfo(path).isFile()) throw Error(name + ": cannot be written");
}

}  // namespace

// The report is captured from the window's client area. Every other kind returns its tab canvas
// picture.
QImage DrawPicture(const PlotRequest& r, core::Workspace& ws) {
    ensureApplication();
    session::Session session(ws);
    platform::ScriptedDialogs dialogs;
    core::NullProgress progress;
    if (r.kind != PlotKind::Report) return drawPlot(r, session, dialogs, progress).picture;
    QImage picture;
    drawReport(session, dialogs,
               [&](QWidget& window) { picture = platform::CaptureClientArea(window); });
    return picture;
}

void WritePicture(const PlotRequest& r, core::Workspace& ws) {
    const QString path = QString::fromStdString(r.out);
    // The text after the last dot is lowercased, so "plot.PNG" counts as PNG. A path with no dot
    // compares its whole name.
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    const bool png = suffix == QLatin1String("png"), svg = suffix == QLatin1String("svg");
    if (!png && !svg && suffix != QLatin1String("pdf"))
        throw Error(r.out + ": pictures are written as .png, .svg or .pdf");
    if (png) {
        // PNG goes through DrawPicture, which builds its own application and session.
        if (!DrawPicture(r, ws).save(path, "PNG")) throw Error(r.out + ": cannot be written");
        return;
    }
    ensureApplication();
    session::Session session(ws);
    platform::ScriptedDialogs dialogs;
    core::NullProgress progress;
    if (r.kind == PlotKind::Report) {
        // The window itself rendered onto the page: its captions as text, its plots replayed.
        drawReport(session, dialogs, [&](QWidget& window) {
            // Rendering the window draws its captions as text and replays its recording canvases,
            // instead of pasting a bitmap.
            writeVector(path, svg, window.size(), [&](QPainter& p) { window.render(&p); });
        });
        return;
    }
    const Drawing drawing = drawPlot(r, session, dialogs, progress);
    // The page takes the picture's size, and the recorded steps are drawn onto it.
    writeVector(path, svg, drawing.picture.size(), drawing.paint);
}

// Registers WritePicture through SetPictureWriter.
void InstallPictureWriter() { SetPictureWriter(&WritePicture); }

}  // namespace dirov::cli::draw
