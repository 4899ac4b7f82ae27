#pragma once
// A picture box: a persistent picture that keeps whatever is drawn on it, with a user
// coordinate scale (left, top, right, bottom) like the plots define theirs. Drawing calls
// take user coordinates unless their name says pixels; the pixel origin is the top-left
// corner, y downwards. refresh() shows what was drawn.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygon>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

namespace dirov::platform {

// A mark drawn over a magnified or reduced picture at a fixed screen size: a circle's line
// and a cross's arms stay one screen pixel wide and a cross keeps its arm in screen pixels.
struct OverlayMark {
    enum class Shape { Circle, Cross };
    Shape shape = Shape::Cross;
    double x = 0, y = 0;  // picture pixels
    double size = 0;      // a circle's radius in picture pixels; a cross's arm in screen pixels
    QColor color;
};

class Canvas : public QWidget {
    Q_OBJECT
  public:
    explicit Canvas(QWidget* parent = nullptr);

    // The picture. Resizing clears it to the back colour.
    void resizePicture(int widthPx, int heightPx);
    void setPicture(const QImage& picture);  // takes the picture's size
    // Shows picture in its own format, without converting a copy: for large pictures that are
    // only looked at, such as a read-only QImage over another buffer's rows (which must then
    // outlive its showing). Drawing on it afterwards draws on a private RGB32 copy.
    void showPictureAsIs(const QImage& picture);
    const QImage& picture() const { return m_image; }
    int pictureWidth() const { return m_image.width(); }
    int pictureHeight() const { return m_image.height(); }
    QRgb pixel(int column, int row) const;  // 0 outside the picture

    // The user scale; the default is one unit per pixel from (0, 0).
    void setScale(double left, double top, double right, double bottom);
    void resetScale();
    double toPixelX(double x) const;
    double toPixelY(double y) const;
    double toUserX(double px) const;
    double toUserY(double py) const;
    double lengthToPixelsX(double length) const;  // a width in user units, in pixels
    double lengthToPixelsY(double length) const;
    double pixelsToLengthX(double px) const;
    double pixelsToLengthY(double py) const;

    // Pen, fill and text state used by the calls below.
    void setBackColor(QColor color) { m_back = color; }
    void setForeColor(QColor color) { m_fore = color; }
    void setDrawWidth(int px) { m_drawWidth = px < 1 ? 1 : px; }
    void setBold(bool bold) { m_font.setBold(bold); }
    void setFontPointSize(double points) { m_font.setPointSizeF(points); }
    void setFontFamily(const QString& family) { m_font.setFamily(family); }
    const QFont& textFont() const { return m_font; }
    QColor foreColor() const { return m_fore; }

    void clear();  // back colour everywhere, current position to the scale's top left
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, QColor color);
    void box(double x1, double y1, double x2, double y2, QColor color, bool filled);
    void circle(double cx, double cy, double radius, QColor color);  // radius in x units
    void point(double x, double y, QColor color);

    // Text at the current position; print() then moves to the start of the next line.
    void setCurrentPosition(double x, double y) {
        m_curX = x;
        m_curY = y;
    }
    double currentX() const { return m_curX; }
    double currentY() const { return m_curY; }
    void print(const QString& text);
    void drawText(double x, double y,
                  const QString& text);           // top-left at (x, y), position unchanged
    double textWidth(const QString& text) const;  // in user units
    double textHeight() const;                    // one line, in user units

    // Polygon in device pixels with its own outline and fill colours (surface cells).
    void polygonPx(const QPolygon& points, QColor outline, QColor fill);
    // Many quadrilaterals in device pixels, drawn in order with one painter: a surface of
    // thousands of cells costs no painter set-up per cell.
    struct ShadedQuad {
        QPoint points[4];
        QRgb outline;
        QRgb fill;
    };
    void quadsPx(const std::vector<ShadedQuad>& quads);

    // Paints a whole picture stretched into the user rectangle; mirror flips it.
    void drawPicture(const QImage& picture, double x, double y, double width, double height,
                     bool mirrorHorizontally = false, bool mirrorVertically = false);
    // Paints a picture of cells (one pixel per cell) stretched into the user rectangle with
    // sharp cell edges: the way big cell maps are filled without a painter call per cell.
    void drawCells(const QImage& cells, double x, double y, double width, double height);

    // Recording: while on, every drawing call is also kept as painter steps in picture pixels,
    // so that the same drawing can be replayed as vectors onto another paint device (an SVG
    // or PDF page), and the widget paints those steps when rendered onto such a device.
    // Clearing or replacing the picture drops the steps it covers. Cell maps are kept as the
    // picture's own pixels, surfaces' cells as polygons. Off by default: the window only
    // ever needs the picture.
    using PaintStep = std::function<void(QPainter&)>;
    void setRecording(bool on);
    bool recording() const { return m_recording; }
    const std::vector<PaintStep>& recorded() const { return m_steps; }
    // Paints the recorded steps onto painter, clipped to the picture's rectangle.
    void replay(QPainter& painter) const;
    // The same for steps kept apart from their canvas, whose picture had `size`.
    static void Replay(QPainter& painter, const std::vector<PaintStep>& steps, QSize size);

    void refresh() { update(); }
    QSize sizeHint() const override { return displaySize(); }

    // Shown magnified (zoom > 1) or reduced; the picture and the drawing calls keep picture
    // pixels. Away from 1 the widget shows `base` with `marks` over it when a base of the
    // picture's size was given (marks keep their screen size), else the picture itself.
    void setDisplayZoom(double zoom);
    double displayZoom() const { return m_zoom; }
    void setDisplayOverlay(const QImage& base, std::vector<OverlayMark> marks);
    QSize displaySize() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPointF toPixels(double x, double y) const { return {toPixelX(x), toPixelY(y)}; }
    void makeDrawable();  // before drawing on the picture
    // Paints step onto the picture with a fresh painter and keeps it when recording.
    template <class Step>
    void paint(Step step);
    // A new picture covers the steps so far: blank (the back colour) or the picture as it is.
    void startSteps(bool blank);
    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    bool m_userScale = false;
    QImage m_image;
    QColor m_back = Qt::white;
    QColor m_fore = Qt::black;
    int m_drawWidth = 1;
    QFont m_font;
    double m_curX = 0, m_curY = 0;
    double m_zoom = 1;
    QImage m_overlayBase;
    std::vector<OverlayMark> m_overlay;
    bool m_recording = false;
    std::vector<PaintStep> m_steps;
};

}  // namespace dirov::platform
