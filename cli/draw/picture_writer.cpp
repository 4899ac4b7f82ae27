#include "cli/draw/picture_writer.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <cstdio>
#include <memory>

#include "core/error.h"
#include "core/progress.h"
#include "optics/ui/mtf_tab.h"
#include "optics/ui/psf_tab.h"
#include "optics/ui/synthetic_tab.h"
#include "optics/ui/wavefront_tab.h"
#include "platform/canvas.h"
#include "platform/printer.h"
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
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "dirovazider-cli: %s\n", qPrintable(message));
}

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    qInstallMessageHandler(quietQtNotes);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "dirovazider-cli";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

template <class T>
T* child(const QWidget& parent, const QString& name) {
    T* w = parent.findChild<T*>(name);
    if (!w) throw Error("drawing: the control " + name.toStdString() + " is missing");
    return w;
}

void check(const platform::ScriptedDialogs& dialogs) {
    if (!dialogs.messages().empty()) throw Error(dialogs.messages().back().text.toStdString());
}

void resize(platform::Canvas& canvas, const PlotRequest& r) {
    if (r.width > 0) canvas.resizePicture(r.width, r.height);
}

void checkOption(const QWidget& tab, const QString& name) {
    child<QRadioButton>(tab, name)->setChecked(true);
}

QImage wavefrontPicture(const PlotRequest& r, session::Session& session,
                        platform::ScriptedDialogs& dialogs, core::Progress& progress) {
    const core::PlotControls controls = session.workspace().plots;
    optics::ui::WavefrontTab tab(session, dialogs, progress);
    const int grid = r.grid ? r.grid : 64;
    checkOption(tab, QStringLiteral("OptWavefrontGrid%1").arg(grid == 32 ? 0 : grid == 64 ? 1 : 2));
    child<QScrollBar>(tab, QStringLiteral("HScroll1"))->setValue(r.rotation[0]);
    child<QScrollBar>(tab, QStringLiteral("HScroll2"))->setValue(r.rotation[1]);
    child<QScrollBar>(tab, QStringLiteral("HScroll3"))->setValue(r.rotation[2]);
    child<QSlider>(tab, QStringLiteral("SliderRelief"))->setValue(controls.wavefrontRelief);
    child<QComboBox>(tab, QStringLiteral("Combo1"))->setCurrentIndex(r.whiteBack ? 0 : 1);
    platform::Canvas* canvas =
        r.kind == PlotKind::WavefrontSurface ? tab.surfaceCanvas() : tab.mapCanvas();
    resize(*canvas, r);
    tab.Command9_Click();
    check(dialogs);
    if (r.kind != PlotKind::Profiles) return canvas->picture();
    // The two profiles as the map page lays them out: along x under, along y beside.
    const QImage x = child<platform::Canvas>(tab, QStringLiteral("Picture5"))->picture();
    const QImage y = child<platform::Canvas>(tab, QStringLiteral("Picture6"))->picture();
    QImage both(x.width() + y.width(), std::max(x.height(), y.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(0, 0, y);
    p.drawImage(y.width(), 0, x);
    return both;
}

QImage psfPicture(const PlotRequest& r, session::Session& session,
                  platform::ScriptedDialogs& dialogs, core::Progress& progress) {
    const core::PlotControls controls = session.workspace().plots;
    optics::ui::PsfTab tab(session, dialogs, progress);
    const int grid = r.grid ? r.grid : 64;
    checkOption(tab, QStringLiteral("OptPsfGrid%1").arg(grid == 32 ? 0 : grid == 64 ? 1 : 2));
    checkOption(tab, QStringLiteral("OptPsfShowAs%1")
                         .arg(controls.psfShading == core::PsfShading::GreyScale ? 1 : 0));
    checkOption(tab, QStringLiteral("OptPsfNormalize%1")
                         .arg(controls.psfNormalize == core::PsfNormalize::Unity ? 1 : 0));
    const bool surface = r.kind == PlotKind::PsfSurface;
    tab.pages()->setCurrentIndex(surface ? optics::ui::PsfTab::SurfacePage
                                         : optics::ui::PsfTab::MapPage);
    if (surface)
        child<QComboBox>(tab, QStringLiteral("CmbPsfBackcolor"))
            ->setCurrentIndex(controls.psfWhiteBack ? 0 : 1);
    platform::Canvas* canvas = surface ? tab.surfaceCanvas() : tab.mapCanvas();
    resize(*canvas, r);
    tab.UpdatePsf_Click();
    check(dialogs);
    return canvas->picture();
}

QImage mtfPicture(const PlotRequest& r, session::Session& session,
                  platform::ScriptedDialogs& dialogs, core::Progress& progress) {
    optics::ui::MtfTab tab(session, dialogs, progress);
    if (r.grid) session.workspace().GridSize = r.grid;
    child<QLineEdit>(tab, QStringLiteral("Text4"))
        ->setText(QString::fromStdString(r.fNumber ? core::formatRoundTrip(*r.fNumber) : "0"));
    resize(*tab.plotCanvas(), r);
    tab.Command11_Click();
    check(dialogs);
    return tab.plotCanvas()->picture();
}

QImage syntheticPicture(const PlotRequest& r, session::Session& session,
                        platform::ScriptedDialogs& dialogs, core::Progress& progress) {
    const core::SyntheticOptions wanted = session.workspace().plots.synthetic;
    optics::ui::SyntheticTab tab(session, dialogs, progress);
    for (int g = 0; g < core::kRemoveGroupCount; ++g)
        child<QCheckBox>(tab, QStringLiteral("ChkArtRemove%1").arg(g))
            ->setChecked(wanted.remove[static_cast<std::size_t>(g)]);
    const int grid = r.grid ? r.grid : 128;
    checkOption(tab, QStringLiteral("OptArtGrid%1").arg(grid == 64 ? 0 : grid == 128 ? 1 : 2));
    checkOption(tab, QStringLiteral("OptDisplayAs%1").arg(wanted.nullTest ? 0 : 1));
    const core::RgbColor c = wanted.drawingColor;
    dialogs.chooseColorAnswer(QColor(c.r, c.g, c.b));
    tab.CmdColor_Click();
    const bool ideal = r.kind == PlotKind::Ideal;
    platform::Canvas* canvas = ideal ? tab.idealCanvas() : tab.syntheticCanvas();
    resize(*canvas, r);
    ideal ? tab.CmdIdeal_Click() : tab.CmdArt_Click();
    check(dialogs);
    return canvas->picture();
}

QImage reportPicture(session::Session& session, platform::ScriptedDialogs& dialogs) {
    report::ui::ReportWindow window(session, dialogs);
    window.show();  // laid out as the window shows it (offscreen: nothing appears)
    window.MnuUpdate_Click();
    check(dialogs);
    return platform::CaptureClientArea(window);
}

void writeSvg(const QString& path, const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(path.toStdString() + ": cannot be written");
    const QString w = QString::number(picture.width()), h = QString::number(picture.height());
    const QString text = QStringLiteral(
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" "
                             "height=\"%2\" viewBox=\"0 0 %1 %2\">\n<image width=\"%1\" "
                             "height=\"%2\" xlink:href=\"data:image/png;base64,")
                             .arg(w, h);
    f.write(text.toUtf8());
    f.write(png.toBase64());
    f.write("\"/>\n</svg>\n");
    if (!f.flush()) throw Error(path.toStdString() + ": cannot be written");
}

}  // namespace

QImage DrawPicture(const PlotRequest& r, core::Workspace& ws) {
    ensureApplication();
    session::Session session(ws);
    platform::ScriptedDialogs dialogs;
    core::NullProgress progress;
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
            return reportPicture(session, dialogs);
    }
    throw Error("drawing: unknown plot");
}

void WritePicture(const PlotRequest& r, core::Workspace& ws) {
    const QImage picture = DrawPicture(r, ws);
    const QString path = QString::fromStdString(r.out);
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    if (suffix == QLatin1String("png")) {
        if (!picture.save(path, "PNG")) throw Error(r.out + ": cannot be written");
    } else if (suffix == QLatin1String("svg")) {
        writeSvg(path, picture);
    } else if (suffix == QLatin1String("pdf")) {
        platform::Printer printer;
        printer.printToPdf(path);
        printer.printPictureFitted(picture);
        if (!printer.endDoc()) throw Error(r.out + ": cannot be written");
    } else {
        throw Error(r.out + ": pictures are written as .png, .svg or .pdf");
    }
}

void InstallPictureWriter() { SetPictureWriter(&WritePicture); }

}  // namespace dirov::cli::draw
