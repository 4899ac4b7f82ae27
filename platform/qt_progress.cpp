#include "platform/qt_progress.h"

#include <QApplication>

namespace dirov::platform {

void QtProgress::begin() {
    if (m_depth++ > 0 || !m_bar) return;
    m_bar->setValue(0);
    m_bar->setVisible(true);
    m_sinceEvents.start();
}

void QtProgress::setValue(int percent) {
    if (!m_bar) return;
    m_bar->setValue(percent);
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() >= 50) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.restart();
    }
}

void QtProgress::end() {
    if (m_depth == 0 || --m_depth > 0 || !m_bar) return;
    m_bar->setVisible(false);
}

}  // namespace dirov::platform
