#include "platform/window_capture.h"

#include <QPixmap>
#include <QWidget>

namespace dirov::platform {

namespace {
QImage Grab(QWidget& w) {
    // One picture pixel per logical pixel, whatever the screen's scale factor.
    QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.size() != w.size())
        image = image.scaled(w.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
}  // namespace

QImage CaptureWholeWindow(QWidget& window) { return Grab(*window.window()); }

QImage CaptureClientArea(QWidget& widget) { return Grab(widget); }

}  // namespace dirov::platform
