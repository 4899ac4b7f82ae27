#include "platform/plot_frame.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "platform/canvas.h"

namespace dirov::platform {

PlotFrame::PlotFrame(Canvas* canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas) {
    setObjectName(canvas->objectName() + QStringLiteral("Frame"));
    canvas->setParent(this);
    canvas->move(0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize PlotFrame::sizeHint() const { return m_canvas->picture().size(); }

void PlotFrame::resizeEvent(QResizeEvent* event) {
    const QSize picture = m_canvas->picture().size();
    const double zoom = std::max(1.0, std::min(event->size().width() / double(picture.width()),
                                               event->size().height() / double(picture.height())));
    // Whole-percent steps: a window resized by a pixel does not rescale every plot.
    m_canvas->setDisplayZoom(std::floor(zoom * 100) / 100);
    QWidget::resizeEvent(event);
}

}  // namespace dirov::platform
