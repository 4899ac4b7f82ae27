#include "platform/picture_view.h"

#include <QScrollBar>

namespace dirov::platform {

PictureView::PictureView(QWidget* parent) : QScrollArea(parent), m_canvas(new Canvas) {
    setWidget(m_canvas);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
}

void PictureView::showPicture(const QImage& picture) {
    m_canvas->setPicture(picture);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void PictureView::clearPicture() {
    m_canvas->resizePicture(1, 1);
    m_canvas->clear();
}

}  // namespace dirov::platform
