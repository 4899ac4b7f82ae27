/*
 * Runs the ideal-map overlay: a modal tool window that holds the point size, density, colour and
 * power, and a window that shows the overlaid picture. Opening the tools loads the controls from
 * the stored settings. The tool window's button runs OverlayIdeal through the session's plot
 * command; on success the chosen settings are stored, the tool window hides, a fresh copy of the
 * main window's picture is shown and the aperture, obstruction and contour points are drawn over
 * it. The window is then sized to the picture within the screen, and the save menu writes the
 * drawn picture as a bitmap.
 */
#include "optics/ui/overlay_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/workspace.h"
#include "optics/plot_geometry.h"
#include "platform/canvas.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/picture_file.h"
#include "platform/picture_view.h"
#include "platform/plot_support.h"
#include "session/session.h"

namespace dirov::optics::ui {

using platform::OptionGroup;
using platform::SavePictureAsBitmap;
using platform::ToQColor;
using session::RunPlotCommand;

namespace {
// Range of the density slider; the "80" and "300" labels beside it repeat these bounds as text.
constexpr int kMinDensity = 80;
constexpr int kMaxDensity = 300;
}  // namespace

OverlayToolsWindow::OverlayToolsWindow(platform::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("FrmOverlayTools"));
    setWindowTitle(QStringLiteral("Overlay Tools Selection"));
    setModal(true);

    auto* size = new QGroupBox(QStringLiteral("Points Size"), this);
    auto* sizeLayout = new QHBoxLayout(size);
    m_size = new QButtonGroup(size);
    // The radio buttons take ids 1 to 5, the point size itself, so showSettings and chosen can map
    // between size and button by id.
    for (int k = 1; k <= 5; ++k) {
        auto* option = new QRadioButton(QStringLiteral(" %1").arg(k), size);
        option->setObjectName(QStringLiteral("OptSize%1").arg(k));
        m_size->addButton(option, k);
        sizeLayout->addWidget(option);
    }

    auto* density = new QGroupBox(QStringLiteral("Points Density"), this);
    auto* densityLayout = new QHBoxLayout(density);
    SliderDensity = new QSlider(Qt::Horizontal, density);
    SliderDensity->setObjectName(QStringLiteral("SliderDensity"));
    SliderDensity->setRange(kMinDensity, kMaxDensity);
    densityLayout->addWidget(new QLabel(QStringLiteral("80"), density));
    densityLayout->addWidget(SliderDensity, 1);
    densityLayout->addWidget(new QLabel(QStringLiteral("300"), density));

    auto* colour = new QGroupBox(QStringLiteral("Ideal Map Color"), this);
    auto* colourLayout = new QHBoxLayout(colour);
    Swatch = new QLabel(colour);
    Swatch->setObjectName(QStringLiteral("OverlaySwatch"));
    Swatch->setFixedSize(28, 20);
    // Auto-fill makes the label paint its palette's Window colour, which showSwatch sets to the
    // chosen colour.
    Swatch->setAutoFillBackground(true);
    Swatch->setFrameShape(QFrame::Box);
    auto* select = new QPushButton(QStringLiteral("Select->"), colour);
    select->setObjectName(QStringLiteral("CmdOverlayColor"));
    connect(select, &QPushButton::clicked, this, &OverlayToolsWindow::CmdSelect_Click);
    colourLayout->addWidget(select);
    colourLayout->addWidget(Swatch);
    colourLayout->addStretch();

    // Fills m_power with the two options, "No Power" checked at first; chosen reads id 1 as power
    // added.
    QGroupBox* power = OptionGroup(QStringLiteral(" Power [Defocus]"),
                                   {QStringLiteral("No Power"), QStringLiteral("Add Power")}, 0,
                                   m_power, QStringLiteral("OptOverlayPower"), this);

    auto* run =
        new QPushButton(QStringLiteral("Overlay Ideal Map over the Original Interferogram"), this);
    run->setObjectName(QStringLiteral("CmdOverlayRun"));
    connect(run, &QPushButton::clicked, this, &OverlayToolsWindow::overlayRequested);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(size);
    layout->addWidget(density);
    layout->addWidget(colour);
    layout->addWidget(power);
    layout->addWidget(run);
    // The controls start from the values OverlayToolsShown derives from default settings.
    showSettings(optics::OverlayToolsShown({}));
}

void OverlayToolsWindow::showSettings(const optics::OverlaySettings& shown) {
    // A size outside 1 to 5 has no button, so the previous choice stays checked.
    if (QAbstractButton* option = m_size->button(shown.OverlayPointSize)) option->setChecked(true);
    SliderDensity->setValue(shown.OverlayDensity);
    // An unset colour is shown and kept as yellow.
    m_colour = shown.OverlayColor.value_or(core::RgbColor{255, 255, 0});
    showSwatch();
    m_power->button(shown.OverlayPower ? 1 : 0)->setChecked(true);
}

optics::OverlaySettings OverlayToolsWindow::chosen() const {
    optics::OverlaySettings s;
    // checkedId is -1 while no size button is checked, and a size of 2 is used then.
    s.OverlayPointSize = m_size->checkedId() >= 1 ? m_size->checkedId() : 2;
    s.OverlayDensity = SliderDensity->value();
    s.OverlayColor = m_colour;
    s.OverlayPower = m_power->checkedId() == 1;
    return s;
}

void OverlayToolsWindow::CmdSelect_Click() {
    const std::optional<QColor> picked =
        m_dialogs.chooseColor(ToQColor(m_colour), QStringLiteral("Ideal Map Color"));
    // A cancelled colour dialog leaves the colour and swatch unchanged.
    if (!picked) return;
    m_colour = {picked->red(), picked->green(), picked->blue()};
    showSwatch();
}

void OverlayToolsWindow::showSwatch() {
    QPalette palette = Swatch->palette();
    palette.setColor(QPalette::Window, ToQColor(m_colour));
    Swatch->setPalette(palette);
}

OverlayWindow::OverlayWindow(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                             std::function<QImage()> picture, QWidget* parent)
    : QMainWindow(parent),
      m_session(session),
      m_dialogs(dialogs),
      m_progress(progress),
      m_picture(std::move(picture)) {
    setObjectName(QStringLiteral("FrmOverlayIdeal"));
    setWindowTitle(QStringLiteral("Overlay Ideal Interferogram"));
    setWindowFlag(Qt::Window);
    picResult = new platform::PictureView(this);
    picResult->setObjectName(QStringLiteral("picResult"));
    picResult->clearPicture();
    setCentralWidget(picResult);
    QAction* exit = menuBar()->addAction(QStringLiteral("Exit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("mnuOverlayExit"));
    QAction* save =
        menuBar()->addAction(QStringLiteral("Save Image "), this, &OverlayWindow::mnuSave_Click);
    save->setObjectName(QStringLiteral("mnuOverlaySave"));
    QAction* tools =
        menuBar()->addAction(QStringLiteral("Overlay Tools"), this, &OverlayWindow::showTools);
    tools->setObjectName(QStringLiteral("mnuOverlayTools"));
    // Parented to the main window, so it opens even while this window is hidden.
    m_tools = new OverlayToolsWindow(dialogs, parent);
    // The tool window's run button starts runOverlay.
    connect(m_tools, &OverlayToolsWindow::overlayRequested, this, &OverlayWindow::runOverlay);
}

void OverlayWindow::showTools() {
    // Opening the tool window settles the stored density and colour on what it shows.
    const optics::OverlaySettings shown = optics::OverlayToolsShown(m_settings);
    // Only density and colour are copied back; the stored point size and power change only when a
    // run succeeds.
    m_settings.OverlayDensity = shown.OverlayDensity;
    m_settings.OverlayColor = shown.OverlayColor;
    m_tools->showSettings(shown);
    m_tools->show();
    m_tools->raise();
}

void OverlayWindow::runOverlay() {
    // The choice is read before the run, so a failed run can drop it without touching m_settings.
    const optics::OverlaySettings chosen = m_tools->chosen();
    optics::OverlayResult result;
    const bool ran = RunPlotCommand(m_session, m_dialogs, [&] {
        core::RequireCurrentCoefficients(m_session.workspace());
        result = optics::OverlayIdeal(m_session.workspace(), chosen, m_progress);
    });
    // A failed run leaves the settings, the tool window and this window as they were.
    if (!ran) return;
    // Stored only after a successful run, so the next showTools starts from these values.
    m_settings = chosen;
    m_tools->hide();
    // Every run starts from a fresh copy of the main window's picture: overlays never pile up.
    const QImage picture = m_picture ? m_picture() : QImage();
    if (picture.isNull()) {
        picResult->clearPicture();
    } else {
        // The fresh picture must be in place before drawResult draws onto its canvas.
        picResult->showPicture(picture.convertToFormat(QImage::Format_RGB32));
    }
    drawResult(result);
    fitWindow();
    show();
    raise();
}

void OverlayWindow::drawResult(const optics::OverlayResult& result) {
    platform::Canvas* canvas = picResult->canvas();
    // Any earlier scale is dropped before the workspace's image coordinates are drawn.
    canvas->resetScale();
    const QColor colour = ToQColor(result.colour);
    const core::Workspace& ws = m_session.workspace();
    canvas->setDrawWidth(1);
    canvas->circle(ws.ApertureCircle.CenterX, ws.ApertureCircle.CenterY, ws.ApertureCircle.Radius,
                   colour);
    // The obstruction circle is drawn only when its radius is positive.
    if (ws.ObstructionCircle.Radius > 0)
        canvas->circle(ws.ObstructionCircle.CenterX, ws.ObstructionCircle.CenterY,
                       ws.ObstructionCircle.Radius, colour);
    // Both circles use a 1-pixel pen; the contour points use the result's pen width.
    canvas->setDrawWidth(result.penWidth);
    for (const optics::OverlayContour& contour : result.contours)
        for (const core::ImagePoint& p : contour.points) canvas->point(p.x, p.y, colour);
    canvas->refresh();
}

void OverlayWindow::fitWindow() {
    // Wrapped around the picture where the screen has room, 700 pixels wide at the least.
    const QRect screen =
        (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const platform::Canvas* canvas = picResult->canvas();
    // Room for the view's frame on both sides plus 4 pixels, and the menu bar's height on top of
    // that.
    const QSize chrome(picResult->frameWidth() * 2 + 4,
                       picResult->frameWidth() * 2 + menuBar()->sizeHint().height() + 4);
    const QSize wanted = QSize(canvas->pictureWidth(), canvas->pictureHeight()) + chrome;
    const QSize room(screen.width() - 40, screen.height() - 80);
    // For example, a 640 x 480 picture with a 1-pixel frame and a 22-pixel menu bar wants 646 x
    // 508, is widened to 700 x 508, and fits a 1920 x 1080 area whose room is 1880 x 1000.
    resize(wanted.expandedTo(QSize(700, 240)).boundedTo(room));
}

void OverlayWindow::mnuSave_Click() {
    platform::FileDialogOptions options =
        platform::BitmapSaveOptions(QStringLiteral("Save Screen as Bitmap"));
    options.defaultExtension = QStringLiteral("BMP");
    // Saves the canvas picture with the overlay drawn on it, with BMP as the default extension.
    SavePictureAsBitmap(m_dialogs, picResult->canvas()->picture(), options);
}

}  // namespace dirov::optics::ui
