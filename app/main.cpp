#include <QApplication>

#include "app/frame_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    dirov::app::FrameWindow frame;
    frame.show();
    return app.exec();
}
