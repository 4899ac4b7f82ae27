#pragma once
// The outer window of the program: its caption, the menu bar and the main window inside.
// Closing it in any way asks the closing question first.
#include <QMainWindow>

#include "app/program_texts.h"

namespace dirov::platform {
class Dialogs;
}

namespace dirov::app {

class MainWindow;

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

}  // namespace dirov::app
