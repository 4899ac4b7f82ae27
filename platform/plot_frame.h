#pragma once
// Room for a plot that grows with the window. The plot is drawn again at the size it is shown,
// keeping its proportions, a moment after the last resize (dragging a window edge does not
// redraw at every step); never smaller than its first size, so that a small screen scrolls.
#include <QTimer>
#include <QWidget>
#include <functional>

namespace dirov::platform {

class Canvas;

class PlotFrame : public QWidget {
    Q_OBJECT
  public:
    // One canvas, taken as the frame's child: its picture grows in proportion to its size now.
    explicit PlotFrame(Canvas* canvas, QWidget* parent = nullptr);
    // A group of widgets laid out together (a plot with its legend, sliders, profiles), taken
    // as the frame's child. grow(spare) sizes the group's canvases (and draws them) to use the
    // spare room (negative when the frame got smaller than the group) and returns how much the
    // group is now larger than its first size; the group then takes its size hint.
    PlotFrame(QWidget* content, std::function<QSize(QSize spare)> grow, QWidget* parent = nullptr);

    // Draws the canvas's plot again after its picture took a new size (the picture is then
    // blank). Returns false when there is no plot to draw: the old picture is stretched.
    void setRedraw(std::function<bool()> redraw) { m_redraw = std::move(redraw); }

    // A canvas's frame asks for no more height than its width allows, so that what stands
    // below it in a column follows it instead of the column's foot.
    void setHeightFollowsWidth(bool follows) {
        m_heightFollowsWidth = follows;
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return m_heightFollowsWidth && m_canvas; }
    int heightForWidth(int width) const override;

    Canvas* canvas() const { return m_canvas; }  // null for a group
    QWidget* content() const { return m_content; }
    // Applies a resize still waiting for its moment (tests, and a frame about to be read).
    void applyPendingSize();

    // The plot at its first size.
    QSize sizeHint() const override { return m_content->sizeHint() - m_grown; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Wait after the last resize before drawing again.
    static constexpr int kSettleMs = 60;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QSize growCanvas(QSize spare);
    QWidget* m_content;
    Canvas* m_canvas = nullptr;
    QSize m_base;   // a canvas's first picture size
    QSize m_grown;  // the content's growth beyond its first size
    std::function<QSize(QSize)> m_grow;
    std::function<bool()> m_redraw;
    bool m_heightFollowsWidth = false;
    QTimer m_settle;
};

}  // namespace dirov::platform
