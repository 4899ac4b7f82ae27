#pragma once
// The splash window: centred, shows the program's picture and texts, and closes itself
// after 3500 ms, when timedOut() tells the start-up to show the frame.
#include <QDialog>
#include <QTimer>

namespace dirov::app {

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
