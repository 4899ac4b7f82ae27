/*
 * Keeps the picture in a ProcessingImages object and shows its result grid in a PictureView,
 * driven by the tool panel's signals: a slider move is coalesced through a zero-interval
 * single-shot timer into one runTool call, a tool button calls runTool at once, APPLY commits with
 * apply and Undo restores with undo. Every step that may throw goes through runCommand, which
 * returns false when the work threw. The display reads the result's bytes without copying them, so
 * detachDisplay must run before any step that may free or replace them, and showResult after it.
 * Opening, saving and transfer convert between QImage and PixelGrid through the platform adapter.
 */
#include "imaging/ui/image_processing_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <new>

#include "core/error.h"
#include "imaging/geometry.h"
#include "imaging/ui/processing_tool_panel.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/image_grid_adapter.h"
#include "platform/picture_file.h"
#include "platform/picture_view.h"

namespace dirov::imaging::ui {

namespace {

// Pipe-separated label and pattern pairs, shared by the open and the save dialog.
const char* const kFilter =
    "Graphic Files|*.bmp;*.jpg;*.jpeg;|Bitmaps (*.bmp)|*.bmp|JPEGs (*.jpg)|*.jpg;*.jpeg|";

}  // namespace

using platform::WaitCursor;

ImageProcessingWindow::ImageProcessingWindow(platform::Dialogs& dialogs, TransferHandler transfer,
                                             QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_transfer(std::move(transfer)) {
    setObjectName(QStringLiteral("frmBright"));
    setWindowTitle(QStringLiteral("Image Filtering/Processing"));
    setWindowFlag(Qt::Window);
    picResult = new platform::PictureView(this);
    picResult->setObjectName(QStringLiteral("picResult"));
    // Starts empty; a picture appears only after open, openWith or the Open menu.
    picResult->clearPicture();
    setCentralWidget(picResult);
    m_panel = new ProcessingToolPanel(this);
    connect(m_panel, &ProcessingToolPanel::sliderMoved, this,
            &ImageProcessingWindow::requestPreview);
    connect(m_panel, &ProcessingToolPanel::toolClicked, this, &ImageProcessingWindow::runTool);
    connect(m_panel, &ProcessingToolPanel::applyClicked, this,
            &ImageProcessingWindow::Command2_Click);
    connect(m_panel, &ProcessingToolPanel::undoClicked, this,
            &ImageProcessingWindow::mnuUndo_Click);
    // A slider move only notes the request; the transform runs once the queued moves are
    // read, with the latest position, so a dragged slider never builds a backlog.
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(0);
    // The timeout reads m_pendingTool when it fires, not when it was started, so the most recent
    // request's tool is the one that runs.
    connect(&m_previewTimer, &QTimer::timeout, this, [this] { runTool(m_pendingTool); });
    // Replaced by the folder of each file later opened or saved, so the next dialog starts there.
    m_folder = QCoreApplication::applicationDirPath();
    buildMenus();
}

void ImageProcessingWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open..."), this, &ImageProcessingWindow::mnuOpen_Click)
        ->setObjectName(QStringLiteral("mnuOpen"));
    file->addAction(QStringLiteral("Save &As..."), this, &ImageProcessingWindow::mnuSaveAs_Click)
        ->setObjectName(QStringLiteral("mnuSaveAs"));
    file->addSeparator();
    QAction* exitItem = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exitItem->setObjectName(QStringLiteral("mnuClose"));
    exitItem->setShortcut(QKeySequence::Close);
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Image Processing"));
    // One menu item per tool setup; the lambda captures the tool by value, so it stays valid after
    // the loop variable is gone.
    for (const ToolSetup& setup : ToolSetups()) {
        QAction* item = tools->addAction(QString::fromUtf8(setup.menuText));
        const Tool tool = setup.tool;
        connect(item, &QAction::triggered, this, [this, tool] { showTool(tool); });
        if (setup.separatorAfter) tools->addSeparator();
    }
    // Added straight to the menu bar, so it acts on a click instead of opening a submenu.
    QAction* transfer = menuBar()->addAction(QStringLiteral(" &TRANSFER IMAGE"));
    transfer->setObjectName(QStringLiteral("mnuTransfer"));
    connect(transfer, &QAction::triggered, this, &ImageProcessingWindow::mnuTransfer_Click);
}

void ImageProcessingWindow::openWith(const QImage& picture) {
    // The conversion runs inside the command, so an exception from GridFromImage is caught just
    // like one from load.
    open([&] { m_images.load(platform::GridFromImage(picture)); });
}

void ImageProcessingWindow::openWith(std::shared_ptr<const PixelGrid> picture) {
    // The lambda takes picture by reference and moves from it; open calls it before returning, so
    // the reference is still alive.
    open([&] { m_images.load(std::move(picture)); });
}

// Order matters: stopping the timer keeps a pending preview from running on the new picture, and
// detaching first lets load free the old result while the view still holds its own copy.
void ImageProcessingWindow::open(const std::function<void()>& load) {
    m_previewTimer.stop();
    detachDisplay();
    // A failed load falls back to an empty grid rather than keeping whatever the load left behind.
    if (!runCommand(load)) m_images.load(PixelGrid());
    showResult(false);
    fitWindow();
    show();
    raise();
    activateWindow();
}

QImage ImageProcessingWindow::resultPicture() const {
    return platform::ImageFromGrid(m_images.result());
}

void ImageProcessingWindow::showTool(Tool tool) {
    const bool wasShown = m_panel->isVisible();
    m_panel->setUp(tool);
    // Only the first showing places the panel, so one the user has moved stays put when another
    // tool is chosen.
    if (wasShown) return;
    // Beside the window where the screen has room, so the panel does not hide the picture.
    const QRect screen =
        (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint corner(frame.right() + 8, frame.top());
    // Example: screen right edge 1919, panel 400 wide, window right edge 1700: x = 1708 would
    // overrun, so it becomes max(left, 1519) = 1519.
    if (corner.x() + m_panel->frameGeometry().width() > screen.right())
        corner.setX(std::max(screen.left(), screen.right() - m_panel->frameGeometry().width()));
    m_panel->move(corner);
}

void ImageProcessingWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Arrows move a fifth of the visible part, a page the whole of it.
    const QSize visible = picResult->viewport()->size();
    // Example: a viewport 800 pixels wide gives a step of 160; one under 5 pixels still gets 1.
    picResult->horizontalScrollBar()->setSingleStep(std::max(1, visible.width() / 5));
    picResult->verticalScrollBar()->setSingleStep(std::max(1, visible.height() / 5));
}

void ImageProcessingWindow::requestPreview(Tool tool) {
    m_pendingTool = tool;
    // While the timer is active only the pending tool is replaced; it is not restarted.
    if (!m_previewTimer.isActive()) m_previewTimer.start();
}

void ImageProcessingWindow::runTool(Tool tool) {
    if (!m_images.hasPicture()) return;
    // The size before the run decides whether the scroll position survives the preview.
    const ImageSize before{m_images.result().width(), m_images.result().height()};
    // Detaches only when the preview may move or free the result's bytes; otherwise the view keeps
    // reading them in place.
    if (!m_images.previewKeepsResultStorage(tool)) detachDisplay();
    bool ran = false;
    runCommand([&] {
        WaitCursor wait;
        ran = m_images.preview(tool, m_panel->settings());
    });
    // A preview that did not run or threw leaves the view and the run count as they were.
    if (!ran) return;
    ++m_previewRuns;
    const bool sameSize =
        before == ImageSize{m_images.result().width(), m_images.result().height()};
    showResult(sameSize);
}

void ImageProcessingWindow::Command2_Click() {
    if (m_previewTimer.isActive()) {  // a slider move not yet shown is part of what is applied
        m_previewTimer.stop();
        runTool(m_pendingTool);
    }
    // Without a picture nothing is committed, but the panel still closes.
    if (m_images.hasPicture()) m_images.apply();
    m_panel->close();
}

void ImageProcessingWindow::mnuUndo_Click() {
    m_previewTimer.stop();
    if (!m_images.hasPicture()) return;
    const bool sameSize = m_images.base().width() == m_images.result().width() &&
                          m_images.base().height() == m_images.result().height();
    if (!sameSize) detachDisplay();
    m_images.undo();
    showResult(sameSize);
}

void ImageProcessingWindow::mnuOpen_Click() {
    platform::FileDialogOptions options;
    options.title = QStringLiteral("Open");
    options.filter = QString::fromUtf8(kFilter);
    options.initialFolder = m_folder;
    const platform::FileDialogResult chosen = m_dialogs.openFile(options);
    // Cancelling or choosing a blank path leaves the window unchanged.
    if (chosen.cancelled || chosen.path().trimmed().isEmpty()) return;
    const QString path = chosen.path().trimmed();
    std::optional<QImage> picture;
    {
        WaitCursor wait;
        picture = platform::PictureFile::load(path);
    }
    // An unreadable file beeps and reports, keeping the current picture.
    if (!picture) {
        QApplication::beep();
        m_dialogs.message(
            QStringLiteral("Error selecting file.\n%1 cannot be read as a picture.").arg(path),
            QStringLiteral("Error"), platform::MessageButtons::Ok,
            platform::MessageIcon::Exclamation);
        return;
    }
    detachDisplay();
    // If loading throws, the folder, the title and the pending preview are kept as they were.
    if (!runCommand([&] { m_images.load(platform::GridFromImage(*picture)); })) return;
    // Stopped only after success, so the latest slider move is not run on the newly loaded
    // picture.
    m_previewTimer.stop();
    m_folder = QFileInfo(path).absolutePath();
    setWindowTitle(QStringLiteral("Image Processing   [") + QFileInfo(path).fileName() + u']');
    showResult(false);
    fitWindow();
}

void ImageProcessingWindow::mnuSaveAs_Click() {
    if (!m_images.hasPicture()) {
        m_dialogs.message(QStringLiteral("No Image displayed !"), QString(),
                          platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
        return;
    }
    platform::FileDialogOptions options;
    options.title = QStringLiteral("Save As");
    options.filter = QString::fromUtf8(kFilter);
    options.selectedFilter = 1;
    options.initialFolder = m_folder;
    options.defaultExtension = QStringLiteral("bmp");
    options.mustExist = false;
    const platform::FileDialogResult chosen = m_dialogs.saveFile(options);
    if (chosen.cancelled || chosen.path().trimmed().isEmpty()) return;
    const QString path = chosen.path().trimmed();
    if (!runCommand([&] {
            WaitCursor wait;
            // Written with saveBmp whatever extension the chosen path has.
            platform::PictureFile::saveBmp(resultPicture(), path);
        }))
        return;
    m_folder = QFileInfo(path).absolutePath();
    setWindowTitle(QStringLiteral("Bright [") + QFileInfo(path).fileName() + u']');
}

void ImageProcessingWindow::mnuTransfer_Click() {
    if (!m_images.hasPicture()) {
        m_dialogs.message(QStringLiteral("No Image displayed !"), QString(),
                          platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
        return;
    }
    // Any answer but Yes cancels.
    if (m_dialogs.message(
            QStringLiteral(
                "Do you want to transfer current image to the main window for analyzing ?"),
            QStringLiteral("Warning"), platform::MessageButtons::YesNo,
            platform::MessageIcon::Question) != platform::Answer::Yes)
        return;
    // A handler that throws, for instance dirov::Error to refuse the picture, is reported by
    // runCommand and leaves the window open.
    if (!runCommand([&] { m_transfer(resultPicture()); })) return;
    close();
}

void ImageProcessingWindow::closeEvent(QCloseEvent* event) {
    // Closing discards both pictures; the next opening takes the main window's again.
    m_previewTimer.stop();
    m_panel->close();
    picResult->clearPicture();
    m_images.load(PixelGrid());
    event->accept();
}

void ImageProcessingWindow::showResult(bool keepScroll) {
    if (!m_images.hasPicture()) {
        picResult->clearPicture();
        return;
    }
    // Shown straight from the result's rows, which are blue, green, red bytes as Qt's BGR888:
    // a slider step converts nothing, and a repaint converts only what is on screen.
    const PixelGrid& result = m_images.result();
    // This QImage wraps the result's buffer without copying, so it is valid only while those bytes
    // live. The stride is width × 3 (101 pixels give 303 bytes), so rows must be packed without
    // padding.
    const QImage shown(result.bytes(), result.width(), result.height(),
                       static_cast<qsizetype>(result.width()) * 3, QImage::Format_BGR888);
    picResult->canvas()->showPictureAsIs(shown);
    // A new or resized picture starts at the top-left corner.
    if (!keepScroll) {
        picResult->horizontalScrollBar()->setValue(0);
        picResult->verticalScrollBar()->setValue(0);
    }
}

void ImageProcessingWindow::detachDisplay() {
    // The display reads the result's rows; before they may be freed it keeps its own copy, so
    // an error message shown meanwhile repaints safely.
    const QImage& shown = picResult->canvas()->picture();
    // Compares addresses: only a view that still reads the result's own buffer gets a deep copy; a
    // view already holding a copy, or an empty result, is left alone.
    if (!m_images.result().empty() && shown.constBits() == m_images.result().bytes())
        picResult->canvas()->showPictureAsIs(shown.copy());
}

void ImageProcessingWindow::fitWindow() {
    // One fifth of the screen from its top-left corner, wrapping the picture where it fits.
    const QRect screen =
        (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // Example: a 1920 × 1040 screen at the origin gives a corner at (384, 208).
    const QPoint corner = screen.topLeft() + QPoint(screen.width() / 5, screen.height() / 5);
    // Frame borders, the menu bar and a small margin around the picture.
    const QSize chrome(picResult->frameWidth() * 2 + 4,
                       picResult->frameWidth() * 2 + menuBar()->sizeHint().height() + 4);
    QSize wanted(533, 467);  // 8000 x 7000 twips
    if (m_images.hasPicture())
        wanted = QSize(m_images.result().width(), m_images.result().height()) + chrome;
    // With the screen above, the room is (1919 − 384 − 16, 1039 − 208 − 40) = 1519 × 791, so a
    // 2000 × 1500 picture is cut to that, and a 100 × 80 one is raised to at least 320 × 240.
    const QSize room(screen.right() - corner.x() - 16, screen.bottom() - corner.y() - 40);
    move(corner);
    resize(wanted.boundedTo(room).expandedTo(QSize(320, 240)));
}

bool ImageProcessingWindow::runCommand(const std::function<void()>& work) {
    return platform::RunCommand(m_dialogs, work,
                                QStringLiteral("There is not enough memory for this picture."));
}

}  // namespace dirov::imaging::ui
