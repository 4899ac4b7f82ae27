#pragma once
// A Canvas inside a scrolled viewport: the picture is shown at one picture pixel per screen
// pixel, or magnified or reduced, with scroll bars where it is larger than the viewport.
// Ctrl with the mouse wheel zooms about the cursor; the middle button, or the left one with
// Space held, drags the picture.
#include <QScrollArea>

#include "platform/canvas.h"

namespace dirov::platform {

class PictureView : public QScrollArea {
    Q_OBJECT
  public:
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 16;

    explicit PictureView(QWidget* parent = nullptr);
    Canvas* canvas() const { return m_canvas; }
    // Shows a picture at 100 % from its top-left corner, scroll bars back at 0.
    void showPicture(const QImage& picture);
    // Empties the view (the picture becomes a 1 x 1 back-coloured one).
    void clearPicture();

    double zoom() const { return m_canvas->displayZoom(); }
    // Sets the zoom (clamped) keeping the picture point under the viewport position `anchor`
    // where it is on the screen.
    void setZoom(double zoom, QPointF anchor);
    void setZoom(double zoom);  // about the viewport's centre
    void zoomIn();              // one step of the zoom ladder
    void zoomOut();
    void fitToWindow();        // the whole picture in the viewport
    void panBy(QPoint delta);  // the picture moves by delta screen pixels
    bool panning() const { return m_panning || m_spaceHeld; }

  signals:
    void zoomChanged(double zoom);

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    Canvas* m_canvas;
    bool m_panning = false;
    bool m_spaceHeld = false;
    QPoint m_panFrom;
};

}  // namespace dirov::platform
