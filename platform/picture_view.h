#pragma once
// A Canvas inside a scrolled viewport: the picture is shown at one picture pixel per screen
// pixel, with scroll bars where it is larger than the viewport.
#include <QScrollArea>

#include "platform/canvas.h"

namespace dirov::platform {

class PictureView : public QScrollArea {
    Q_OBJECT
  public:
    explicit PictureView(QWidget* parent = nullptr);
    Canvas* canvas() const { return m_canvas; }
    // Shows a picture from its top-left corner, scroll bars back at 0.
    void showPicture(const QImage& picture);
    // Empties the view (the picture becomes a 1 x 1 back-coloured one).
    void clearPicture();

  private:
    Canvas* m_canvas;
};

}  // namespace dirov::platform
