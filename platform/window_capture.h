#pragma once
// Pictures of windows as they look now, for printing and saving the screen. The toolkit paints
// the widget into the picture, so a window covered by another or partly off screen still
// comes out whole. Frame and title bar belong to the window manager and are not included.
#include <QImage>

class QWidget;

namespace dirov::platform {

// The whole window: for a main window its menu bar and everything inside the frame.
QImage CaptureWholeWindow(QWidget& window);
// The client area only (the widget itself, without the window's menu bar).
QImage CaptureClientArea(QWidget& widget);

}  // namespace dirov::platform
