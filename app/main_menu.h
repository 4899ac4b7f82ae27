#pragma once
// The menu bar of the program: File, Report, Help and About, every item in its order.
// Items whose windows are not part of this build are shown disabled with a note; the data-file
// items wait (disabled) while a command runs.
class QMenuBar;
class QWidget;

namespace dirov::app {

class MainWindow;

// Fills the bar; Exit closes `frame`.
void BuildMainMenu(QMenuBar* bar, MainWindow* main, QWidget* frame);

}  // namespace dirov::app
