/*
 * Runs start-up: start() shows the splash for the given milliseconds, and its timedOut signal,
 * wired in the constructor, makes showFrame build the frame over the shared dialogs, fill the
 * primary screen's available area and announce it through frameShown.
 */
#include "app/startup.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/frame_window.h"
#include "app/splash_window.h"

namespace dirov::app {

Startup::Startup(platform::Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_splash(std::make_unique<SplashWindow>()) {
    connect(m_splash.get(), &SplashWindow::timedOut, this, &Startup::showFrame);
}

Startup::~Startup() = default;

void Startup::start(int splashMs) { m_splash->start(splashMs); }

void Startup::showFrame() {
    m_frame = std::make_unique<FrameWindow>(m_dialogs);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_frame->setGeometry(screen->availableGeometry());
    m_frame->showMaximized();
    emit frameShown();
}

}  // namespace dirov::app
