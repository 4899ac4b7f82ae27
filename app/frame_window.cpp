/*
 * Builds the outer window: the menu bar, with its commands wired to MainWindow, FileCommands and
 * ReportCommands, plus the status bar, recent files and remembered preferences. It also routes
 * dropped and command-line files into the main window. Actions made by Command are disabled
 * whenever Session reports busy. openFiles opens images before fringe files and stops at the first
 * failure. Closing asks MainWindow::queryClose first, then saves the geometry and closes the other
 * visible top-level windows. Startup owns the splash and builds the frame only when the splash
 * times out.
 */
#include "app/frame_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>

#include "app/about_window.h"
#include "app/edit_view_menus.h"
#include "app/main_window.h"
#include "app/recent_files.h"
#include "app/remembered_preferences.h"
#include "capture/ui/auto_find_panel.h"
#include "core/program_texts.h"
#include "files/ui/file_commands.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "report/ui/report_commands.h"
#include "session/session.h"

namespace dirov::app {

namespace {

// The unnamed member-pointer parameter only selects the overload, so Command can find the object
// that owns a given slot.
FileCommands* Receiver(MainWindow* main, void (FileCommands::*)()) { return main->fileCommands(); }
ReportCommands* Receiver(MainWindow* main, void (ReportCommands::*)()) {
    return main->reportCommands();
}
MainWindow* Receiver(MainWindow* main, void (MainWindow::*)()) { return main; }

// A menu command; it waits while "APPLY" or averaging runs on the same data.
template <class Commands>
QAction* Command(QMenu* menu, const QString& text, const char* name, const QString& tip,
                 MainWindow* main, void (Commands::*slot)(), const QKeySequence& keys = {}) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromUtf8(name));
    a->setShortcut(keys);
    a->setStatusTip(tip);
    // Commands is deduced from the slot's class, and Receiver supplies the matching object.
    QObject::connect(a, &QAction::triggered, Receiver(main, slot), slot);
    // The action is the context object, so this connection ends when the action is deleted.
    QObject::connect(&main->session(), &Session::busyChanged, a,
                     [a](bool busy) { a->setEnabled(!busy); });
    return a;
}

// Load Image, Image Processing and Exit are plain actions not made by Command, so busyChanged does
// not disable them.
void BuildFileMenu(QMenuBar* bar, MainWindow* main, QWidget* frame) {
    QMenu* file = bar->addMenu(QObject::tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->setToolTipsVisible(true);
    QAction* load = file->addAction(QObject::tr("Load &Image"));
    load->setObjectName(QStringLiteral("LoadImage"));
    load->setShortcut(QKeySequence::Open);
    load->setStatusTip(QObject::tr("Load an interferogram picture"));
    QObject::connect(load, &QAction::triggered, main, &MainWindow::LoadImage_Click);
    QMenu* fringe = file->addMenu(QObject::tr("Load &Fringe Data"));
    fringe->setToolTipsVisible(true);
    Command(fringe, QStringLiteral("From  Recent versions --> After 2_4 "), "LoadFringeRecent",
            QObject::tr("Load circles and fringe points saved in image pixels"), main,
            &FileCommands::LoadFringeFrom2_5_Click);
    Command(fringe, QStringLiteral("From  Older versions   --> Before 2_5 "), "LoadFringeOlder",
            QObject::tr("Load circles and fringe points of the older layout, saved in twips"), main,
            &FileCommands::LoadFringeBefore2_5_Click);
    Command(file, QObject::tr("Load &User Data"), "LoadUserData",
            QObject::tr("Load the notes of a test"), main, &FileCommands::LoadUserData_Click);
    // Left empty here. The constructor finds this menu by its object name "mnuRecentFiles" and
    // hands it to RecentFiles, so the name must stay as it is.
    QMenu* recent = file->addMenu(QObject::tr("&Recent Files"));
    recent->setObjectName(QStringLiteral("mnuRecentFiles"));
    recent->setToolTipsVisible(true);
    file->addSeparator();
    Command(file, QObject::tr("&Save Fringe Data"), "SaveFringeData",
            QObject::tr("Save the circles, fringe points and analysis parameters"), main,
            &FileCommands::SaveFringeData_Click, QKeySequence::Save);
    Command(file, QObject::tr("Save &Zernike Data"), "SaveZernikeData",
            QObject::tr("Save the working Zernike coefficients in fringes"), main,
            &FileCommands::SaveZernikeData_Click);
    Command(file, QObject::tr("Save Us&er Data"), "SaveUserData",
            QObject::tr("Save the notes of the Notes tab"), main,
            &FileCommands::SaveUserData_Click);
    file->addSeparator();
    Command(file, QObject::tr("Save Screen as &Bitmap file"), "SaveScreen",
            QObject::tr("Save the program's window as a BMP picture"), main,
            &ReportCommands::SaveScreen_Click);
    file->addSeparator();
    Command(file, QObject::tr("&Average Zernike"), "AverageZernike",
            QObject::tr("Average the coefficients of several .zrk files"), main,
            &FileCommands::AverageZernike_Click);
    file->addSeparator();
    Command(file, QObject::tr("&Preferences"), "Preferences",
            QObject::tr("Colours and size of the marks, point spacing, report unit"), main,
            &MainWindow::showPreferences);
    file->addSeparator();
    QAction* processing = file->addAction(QObject::tr("Image &Processing/Filtering"));
    processing->setObjectName(QStringLiteral("ImageProcessing"));
    processing->setStatusTip(
        QObject::tr("Adjust and filter a copy of the picture before it is analysed"));
    QObject::connect(processing, &QAction::triggered, main, &MainWindow::showImageProcessing);
    file->addSeparator();
    QAction* exit = file->addAction(QObject::tr("E&xit"));
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Exit closes the frame, which goes through closeEvent and its closing question.
    QObject::connect(exit, &QAction::triggered, frame, &QWidget::close);
}

void BuildReportMenu(QMenuBar* bar, MainWindow* main) {
    QMenu* report = bar->addMenu(QObject::tr("&Report"));
    report->setObjectName(QStringLiteral("mnuReport"));
    report->setToolTipsVisible(true);
    QMenu* print = report->addMenu(QObject::tr("&Print"));
    print->setToolTipsVisible(true);
    Command(print, QObject::tr("Print &Screen"), "PrintScreen",
            QObject::tr("Print the main window fitted to the page"), main,
            &ReportCommands::PrintScreen_Click, QKeySequence::Print);
    Command(print, QObject::tr("Print &Text Report"), "PrintTextReport",
            QObject::tr("Print the numerical report of the analysis"), main,
            &ReportCommands::PrintReport_Click);
    Command(print, QObject::tr("Print &Full Report"), "PrintFullReport",
            QObject::tr("Show the one-page graphical report of the analysis"), main,
            &ReportCommands::FullReport_Click);
    // Opening the Report menu shows the graphical report too, composed afresh.
    QObject::connect(report, &QMenu::aboutToShow, main->reportCommands(),
                     &ReportCommands::FullReport_Click);
}

void BuildHelpMenu(QMenuBar* bar, MainWindow* main) {
    QMenu* help = bar->addMenu(QObject::tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // Each topic gives both the action's object name, as in "HelpIntroduction", and the string
    // passed to showHelp.
    const struct {
        const char* text;
        const char* topic;
        QKeySequence keys;
    } pages[] = {{"&Introduction", "Introduction", QKeySequence::HelpContents},
                 {"&Main Window", "MainWindow", {}},
                 {"&Analysis", "Analysis", {}}};
    for (const auto& page : pages) {
        QAction* a = help->addAction(QObject::tr(page.text));
        a->setObjectName(QStringLiteral("Help") + QString::fromUtf8(page.topic));
        a->setShortcut(page.keys);
        const QString topic = QString::fromUtf8(page.topic);
        // The topic is copied into the lambda, so it outlives the local pages array.
        QObject::connect(a, &QAction::triggered, main, [main, topic] { main->showHelp(topic); });
    }

    // About sits directly on the menu bar as an action rather than a menu, so one click triggers
    // it.
    QAction* about = bar->addAction(QObject::tr("A&bout"));
    about->setObjectName(QStringLiteral("About"));
    QObject::connect(about, &QAction::triggered, main, &MainWindow::showAbout);
}

}  // namespace

// The automatic marking commands, in the Edit menu (made here when there is none yet).
void AddAutoFindActions(QMenuBar* bar, MainWindow* main) {
    // The Edit menu is found by comparing its translated "&Edit" text. If BuildEditMenu used
    // another text, a second Edit menu would be added.
    QMenu* edit = nullptr;
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == QObject::tr("&Edit")) edit = a->menu();
    if (!edit) edit = bar->addMenu(QObject::tr("&Edit"));
    // A separator is added only when the menu already has items.
    if (!edit->isEmpty()) edit->addSeparator();
    capture::ui::AutoFindPanel* panel = main->autoFindPanel();
    const struct {
        const char* name;
        const char* caption;
        void (capture::ui::AutoFindPanel::*slot)();
    } items[] = {
        {"FindAperture", "Find Aperture", &capture::ui::AutoFindPanel::findAperture},
        {"FindObstruction", "Find Obstruction", &capture::ui::AutoFindPanel::findObstruction},
        {"AutoStartPoints", "Auto Start Points", &capture::ui::AutoFindPanel::autoStartPoints},
        {"TraceAll", "Trace All", &capture::ui::AutoFindPanel::traceAll}};
    for (const auto& item : items) {
        QAction* action = edit->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromUtf8(item.name));
        // These actions are not made by Command, so they stay enabled while Session is busy.
        QObject::connect(action, &QAction::triggered, panel, item.slot);
    }
}

// The calls set the order of the menus on the bar. AddAutoFindActions must follow BuildEditMenu so
// it appends to that Edit menu rather than creating one.
void BuildMainMenu(QMenuBar* bar, MainWindow* main, QWidget* frame) {
    BuildFileMenu(bar, main, frame);
    BuildEditMenu(bar, main);
    BuildViewMenu(bar, main);
    AddAutoFindActions(bar, main);
    BuildReportMenu(bar, main);
    BuildHelpMenu(bar, main);
}

// MainWindow is created first, as a child of this frame, because the menu and status bar set-up
// below need m_main.
FrameWindow::FrameWindow(platform::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_main(new MainWindow(dialogs, this)) {
    setObjectName(QStringLiteral("FrameWindow"));
    setWindowTitle(QString::fromUtf8(core::kFrameCaption));
    setCentralWidget(m_main);
    BuildMainMenu(menuBar(), m_main, this);
    statusBar()->setSizeGripEnabled(true);
    InstallImageStatus(statusBar(), m_main);
    // The main window's own caption (the image's name, the mouse position) shows in ours.
    connect(m_main, &QWidget::windowTitleChanged, this, [this](const QString& caption) {
        // A caption of "mirror.jpg" gives kFrameCaption + " - [mirror.jpg]". An empty caption
        // restores the bare program caption.
        setWindowTitle(caption.isEmpty() ? QString::fromUtf8(core::kFrameCaption)
                                         : QString::fromUtf8(core::kFrameCaption) +
                                               QStringLiteral(" - [") + caption + u']');
    });
    // A default size only: Startup::showFrame then restores the saved geometry or maximises.
    resize(1366, 768);

    // findChild depends on BuildMainMenu having already run earlier in this constructor.
    m_recent =
        new RecentFiles(menuBar()->findChild<QMenu*>(QStringLiteral("mnuRecentFiles")), this);
    connect(m_recent, &RecentFiles::openRequested, this, &FrameWindow::openFile);
    connect(m_main, &MainWindow::imageOpened, m_recent, &RecentFiles::add);
    connect(m_main->fileCommands(), &FileCommands::fringeFileUsed, m_recent, &RecentFiles::add);
    // Preferences are restored before preferencesChanged is connected, so signals emitted during
    // the restore do not write the preferences straight back.
    RestorePreferences(m_main->session());
    connect(&m_main->session(), &Session::preferencesChanged, this,
            [this] { RememberPreferences(m_main->workspace().preferences); });
    setAcceptDrops(true);
}

namespace {

// Decides by the extension alone, case-insensitively, so "A.FRG" counts. Every other path is
// treated as an image.
bool IsFringeFile(const QString& path) {
    return path.endsWith(QStringLiteral(".frg"), Qt::CaseInsensitive);
}

}  // namespace

bool FrameWindow::openFile(const QString& path) {
    // Returning false also makes openFiles stop, so the rest of a drop is not opened.
    if (m_main->session().busy()) return false;  // a drop while a command runs waits for it
    // A missing path or a directory gets the message and false.
    if (!QFileInfo(path).isFile()) {
        m_main->dialogs().message(QStringLiteral("The file %1 cannot be found.").arg(path),
                                  QStringLiteral("Error"));
        return false;
    }
    if (IsFringeFile(path)) return m_main->fileCommands()->openFringeFile(path);
    return m_main->openImage(path);
}

// A drop of {"a.frg", "b.jpg"} becomes {"b.jpg", "a.frg"}. If b.jpg fails to open, a.frg is never
// tried. Each group keeps its given order.
void FrameWindow::openFiles(const QStringList& paths) {
    QStringList ordered;
    for (const QString& p : paths)
        if (!IsFringeFile(p)) ordered.append(p);
    for (const QString& p : paths)
        if (IsFringeFile(p)) ordered.append(p);
    // A fringe file belongs to the image before it: when that fails, it is not loaded.
    for (const QString& p : ordered)
        if (!openFile(p)) return;
}

// The drag is accepted if any URL is a local file. Otherwise it is left unaccepted, and the drop
// is not offered.
void FrameWindow::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

// Non-local URLs are ignored. A drop with none local does nothing and is not accepted.
void FrameWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    openFiles(paths);
}

void FrameWindow::closeEvent(QCloseEvent* event) {
    if (!m_main->queryClose()) {
        event->ignore();  // Cancel, or the save did not happen: nothing is lost
        return;
    }
    // The key "window/geometry" is the one Startup::showFrame reads at the next start.
    platform::OpenSettings()->setValue(QStringLiteral("window/geometry"), saveGeometry());
    // Closes the other visible top-level windows, such as an open Average Zernike window, together
    // with the frame.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    event->accept();
}

// The splash exists from construction on. The frame is made only when the splash emits timedOut.
Startup::Startup(platform::Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_splash(std::make_unique<SplashWindow>()) {
    connect(m_splash.get(), &SplashWindow::timedOut, this, &Startup::showFrame);
}

Startup::~Startup() = default;

void Startup::start(int splashMs) { m_splash->start(splashMs); }

// The frame is built only now, so its constructor's preference restore and menu set-up run after
// the splash.
void Startup::showFrame() {
    m_frame = std::make_unique<FrameWindow>(m_dialogs);
    const QByteArray geometry =
        platform::OpenSettings()->value(QStringLiteral("window/geometry")).toByteArray();
    // With no saved geometry, or one that restoreGeometry rejects, the frame fills the primary
    // screen's available area and is shown maximised. Without a primary screen, only showMaximized
    // runs.
    if (!geometry.isEmpty() && m_frame->restoreGeometry(geometry)) {
        m_frame->show();
    } else {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            m_frame->setGeometry(screen->availableGeometry());
        m_frame->showMaximized();
    }
    emit frameShown();
    // Paths given to setFilesToOpen before this point are opened after frameShown is emitted.
    // Paths given later are not opened here.
    if (!m_files.isEmpty()) m_frame->openFiles(m_files);
}

}  // namespace dirov::app
