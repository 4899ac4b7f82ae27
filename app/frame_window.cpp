#include "app/frame_window.h"

#include <QLabel>

namespace dirov::app {

FrameWindow::FrameWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(kFrameCaption));
    auto* label = new QLabel(tr("Interferogram Analysis Software"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1280, 800);
}

}  // namespace dirov::app
