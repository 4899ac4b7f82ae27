/*
 * Wraps one canvas or a group of widgets and, once resizing has settled, grows the content to fill
 * the frame. Resize events and layout requests restart a single-shot timer. When it fires,
 * applyPendingSize passes the spare room to the grow function. For a lone canvas that function is
 * growCanvas, which scales the first picture size evenly and then redraws the plot or stretches
 * the old picture. The growth it returns is kept in m_grown, so that the frame's own size hint
 * stays at the first size.
 */
#include "platform/plot_frame.h"

#include <QEvent>
#include <QLayout>
#include <algorithm>
#include <cmath>

#include "platform/canvas.h"

namespace dirov::platform {

// Passes an empty grow function, which the main constructor takes to mean that the content is a
// single canvas.
PlotFrame::PlotFrame(Canvas* canvas, QWidget* parent) : PlotFrame(canvas, nullptr, parent) {}

PlotFrame::PlotFrame(QWidget* content, std::function<QSize(QSize)> grow, QWidget* parent)
    : QWidget(parent), m_content(content), m_grow(std::move(grow)) {
    setObjectName(content->objectName() + QStringLiteral("Frame"));
    content->setParent(this);
    // With no grow function the content is treated as a Canvas, and its picture size now becomes
    // the base that all later growth is measured from.
    if (!m_grow) {
        m_canvas = static_cast<Canvas*>(content);
        m_base = m_canvas->picture().size();
        m_grow = [this](QSize spare) { return growCanvas(spare); };
    }
    content->move(0, 0);
    content->resize(content->sizeHint());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The timer fires only once per burst: each resize restarts it, so growth happens kSettleMs
    // after the last resize.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &PlotFrame::applyPendingSize);
}

void PlotFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_settle.start();
}

bool PlotFrame::event(QEvent* event) {
    // The content is no layout item: a change of its size hint (fonts once shown, a canvas
    // resized from outside) reaches the frame as a layout request.
    if (event->type() == QEvent::LayoutRequest) {
        m_content->resize(m_content->sizeHint());
        updateGeometry();
        m_settle.start();
    }
    return QWidget::event(event);
}

int PlotFrame::heightForWidth(int width) const {
    // The base height is scaled by the width ratio and never goes below the base. With a 400 x 300
    // base, a width of 800 gives 600 and a width of 200 gives 300. Integer division truncates.
    return std::max(m_base.height(), width * m_base.height() / m_base.width());
}

void PlotFrame::applyPendingSize() {
    m_settle.stop();
    if (!isVisible()) return;  // a drawing made off screen (the command line) keeps its size
    const QSize now = m_content->sizeHint();
    // The spare room is the frame's size minus the content's hint, and it is negative when the
    // frame is smaller.
    m_grown = m_grow(QSize(width() - now.width(), height() - now.height()));
    m_content->resize(m_content->sizeHint());
}

QSize PlotFrame::growCanvas(QSize spare) {
    const QSize now = m_canvas->picture().size();
    // The smaller of the two room-to-base ratios keeps the proportions, and the floor of 1 stops
    // the picture from shrinking below its base. Example: base 400 x 300, picture 400 x 300, spare
    // 200 x 0 gives min(1.5, 1.0) = 1, so nothing changes.
    const double scale =
        std::max(1.0, std::min((now.width() + spare.width()) / double(m_base.width()),
                               (now.height() + spare.height()) / double(m_base.height())));
    const QSize target(static_cast<int>(std::floor(m_base.width() * scale)),
                       static_cast<int>(std::floor(m_base.height() * scale)));
    if (target != now) {
        // The old picture is copied before resizePicture blanks it, so that it can be stretched if
        // no redraw happens.
        const QImage old = m_canvas->picture();
        m_canvas->resizePicture(target.width(), target.height());
        if (!m_redraw || !m_redraw())
            m_canvas->setPicture(
                old.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // The result is the growth beyond the base, which sizeHint subtracts again.
    return target - m_base;
}

}  // namespace dirov::platform
