#include <QApplication>

#include "app/frame_window.h"
#include "app/program_texts.h"
#include "app/splash_window.h"
#include "app/startup.h"
#include "platform/dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(dirov::app::kProgramName));
    dirov::platform::QtDialogs dialogs(nullptr);
    dirov::app::Startup startup(dialogs);
    QObject::connect(&startup, &dirov::app::Startup::frameShown, [&] { dialogs.setParent(startup.frame()); });
    startup.start(dirov::app::SplashWindow::kShowMs);
    return app.exec();
}
