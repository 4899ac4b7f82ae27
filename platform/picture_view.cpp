/*
 * Shows a Canvas in a QScrollArea that owns it, adding zoom and drag-to-pan. The zoom is held by
 * the canvas (displayZoom), and every change goes through setZoom, which keeps an anchor point
 * still and emits zoomChanged only on a real change. Panning is a small state machine: m_spaceHeld
 * tracks the Space key, m_panning tracks a drag in progress, and m_panFrom holds the last mouse
 * position. The mouse handlers move the scroll bars by each step's delta.
 */
#include "platform/picture_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace dirov::platform {

namespace {

// Zoom steps of the keyboard and menu: round figures, so that 100 % is always one of them.
constexpr std::array<double, 15> kLadder = {0.1, 0.125, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 1,
                                            1.5, 2,     3,    4,       6,   8,       16};

}  // namespace

PictureView::PictureView(QWidget* parent) : QScrollArea(parent), m_canvas(new Canvas) {
    setWidget(m_canvas);
    // Not resizable: the scroll area keeps the canvas at its own size, so scroll bars appear when
    // that size exceeds the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);  // Space-drag needs the keys
}

void PictureView::showPicture(const QImage& picture) {
    // The old zoom is read before it is reset, so the signal is sent only when the zoom really
    // changed.
    const bool zoomed = zoom() != 1;
    m_canvas->setDisplayZoom(1);  // a new picture opens at one pixel per pixel
    m_canvas->setPicture(picture);
    if (zoomed) emit zoomChanged(1);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void PictureView::clearPicture() {
    // The zoom is left as it is and no signal is sent.
    m_canvas->resizePicture(1, 1);
    m_canvas->clear();
}

void PictureView::setZoom(double zoom, QPointF anchor) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const double old = this->zoom();
    // The picture position under the anchor, in picture pixels.
    const double px = (anchor.x() + horizontalScrollBar()->value()) / old;
    const double py = (anchor.y() + verticalScrollBar()->value()) / old;
    m_canvas->setDisplayZoom(zoom);
    // The scroll bars' ranges follow the canvas's new size only once the scroll area has seen
    // it; do that now so that the anchor can be kept.
    QResizeEvent resized(widget()->size(), widget()->size());
    QScrollArea::eventFilter(widget(), &resized);
    // setValue clamps to the scroll bar's range, so near the picture's edges the anchor point can
    // drift.
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(px * zoom - anchor.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(py * zoom - anchor.y())));
    // Compared after clamping, so a request beyond the limits at a limit emits nothing.
    if (zoom != old) emit zoomChanged(zoom);
}

void PictureView::setZoom(double zoom) {
    setZoom(zoom, QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void PictureView::zoomIn() {
    const double z = zoom();
    // The 0.1 % tolerance stops a zoom that equals a step, give or take rounding, from counting as
    // below it. From 1 the next step is 1.5; from 0.9 it is 1.
    const auto* next =
        std::find_if(kLadder.begin(), kLadder.end(), [z](double step) { return step > z * 1.001; });
    // Past the top step this is kMaxZoom, so at 16 nothing changes.
    setZoom(next == kLadder.end() ? kMaxZoom : *next);
}

void PictureView::zoomOut() {
    const double z = zoom();
    const auto next = std::find_if(kLadder.rbegin(), kLadder.rend(),
                                   [z](double step) { return step < z / 1.001; });
    // Below 0.1 there is no lower step, so this falls back to kMinZoom.
    setZoom(next == kLadder.rend() ? kMinZoom : *next);
}

void PictureView::fitToWindow() {
    const QImage& picture = m_canvas->picture();
    // The viewport without scroll bars: at the fitting zoom they are not needed.
    const QSize room = maximumViewportSize();
    const double zoom = std::min(room.width() / static_cast<double>(picture.width()),
                                 room.height() / static_cast<double>(picture.height()));
    // Rounding down to a thousandth keeps the scaled picture from exceeding the room by a pixel.
    // Anchoring at 0, 0 keeps the top-left corner in place. A 1600 × 1000 picture in 800 × 600 of
    // room gives min(0.5, 0.6) = 0.5.
    setZoom(std::floor(zoom * 1000) / 1000, QPointF(0, 0));
}

void PictureView::panBy(QPoint delta) {
    // The value is subtracted so the picture follows the mouse: dragging right lowers the scroll
    // value.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
}

void PictureView::wheelEvent(QWheelEvent* event) {
    // Without Ctrl the wheel scrolls as usual.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // One notch (120) zooms by a quarter.
    const double notches = event->angleDelta().y() / 120.0;
    // Two notches give 1.25² = 1.5625 and one notch back gives 0.8. A purely horizontal wheel
    // gives 0 and is accepted without zooming.
    if (notches != 0) setZoom(zoom() * std::pow(1.25, notches), event->position());
    event->accept();
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && m_spaceHeld)) {
        m_panning = true;
        // Only differences between positions are used, so which widget they are measured from does
        // not matter.
        m_panFrom = event->position().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QScrollArea::mousePressEvent(event);
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    if (m_panning) {
        const QPoint at = event->position().toPoint();
        // Moves by the step since the last event, then makes this position the new origin, so
        // steps never add up twice.
        panBy(at - m_panFrom);
        m_panFrom = at;
        event->accept();
        return;
    }
    QScrollArea::mouseMoveEvent(event);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing either the middle or the left button ends a drag, whichever one started it.
    if (m_panning && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
        m_panning = false;
        // If Space is still held the open hand stays, ready for another drag.
        viewport()->setCursor(m_spaceHeld ? Qt::OpenHandCursor : Qt::ArrowCursor);
        event->accept();
        return;
    }
    QScrollArea::mouseReleaseEvent(event);
}

void PictureView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        // Auto-repeats are accepted but change nothing, so holding Space neither resets the cursor
        // nor reaches the scroll area.
        if (!event->isAutoRepeat()) {
            m_spaceHeld = true;
            viewport()->setCursor(Qt::OpenHandCursor);
        }
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void PictureView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat()) {
            m_spaceHeld = false;
            // During a drag the closed hand stays until the button is released.
            if (!m_panning) viewport()->setCursor(Qt::ArrowCursor);
        }
        event->accept();
        return;
    }
    QScrollArea::keyReleaseEvent(event);
}

void PictureView::focusOutEvent(QFocusEvent* event) {
    m_spaceHeld = false;  // the key's release goes elsewhere
    if (!m_panning) viewport()->setCursor(Qt::ArrowCursor);
    QScrollArea::focusOutEvent(event);
}

}  // namespace dirov::platform
