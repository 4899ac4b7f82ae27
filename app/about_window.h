#pragma once
// The windows that show who the program is: the splash at start-up and the about window,
// both with the program's picture (the fringes of a slightly astigmatic mirror, drawn from the
// Zernike set so the program shows what it does), its name, what it is and its version.
#include <QDialog>
#include <QImage>
#include <QTimer>

namespace dirov::app {

QImage FringePicture(int sizePx);

// The about window. Modal.
class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

// The splash window: centred, shows the program's picture and texts, and closes itself
// after 3500 ms, when timedOut() tells the start-up to show the frame.
class SplashWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kShowMs = 3500;
    explicit SplashWindow(QWidget* parent = nullptr);
    // Shows the window centred and starts the timer.
    void start(int intervalMs = kShowMs);

  signals:
    void timedOut();

  private:
    void CenterForm();
    QTimer Timer1;
};

}  // namespace dirov::app
