#pragma once
// The Edit menu (undo and redo of the marks), the View menu (zoom of the image view) and the
// status bar's readout of the image view: position, zoom, active fringe and point counts.
class QMenuBar;
class QStatusBar;

namespace dirov::app {

class MainWindow;

void BuildEditMenu(QMenuBar* bar, MainWindow* main);
void BuildViewMenu(QMenuBar* bar, MainWindow* main);
void InstallImageStatus(QStatusBar* bar, MainWindow* main);

}  // namespace dirov::app
