#pragma once
// The outer window of the program: its caption, the menu bar and the main window inside;
// closing it in any way asks the closing question first (when the marks are unsaved). Images
// and fringe files open from the menu, File > Recent Files, a drop on the window or the
// command line. The start-up shows the splash, then, when its timer fires, the frame.
#include <QMainWindow>
#include <QObject>
#include <QStringList>
#include <memory>

class QMenuBar;

namespace dirov::platform {
class Dialogs;
}

namespace dirov::app {

class MainWindow;
class RecentFiles;
class SplashWindow;

// Fills the menu bar: File, Edit, View, Report, Help and About, every item in its order; the
// data-file items wait (disabled) while a command runs. Exit closes `frame`.
void BuildMainMenu(QMenuBar* bar, MainWindow* main, QWidget* frame);

class FrameWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit FrameWindow(platform::Dialogs& dialogs, QWidget* parent = nullptr);
    MainWindow* mainWindow() const { return m_main; }
    RecentFiles* recentFiles() const { return m_recent; }
    // Opens an image or, onto the loaded image, a fringe file (".frg"); true when it opened.
    bool openFile(const QString& path);
    // The images first, then the fringe files: a dropped pair or the command line's files.
    void openFiles(const QStringList& paths);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    MainWindow* m_main;
    RecentFiles* m_recent = nullptr;
};

// Start-up: the splash, then, when its timer fires, the frame with the main window.
class Startup : public QObject {
    Q_OBJECT
  public:
    explicit Startup(platform::Dialogs& dialogs, QObject* parent = nullptr);
    ~Startup() override;
    void start(int splashMs);
    void setFilesToOpen(const QStringList& paths) { m_files = paths; }  // once the frame shows
    SplashWindow* splash() const { return m_splash.get(); }
    FrameWindow* frame() const { return m_frame.get(); }

  signals:
    void frameShown();

  private:
    void showFrame();
    platform::Dialogs& m_dialogs;
    std::unique_ptr<SplashWindow> m_splash;
    std::unique_ptr<FrameWindow> m_frame;
    QStringList m_files;
};

}  // namespace dirov::app
