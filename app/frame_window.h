#pragma once
// The outer window of the program: its caption, the menu bar and the main window inside;
// closing it in any way asks the closing question first. The start-up shows the splash, then,
// when its timer fires, the frame.
#include <QMainWindow>
#include <QObject>
#include <memory>

class QMenuBar;

namespace dirov::platform {
class Dialogs;
}

namespace dirov::app {

class MainWindow;
class SplashWindow;

// Fills the menu bar: File, Edit, View, Report, Help and About, every item in its order; the
// data-file items wait (disabled) while a command runs. Exit closes `frame`.
void BuildMainMenu(QMenuBar* bar, MainWindow* main, QWidget* frame);

class FrameWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit FrameWindow(platform::Dialogs& dialogs, QWidget* parent = nullptr);
    MainWindow* mainWindow() const { return m_main; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    MainWindow* m_main;
};

// Start-up: the splash, then, when its timer fires, the frame with the main window.
class Startup : public QObject {
    Q_OBJECT
  public:
    explicit Startup(platform::Dialogs& dialogs, QObject* parent = nullptr);
    ~Startup() override;
    void start(int splashMs);
    SplashWindow* splash() const { return m_splash.get(); }
    FrameWindow* frame() const { return m_frame.get(); }

  signals:
    void frameShown();

  private:
    void showFrame();
    platform::Dialogs& m_dialogs;
    std::unique_ptr<SplashWindow> m_splash;
    std::unique_ptr<FrameWindow> m_frame;
};

}  // namespace dirov::app
