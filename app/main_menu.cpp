/*
 * Builds the program's menu bar: a File menu, a Report menu holding a Print submenu, a Help menu
 * of three topic pages, and About as an action on the bar itself. Only Load Image, Exit, the Help
 * items and About are connected; the rest come from Later and stay disabled. Every item gets an
 * object name, so it can be found with findChild.
 */
#include "app/main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/main_window.h"
#include "app/program_texts.h"

namespace dirov::app {

namespace {

// Adds a placeholder item. It is disabled, so it never triggers, yet its shortcut is still set on
// it. The kLaterVersion note goes to both the tool tip, which the menus enable with
// setToolTipsVisible(true), and the status tip. Callers here ignore the returned action.
QAction* Later(QMenu* menu, const QString& text, const char* name, const QKeySequence& keys = {}) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromUtf8(name));
    a->setShortcut(keys);
    a->setEnabled(false);
    a->setToolTip(QString::fromUtf8(kLaterVersion));
    a->setStatusTip(QString::fromUtf8(kLaterVersion));
    return a;
}

}  // namespace

void BuildMainMenu(QMenuBar* bar, MainWindow* main, QWidget* frame) {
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
    Later(fringe, QStringLiteral("From  Recent versions --> After 2_4 "), "LoadFringeRecent");
    Later(fringe, QStringLiteral("From  Older versions   --> Before 2_5 "), "LoadFringeOlder");
    Later(file, QObject::tr("Load &User Data"), "LoadUserData");
    file->addSeparator();
    Later(file, QObject::tr("&Save Fringe Data"), "SaveFringeData", QKeySequence::Save);
    Later(file, QObject::tr("Save &Zernike Data"), "SaveZernikeData");
    Later(file, QObject::tr("Save Us&er Data"), "SaveUserData");
    file->addSeparator();
    Later(file, QObject::tr("Save Screen as &Bitmap file"), "SaveScreen");
    file->addSeparator();
    Later(file, QObject::tr("&Average Zernike"), "AverageZernike");
    file->addSeparator();
    Later(file, QObject::tr("&Preferences"), "Preferences");
    file->addSeparator();
    Later(file, QObject::tr("Image &Processing/Filtering"), "ImageProcessing");
    file->addSeparator();
    QAction* exit = file->addAction(QObject::tr("E&xit"));
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Exit closes the frame rather than quitting the application directly, so whatever the frame
    // does on close still decides whether the program ends.
    QObject::connect(exit, &QAction::triggered, frame, &QWidget::close);

    QMenu* report = bar->addMenu(QObject::tr("&Report"));
    report->setObjectName(QStringLiteral("mnuReport"));
    report->setToolTipsVisible(true);
    QMenu* print = report->addMenu(QObject::tr("&Print"));
    print->setToolTipsVisible(true);
    Later(print, QObject::tr("Print &Screen"), "PrintScreen", QKeySequence::Print);
    Later(print, QObject::tr("Print &Text Report"), "PrintTextReport");
    Later(print, QObject::tr("Print &Full Report"), "PrintFullReport");

    QMenu* help = bar->addMenu(QObject::tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    // Each row is one help page: its menu text, the topic string that HelpPageFor compares
    // exactly, and an optional shortcut. Only Introduction has a shortcut, the platform's
    // help-contents key.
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
        // The topic is copied into the lambda because page is only a loop reference. With main as
        // the context object, the connection ends when the main window is destroyed.
        QObject::connect(a, &QAction::triggered, main, [main, topic] { main->showHelp(topic); });
    }

    // About is added to the bar, not to a menu, so it runs on a single click.
    QAction* about = bar->addAction(QObject::tr("A&bout"));
    about->setObjectName(QStringLiteral("About"));
    QObject::connect(about, &QAction::triggered, main, &MainWindow::showAbout);
}

}  // namespace dirov::app
