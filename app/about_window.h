#pragma once
// The about window: the program's name, what it is, and its version. Modal.
#include <QDialog>

namespace dirov::app {

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

}  // namespace dirov::app
