/*
 * Starts the program: answers --help or --version before any display is opened, otherwise creates
 * the application, checks the remaining arguments, and hands the named files to the startup
 * sequence before running the event loop.
 */
#include <QApplication>
#include <iostream>

#include "app/about_window.h"
#include "app/command_line.h"
#include "app/frame_window.h"
#include "core/program_texts.h"
#include "platform/dialogs.h"

int main(int argc, char** argv) {
    using namespace dirov::app;
    // "--help" and "--version" only print: answered before the window system needs a display.
    const CommandLine early = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (early.help || early.version) {
        std::cout << (early.help ? UsageText() : VersionText());
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(dirov::core::kProgramName));
    // What is left once the window system has taken its own options.
    std::vector<std::string> args;
    for (const QString& a : QApplication::arguments().mid(1)) args.push_back(a.toStdString());
    // A fault found by the first parse goes unreported there; this second parse, over the
    // arguments Qt leaves, decides it.
    const CommandLine line = ParseCommandLine(args);
    if (!line.error.empty()) {
        // Exit status 2 marks a bad command line, while help or version ends with 0.
        std::cerr << "dirovazider: " << line.error << "\n\n" << UsageText();
        return 2;
    }
    dirov::platform::QtDialogs dialogs(nullptr);
    Startup startup(dialogs);
    QStringList files;
    for (const std::string& f : line.files) files.append(QString::fromStdString(f));
    startup.setFilesToOpen(files);
    // The dialogs start without a parent and are given the frame once it is shown.
    QObject::connect(&startup, &Startup::frameShown, [&] { dialogs.setParent(startup.frame()); });
    startup.start(SplashWindow::kShowMs);
    return app.exec();
}
