#include <QApplication>

#include "app/about_window.h"
#include "app/frame_window.h"
#include "core/program_texts.h"
#include "platform/dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(dirov::core::kProgramName));
    dirov::platform::QtDialogs dialogs(nullptr);
    dirov::app::Startup startup(dialogs);
    QObject::connect(&startup, &dirov::app::Startup::frameShown,
                     [&] { dialogs.setParent(startup.frame()); });
    startup.start(dirov::app::SplashWindow::kShowMs);
    return app.exec();
}
