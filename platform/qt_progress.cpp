#include "platform/qt_progress.h"

#include <QApplication>

namespace dirov::platform {

// Work that ends within 50 ms never shows the bar: showing and hiding it lays out and repaints
// the window around it, and a bar that changes at every percent repaints itself each time,
// which together cost more than a quick plot update itself.
void QtProgress::begin() {
    if (m_depth++ > 0 || !m_bar) return;
    m_sinceEvents.start();
}

void QtProgress::setValue(int percent) {
    if (!m_bar || !m_sinceEvents.isValid() || m_sinceEvents.elapsed() < 50) return;
    if (!m_bar->isVisible()) m_bar->setVisible(true);
    m_bar->setValue(percent);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.restart();
}

void QtProgress::end() {
    if (m_depth == 0 || --m_depth > 0 || !m_bar) return;
    m_sinceEvents.invalidate();
    m_bar->setVisible(false);
}

}  // namespace dirov::platform
