#pragma once
// Start-up: the splash, then, when its timer fires, the frame with the main window.
#include <QObject>
#include <memory>

namespace dirov::platform {
class Dialogs;
}

namespace dirov::app {

class FrameWindow;
class SplashWindow;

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
