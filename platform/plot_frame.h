#pragma once
// Room for a plot that grows with the window: the plot's canvas keeps its picture size (the
// plots draw in those pixels) and is shown enlarged, keeping its proportions, to fill the room
// the layout gives; never smaller than the picture, so that a small screen scrolls instead.
#include <QWidget>

namespace dirov::platform {

class Canvas;

class PlotFrame : public QWidget {
    Q_OBJECT
  public:
    // Takes the canvas as its child.
    explicit PlotFrame(Canvas* canvas, QWidget* parent = nullptr);
    Canvas* canvas() const { return m_canvas; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    Canvas* m_canvas;
};

}  // namespace dirov::platform
