#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dirov::platform {

void Canvas::makeDrawable() {
    // A picture shown as is is drawn on as RGB32, the same pixels setPicture would have made.
    if (m_image.format() != QImage::Format_RGB32)
        m_image = m_image.convertToFormat(QImage::Format_RGB32);
}

template <class Step>
void Canvas::paint(Step step) {
    makeDrawable();
    {
        QPainter p(&m_image);
        step(p);
    }
    if (m_recording) m_steps.emplace_back(std::move(step));
}

void Canvas::startSteps(bool blank) {
    m_steps.clear();
    if (!m_recording) return;
    if (blank)
        m_steps.emplace_back([back = m_back, size = m_image.size()](QPainter& p) {
            p.fillRect(QRect(QPoint(0, 0), size), back);
        });
    else  // a picture set from outside, or whatever was drawn before recording began
        m_steps.emplace_back([base = m_image.copy()](QPainter& p) { p.drawImage(0, 0, base); });
}

void Canvas::setRecording(bool on) {
    m_recording = on;
    startSteps(false);
}

void Canvas::replay(QPainter& painter) const { Replay(painter, m_steps, m_image.size()); }

void Canvas::Replay(QPainter& painter, const std::vector<PaintStep>& steps, QSize size) {
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
    // Each step starts from a plain painter, as each call on the picture does.
    for (const PaintStep& step : steps) {
        painter.save();
        step(painter);
        painter.restore();
    }
    painter.restore();
}

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    m_image = QImage(1, 1, QImage::Format_RGB32);
    m_image.fill(m_back);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::resizePicture(int widthPx, int heightPx) {
    m_image = QImage(std::max(1, widthPx), std::max(1, heightPx), QImage::Format_RGB32);
    m_image.fill(m_back);
    startSteps(true);
    setFixedSize(displaySize());
    update();
}

void Canvas::setPicture(const QImage& picture) {
    m_image = picture.format() == QImage::Format_RGB32
                  ? picture
                  : picture.convertToFormat(QImage::Format_RGB32);
    startSteps(false);
    setFixedSize(displaySize());
    update();
}

QSize Canvas::displaySize() const {
    if (m_zoom == 1) return m_image.size();
    return {std::max(1, static_cast<int>(std::lround(m_image.width() * m_zoom))),
            std::max(1, static_cast<int>(std::lround(m_image.height() * m_zoom)))};
}

void Canvas::setDisplayZoom(double zoom) {
    if (!(zoom > 0)) return;
    m_zoom = zoom;
    setFixedSize(displaySize());
    update();
}

void Canvas::setDisplayOverlay(const QImage& base, std::vector<OverlayMark> marks) {
    m_overlayBase = base;
    m_overlay = std::move(marks);
    update();
}

void Canvas::showPictureAsIs(const QImage& picture) {
    m_image = picture;
    startSteps(false);  // a copy: the buffer under the picture need not outlive the steps
    setFixedSize(displaySize());
    update();
}

QRgb Canvas::pixel(int column, int row) const {
    if (!m_image.valid(column, row)) return 0;
    return m_image.pixel(column, row) & 0xFFFFFF;
}

void Canvas::setScale(double left, double top, double right, double bottom) {
    if (right == left || bottom == top) return;  // a degenerate scale would divide by zero
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_userScale = true;
    m_curX = left;
    m_curY = top;
}

void Canvas::resetScale() { m_userScale = false; }

double Canvas::toPixelX(double x) const {
    return m_userScale ? (x - m_left) * m_image.width() / (m_right - m_left) : x;
}
double Canvas::toPixelY(double y) const {
    return m_userScale ? (y - m_top) * m_image.height() / (m_bottom - m_top) : y;
}
double Canvas::toUserX(double px) const {
    return m_userScale ? m_left + px * (m_right - m_left) / m_image.width() : px;
}
double Canvas::toUserY(double py) const {
    return m_userScale ? m_top + py * (m_bottom - m_top) / m_image.height() : py;
}
double Canvas::lengthToPixelsX(double length) const {
    return m_userScale ? std::abs(length * m_image.width() / (m_right - m_left)) : std::abs(length);
}
double Canvas::lengthToPixelsY(double length) const {
    return m_userScale ? std::abs(length * m_image.height() / (m_bottom - m_top))
                       : std::abs(length);
}
double Canvas::pixelsToLengthX(double px) const {
    return m_userScale ? std::abs(px * (m_right - m_left) / m_image.width()) : std::abs(px);
}
double Canvas::pixelsToLengthY(double py) const {
    return m_userScale ? std::abs(py * (m_bottom - m_top) / m_image.height()) : std::abs(py);
}

void Canvas::clear() {
    makeDrawable();
    m_image.fill(m_back);
    startSteps(true);
    m_curX = m_userScale ? m_left : 0;
    m_curY = m_userScale ? m_top : 0;
    update();
}

void Canvas::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, m_fore); }

void Canvas::line(double x1, double y1, double x2, double y2, QColor color) {
    paint([pen = QPen(color, m_drawWidth, Qt::SolidLine, Qt::SquareCap), a = toPixels(x1, y1),
           b = toPixels(x2, y2)](QPainter& p) {
        p.setPen(pen);
        p.drawLine(a, b);
    });
    m_curX = x2;
    m_curY = y2;
}

void Canvas::box(double x1, double y1, double x2, double y2, QColor color, bool filled) {
    const QRectF r = QRectF(toPixels(x1, y1), toPixels(x2, y2)).normalized();
    paint([r, color, filled, width = m_drawWidth](QPainter& p) {
        if (filled) {
            p.fillRect(r, color);
        } else {
            p.setPen(QPen(color, width));
            p.drawRect(r);
        }
    });
}

void Canvas::circle(double cx, double cy, double radius, QColor color) {
    paint([pen = QPen(color, m_drawWidth), c = toPixels(cx, cy),
           rx = lengthToPixelsX(radius)](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, rx, rx);
    });
}

void Canvas::point(double x, double y, QColor color) {
    const QPointF px = toPixels(x, y);
    const int c = static_cast<int>(std::floor(px.x()));
    const int r = static_cast<int>(std::floor(px.y()));
    if (m_drawWidth <= 1) {
        if (!m_image.valid(c, r)) return;
        makeDrawable();
        m_image.setPixel(c, r, color.rgb());
        if (m_recording)
            m_steps.emplace_back([c, r, color](QPainter& p) { p.fillRect(c, r, 1, 1, color); });
        return;
    }
    paint([square = QRect(c - m_drawWidth / 2, r - m_drawWidth / 2, m_drawWidth, m_drawWidth),
           color](QPainter& p) { p.fillRect(square, color); });
}

void Canvas::print(const QString& text) {
    drawText(m_curX, m_curY, text);
    m_curX = m_userScale ? m_left : 0;
    m_curY += textHeight();
}

void Canvas::drawText(double x, double y, const QString& text) {
    if (text.isEmpty()) return;
    const QFontMetricsF fm(m_font, &m_image);
    paint([font = m_font, pen = m_fore, at = toPixels(x, y) + QPointF(0, fm.ascent()),
           text](QPainter& p) {
        p.setFont(font);
        p.setPen(pen);
        p.drawText(at, text);
    });
}

double Canvas::textWidth(const QString& text) const {
    return pixelsToLengthX(QFontMetricsF(m_font, &m_image).horizontalAdvance(text));
}

double Canvas::textHeight() const {
    return pixelsToLengthY(QFontMetricsF(m_font, &m_image).height());
}

void Canvas::polygonPx(const QPolygon& points, QColor outline, QColor fill) {
    paint([points, outline, fill](QPainter& p) {
        p.setPen(QPen(outline, 1));
        p.setBrush(fill);
        p.drawPolygon(points);
    });
}

namespace {

// The picture's pixels as rows of 32-bit values.
struct Pixels {
    QRgb* bits;
    qsizetype stride;  // in pixels
    int width, height;
    QRgb* row(int y) const { return bits + y * stride; }
};

// A one-pixel line from a to b, clipped to the picture.
void PlotLine(const Pixels& image, QPoint a, QPoint b, QRgb colour) {
    const int w = image.width, h = image.height;
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x >= 0 && y >= 0 && x < w && y < h) image.row(y)[x] = colour;
        if (x == b.x() && y == b.y()) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Fills the pixels whose centres lie between the leftmost and rightmost crossing of the
// outline on their row: the quadrilateral itself when it is convex, as surface cells are.
void FillQuad(const Pixels& image, const QPoint* p, QRgb colour) {
    int top = p[0].y(), bottom = p[0].y();
    for (int k = 1; k < 4; ++k) {
        top = std::min(top, p[k].y());
        bottom = std::max(bottom, p[k].y());
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, image.height - 1);
    const int width = image.width;
    for (int y = top; y <= bottom; ++y) {
        const double cy = y + 0.5;
        double left = 1e30, right = -1e30;
        for (int k = 0; k < 4; ++k) {
            const QPoint a = p[k], b = p[(k + 1) % 4];
            if ((a.y() <= cy) == (b.y() <= cy)) continue;  // the edge does not cross this row
            const double x = a.x() + (cy - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            left = std::min(left, x);
            right = std::max(right, x);
        }
        const int from = std::max(0, static_cast<int>(std::ceil(left - 0.5)));
        const int to = std::min(width - 1, static_cast<int>(std::floor(right - 0.5)));
        QRgb* line = image.row(y);
        for (int x = from; x <= to; ++x) line[x] = colour;
    }
}

}  // namespace

// Drawn straight into the picture's pixels: thousands of cells of a few pixels each cost far
// less than through a painter, which spends most of its time setting up each polygon.
void Canvas::quadsPx(const std::vector<ShadedQuad>& quads) {
    if (quads.empty()) return;
    makeDrawable();
    const Pixels image{reinterpret_cast<QRgb*>(m_image.bits()), m_image.bytesPerLine() / 4,
                       m_image.width(), m_image.height()};
    for (const ShadedQuad& q : quads) {
        FillQuad(image, q.points, q.fill | 0xFF000000u);
        for (int k = 0; k < 4; ++k)
            PlotLine(image, q.points[k], q.points[(k + 1) % 4], q.outline | 0xFF000000u);
    }
    if (!m_recording) return;
    // The same cells as polygons, for a page that keeps them sharp at any magnification.
    m_steps.emplace_back([quads](QPainter& p) {
        p.translate(0.5, 0.5);  // the outlines run through pixel centres, as plotted above
        for (const ShadedQuad& q : quads) {
            p.setPen(QPen(QColor::fromRgb(q.outline), 1));
            p.setBrush(QColor::fromRgb(q.fill));
            p.drawPolygon(q.points, 4);
        }
    });
}

void Canvas::drawPicture(const QImage& picture, double x, double y, double width, double height,
                         bool mirrorHorizontally, bool mirrorVertically) {
    if (picture.isNull()) return;
    const QRectF target = QRectF(toPixels(x, y), toPixels(x + width, y + height)).normalized();
    paint([target, shown = mirrorHorizontally || mirrorVertically
                               ? picture.mirrored(mirrorHorizontally, mirrorVertically)
                               : picture](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(target, shown);
    });
}

void Canvas::drawCells(const QImage& cells, double x, double y, double width, double height) {
    if (cells.isNull()) return;
    const QRectF target = QRectF(toPixels(x, y), toPixels(x + width, y + height)).normalized();
    makeDrawable();
    {
        QPainter p(&m_image);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(target, cells);
    }
    if (!m_recording) return;
    // A page would smooth the few cells it is given; it gets the picture's own sharp pixels.
    const QRect covered = target.toAlignedRect() & m_image.rect();
    if (covered.isEmpty()) return;
    m_steps.emplace_back([covered, pixels = m_image.copy(covered)](QPainter& p) {
        p.drawImage(covered.topLeft(), pixels);
    });
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QPaintEngine* engine = p.paintEngine();
    if (m_recording && m_zoom == 1 && engine &&
        (engine->type() == QPaintEngine::Pdf || engine->type() == QPaintEngine::SVG)) {
        replay(p);  // rendered onto a page: the drawing itself, as vectors
        return;
    }
    p.fillRect(event->rect(), palette().window());
    if (m_zoom == 1) {
        p.drawImage(event->rect().topLeft(), m_image, event->rect());
        return;
    }
    const bool overlaid = !m_overlayBase.isNull() && m_overlayBase.size() == m_image.size();
    p.setClipRect(event->rect());
    p.save();
    p.scale(m_zoom, m_zoom);
    // Reduced pictures are smoothed so that thin dark fringes do not vanish between rows, and
    // enlarged plots so that their lines and texts stay even; a magnified photograph shows its
    // pixels as squares, which is what marking by the pixel needs.
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1 || !overlaid);
    p.drawImage(QPointF(0, 0), overlaid ? m_overlayBase : m_image);
    p.restore();
    if (!overlaid) return;
    // A picture pixel's centre is at (x + 0.5) * zoom on the widget.
    auto screen = [this](double v) { return (v + 0.5) * m_zoom; };
    for (const OverlayMark& mark : m_overlay) {
        const QPointF c(screen(mark.x), screen(mark.y));
        if (mark.shape == OverlayMark::Shape::Circle) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(mark.color, 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, mark.size * m_zoom, mark.size * m_zoom);
        } else {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(mark.color, 1));
            const QPointF px(std::floor(c.x()), std::floor(c.y()));
            p.drawLine(px - QPointF(mark.size, 0), px + QPointF(mark.size, 0));
            p.drawLine(px - QPointF(0, mark.size), px + QPointF(0, mark.size));
        }
    }
}

}  // namespace dirov::platform
