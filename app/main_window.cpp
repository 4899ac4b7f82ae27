#include "app/main_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/about_window.h"
#include "app/help_pages.h"
#include "capture/ui/auto_find_panel.h"
#include "capture/ui/circle_toolbox.h"
#include "capture/ui/fringe_tracing_toolbox.h"
#include "capture/ui/image_marks.h"
#include "capture/ui/image_view_tools.h"
#include "capture/ui/preferences_window.h"
#include "core/error.h"
#include "core/program_texts.h"
#include "core/ui/aberration_tab.h"
#include "core/ui/analysis_toolbox.h"
#include "core/ui/analysis_type_panel.h"
#include "core/ui/reference_grid.h"
#include "core/ui/suspects_panel.h"
#include "core/ui/zernike_tab.h"
#include "core/zernike_fit.h"
#include "files/ui/file_commands.h"
#include "files/ui/notes_tab.h"
#include "imaging/ui/image_processing_window.h"
#include "optics/ui/mtf_tab.h"
#include "optics/ui/overlay_window.h"
#include "optics/ui/psf_tab.h"
#include "optics/ui/synthetic_tab.h"
#include "optics/ui/wavefront_tab.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/help_window.h"
#include "platform/image_grid_adapter.h"
#include "platform/picture_file.h"
#include "platform/picture_view.h"
#include "platform/settings.h"
#include "platform/user_locale.h"
#include "report/ui/report_commands.h"

namespace dirov::app {

namespace {

// A result page in a scrolled area: on a small screen the page scrolls instead of pushing
// the window beyond the screen, and on a large one it takes all the room.
QScrollArea* Scrolled(QWidget* page) {
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

}  // namespace

MainWindow::MainWindow(platform::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_session(m_workspace) {
    setObjectName(QStringLiteral("MainWindow"));
    // Figures are shown in the user's number format.
    m_workspace.locale = platform::UserNumberLocale();

    QWidget* tools = buildToolColumn();
    SSTab1 = buildTabs();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tools);
    layout->addWidget(SSTab1, 1);
    m_files = new FileCommands(m_session, m_dialogs, *m_progress, *this);
    m_reports = new ReportCommands(m_session, m_dialogs, *this);
    connectSession();
}

MainWindow::~MainWindow() = default;

// New findings bring their page forward; its caption counts them.
void MainWindow::showSuspectCount() {
    const int count = static_cast<int>(m_suspects->suspects().size());
    const int page = m_markingPages->count() - 1;
    m_markingPages->setTabText(page, count > 0 ? tr("Suspects (%1)").arg(count) : tr("Suspects"));
    if (count > 0) m_markingPages->setCurrentIndex(page);
}

QWidget* MainWindow::buildToolColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(2);  // the column fits a laptop screen's height without scrolling
    m_aperture = new CircleToolbox(CircleToolbox::Kind::Aperture, m_session, column);
    m_obstruction = new CircleToolbox(CircleToolbox::Kind::Obstruction, m_session, column);
    auto* circles = new QHBoxLayout;
    circles->addWidget(m_aperture);
    circles->addWidget(m_obstruction);
    layout->addLayout(circles);
    // The fringe tools, the automatic marking and the suspects share one place as pages, so
    // the column keeps APPLY in sight on a laptop screen.
    m_markingPages = new QTabWidget(column);
    m_markingPages->setObjectName(QStringLiteral("MarkingPages"));
    m_markingPages->setDocumentMode(true);
    // A tall window gives its room to the stretch below, not to the fringe tools.
    m_markingPages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_fringeTracing = new FringeTracingToolbox(
        m_session, m_dialogs, [this] { return m_cleanPicture; }, m_markingPages);
    // The page's tab carries the box's caption.
    m_markingPages->addTab(m_fringeTracing, m_fringeTracing->title());
    m_fringeTracing->setTitle(QString());
    m_fringeTracing->setFlat(true);
    if (QLayout* inner = m_fringeTracing->layout()) inner->setContentsMargins(6, 4, 6, 2);
    m_autoFind = new capture::ui::AutoFindPanel(
        m_session, m_dialogs, [this] { return m_cleanPicture; },
        [this]() -> core::Progress& { return *m_progress; }, m_markingPages);
    auto* autoPage = new QWidget(m_markingPages);
    auto* autoLayout = new QVBoxLayout(autoPage);
    autoLayout->setContentsMargins(0, 0, 0, 0);
    autoLayout->addWidget(m_autoFind);
    autoLayout->addStretch();
    m_markingPages->addTab(autoPage, tr("Automatic"));
    layout->addWidget(m_markingPages);
    m_analysis = new AnalysisToolbox(m_session, column);
    layout->addWidget(m_analysis);
    m_analysisType = new AnalysisTypePanel(m_session, column);
    layout->addWidget(m_analysisType);

    CmdApply = new QPushButton(QStringLiteral("APPLY"), column);
    CmdApply->setObjectName(QStringLiteral("CmdApply"));
    CmdApply->setShortcut(QKeySequence(Qt::Key_F5));
    CmdApply->setToolTip(tr("Fit the Zernike terms to the fringe points (F5)"));
    CmdApply->setMinimumHeight(30);
    QFont bold = CmdApply->font();
    bold.setBold(true);
    CmdApply->setFont(bold);
    ProgressBar1 = new QProgressBar(column);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 99);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(8);
    QSizePolicy keep = ProgressBar1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ProgressBar1->setSizePolicy(keep);
    ProgressBar1->hide();
    m_progress = std::make_unique<platform::QtProgress>(ProgressBar1);
    // The suspects sit beside the fringe tools; they fit again through the progress bar. A
    // long list scrolls within its page.
    m_suspects = new SuspectsPanel(m_session, m_dialogs, *m_progress, m_markingPages);
    auto* suspectsPage = new QScrollArea(m_markingPages);
    suspectsPage->setWidget(m_suspects);
    suspectsPage->setWidgetResizable(true);
    suspectsPage->setFrameShape(QFrame::NoFrame);
    suspectsPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither page sets the height: the fringe tools do, and a long list scrolls.
    suspectsPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    autoPage->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_markingPages->addTab(suspectsPage, tr("Suspects"));
    layout->addWidget(CmdApply);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    connect(CmdApply, &QPushButton::clicked, this, &MainWindow::CmdApply_Click);

    // Below 768 pixels of height the column scrolls rather than clipping a toolbox.
    auto* scroll = new QScrollArea;
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(column->sizeHint().width() + 18);
    return scroll;
}

QTabWidget* MainWindow::buildTabs() {
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("SSTab1"));
    picOuter = new platform::PictureView(tabs);
    picOuter->setObjectName(QStringLiteral("picOuter"));
    picOuter->canvas()->setObjectName(QStringLiteral("picInner"));
    m_input = new ImageViewInput(*picOuter, m_session, m_dialogs, *this);
    m_aberration = new AberrationTab(m_session, tabs);
    m_zernike = new ZernikeTab(m_session, m_dialogs, *m_progress, tabs);
    m_notes = new NotesTab(m_session, tabs);
    // Until a picture is loaded the Image tab says how to load one.
    m_imageStack = new QStackedWidget(tabs);
    auto* hint = new QLabel(
        tr("No interferogram loaded.\n\nFile > Load Image (%1) opens a BMP or JPEG picture.")
            .arg(QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText)),
        m_imageStack);
    hint->setAlignment(Qt::AlignCenter);
    hint->setForegroundRole(QPalette::PlaceholderText);
    m_imageStack->addWidget(hint);
    m_imageStack->addWidget(picOuter);
    tabs->addTab(m_imageStack, QStringLiteral("Image"));
    tabs->addTab(Scrolled(m_aberration), QStringLiteral("Aberration"));
    tabs->addTab(Scrolled(m_zernike), QStringLiteral("Zernike"));
    m_wavefront = new WavefrontTab(m_session, m_dialogs, *m_progress, tabs);
    m_psf = new PsfTab(m_session, m_dialogs, *m_progress, tabs);
    m_mtf = new MtfTab(m_session, m_dialogs, *m_progress, tabs);
    m_synthetic = new SyntheticTab(m_session, m_dialogs, *m_progress, tabs);
    tabs->addTab(Scrolled(m_wavefront), QStringLiteral("WaveFront"));
    tabs->addTab(Scrolled(m_psf), QStringLiteral("PSF"));
    tabs->addTab(Scrolled(m_mtf), QStringLiteral("MTF"));
    tabs->addTab(Scrolled(m_synthetic), QStringLiteral("Synthetic"));
    connect(m_synthetic, &SyntheticTab::overlayToolsRequested, this, &MainWindow::showOverlayTools);
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == core::TabIndex(core::MainTab::WaveFront)) m_wavefront->tabSelected();
        if (index == core::TabIndex(core::MainTab::Psf)) m_psf->tabSelected();
    });
    tabs->addTab(Scrolled(m_notes), QStringLiteral("Notes"));
    return tabs;
}

void MainWindow::connectSession() {
    // The panels follow the session themselves; the window keeps the picture and the tabs.
    connect(&m_session, &Session::workspaceReset, this,
            [this] { SSTab1->setCurrentIndex(m_workspace.currentTab); });
    connect(&m_session, &Session::currentTabChanged, this,
            [this] { SSTab1->setCurrentIndex(m_workspace.currentTab); });
    connect(&m_session, &Session::marksChanged, this, &MainWindow::redrawImage);
    connect(&m_session, &Session::workspaceReset, this, &MainWindow::redrawImage);
    connect(m_suspects, &SuspectsPanel::suspectsChanged, this, &MainWindow::redrawImage);
    connect(m_suspects, &SuspectsPanel::suspectsChanged, this, &MainWindow::showSuspectCount);
    connect(&m_session, &Session::preferencesChanged, this, &MainWindow::redrawImage);
    connect(&m_session, &Session::busyChanged, CmdApply,
            [this](bool busy) { CmdApply->setEnabled(!busy); });
}

void MainWindow::CmdApply_Click() {
    m_session.commitEdits();  // the reference in force is what the table shows now
    if (!platform::RunCommand(m_dialogs, [this] { m_session.apply(*m_progress); })) return;
    // Points off the pupil are fitted as they are; the user is told how many.
    if (const std::string w = core::PointsOutsidePupilWarning(m_workspace); !w.empty())
        m_dialogs.message(QString::fromStdString(w), QStringLiteral("Warning"),
                          platform::MessageButtons::Ok, platform::MessageIcon::Exclamation);
}

void MainWindow::LoadImage_Click() {
    platform::FileDialogOptions options;
    options.title = QStringLiteral("Load Interferogram Image ");
    options.filter = QStringLiteral(
        "Image file (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|"
        "Other pictures (*.png;*.tif;*.tiff)|*.png;*.tif;*.tiff");
    options.initialFolder =
        m_workspace.ImagePath.empty()
            ? platform::LastFolder(QStringLiteral("images"))
            : QFileInfo(QString::fromStdString(m_workspace.ImagePath)).absolutePath();
    const QString path = m_dialogs.openFile(options).chosenPath();
    if (path.isEmpty()) return;
    openImage(path);
}

bool MainWindow::openImage(const QString& path) {
    std::optional<QImage> picture;
    {
        platform::WaitCursor wait;
        picture = platform::PictureFile::load(path);
    }
    if (!picture) {
        // The previous image, its marks and the workspace stay as they were.
        m_dialogs.message(QStringLiteral("Invalid Picture"), QString::fromUtf8(core::kProgramName));
        return false;
    }
    if (!m_files->offerToSaveMarks(QStringLiteral("The circles or fringe points have changed since "
                                                  "they were last saved. Do you want to save the "
                                                  "fringe data before loading another image?"),
                                   QString::fromUtf8(core::kProgramName)))
        return false;
    keepCleanPicture(*picture);
    const QString title = QFileInfo(path).fileName();
    if (m_overlay) m_overlay->close();  // its points belong to the previous picture
    picOuter->showPicture(*picture);
    m_imageStack->setCurrentWidget(picOuter);
    m_session.newImage(path.toStdString(), title.toStdString());
    setWindowTitle(QStringLiteral("File:           ") + title);
    platform::RememberFolder(QStringLiteral("images"), path);
    emit imageOpened(path);
    return true;
}

void MainWindow::showOverlayTools() {
    if (!m_overlay) {
        m_overlay = new OverlayWindow(
            m_session, m_dialogs, *m_progress,
            [this] { return m_cleanPicture.isNull() ? QImage() : picOuter->canvas()->picture(); },
            this);
    }
    m_overlay->showTools();
}

void MainWindow::showPreferences() {
    if (m_preferences) {
        m_preferences->raise();
        m_preferences->activateWindow();
        return;
    }
    m_preferences = new PreferencesWindow(m_session, m_dialogs, this);
    m_preferences->setWindowFlag(Qt::Dialog);
    m_preferences->setAttribute(Qt::WA_DeleteOnClose);
    // Closed is gone, even while its deletion waits for the event loop.
    auto forget = [this, window = m_preferences] {
        if (m_preferences == window) m_preferences = nullptr;
    };
    connect(m_preferences, &QDialog::finished, this, forget);
    connect(m_preferences, &QObject::destroyed, this, forget);
    // Modal over the program, but not a nested event loop: the menu command returns at once.
    m_preferences->setWindowModality(Qt::ApplicationModal);
    m_preferences->show();
}

void MainWindow::showImageProcessing() {
    if (!m_imageProcessing) {
        m_imageProcessing = new imaging::ui::ImageProcessingWindow(
            m_dialogs, [this](const QImage& picture) { transferImage(picture); }, this);
    }
    m_imageProcessing->openWith(m_cleanGrid);
}

void MainWindow::transferImage(const QImage& picture) {
    if (m_session.busy())
        throw InputError("Wait until the running command has finished, then transfer the image.");
    keepCleanPicture(picture);
    picOuter->showPicture(picture);
    m_imageStack->setCurrentWidget(picOuter);
    // The picture keeps the name of the file it came from; its marks no longer fit it.
    m_session.newImage(m_workspace.ImagePath, m_workspace.ImageTitle);
}

void MainWindow::keepCleanPicture(const QImage& picture) {
    auto grid = std::make_shared<const imaging::PixelGrid>(platform::GridFromImage(picture));
    QImage view = platform::ImageViewOfGrid(grid);
    m_cleanGrid = std::move(grid);
    m_cleanPicture = std::move(view);
}

void MainWindow::redrawImage() {
    if (m_cleanPicture.isNull()) return;
    platform::Canvas* canvas = picOuter->canvas();
    // Same size: the scroll position stays. Without marks the view shows the clean picture's
    // own pixels; the first mark drawn makes the canvas its RGB32 copy.
    canvas->showPictureAsIs(m_cleanPicture);
    capture::ui::DrawMarks(*canvas, m_workspace, m_session.marking());
    // Zoomed, the view draws the marks over the clean picture at their screen size.
    canvas->setDisplayOverlay(m_cleanPicture,
                              capture::ui::MarksOf(m_workspace, m_session.marking()));
    capture::ui::DrawSuspects(*canvas, m_workspace, m_suspects->suspects());
    canvas->refresh();
}

void MainWindow::showHelp(const QString& topic) {
    HelpTopic = topic;
    if (!m_help) m_help = new HelpWindow(this);
    m_help->setWindowFlag(Qt::Window);
    m_help->showPage(HelpPageFor(HelpTopic.toStdString()));
}

void MainWindow::showAbout() {
    if (!m_about) m_about = new AboutWindow(this);
    m_about->show();
    m_about->raise();
}

bool MainWindow::queryClose() {
    return m_files->offerToSaveMarks(
        QStringLiteral("The circles or fringe points have changed since they were last saved. "
                       "Do you want to save the fringe data before closing DirovAzider?"),
        QStringLiteral(" ALERT !"));
}

}  // namespace dirov::app
