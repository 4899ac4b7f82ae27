#include "capture/ui/image_view_tools.h"

#include <QMouseEvent>
#include <QScrollBar>

#include "core/error.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/picture_view.h"
#include "session/session.h"

namespace dirov::capture::ui {

bool CircleTool::release(const core::ImagePoint& p) {
    if (!m_session.marking().mode) return false;
    platform::RunCommand(m_dialogs, [&] { m_session.addRimPoint(p.x, p.y); });
    return true;
}

void FringePointTool::press(const core::ImagePoint& p) {
    if (!m_pressed) m_session.beginMarksGroup("Place Points");
    m_pressed = true;
    if (m_session.workspace().autoTracePlacement)
        m_session.placeStartPoint(p.x, p.y);
    else
        m_session.placeFringePoint(p.x, p.y);
}

void FringePointTool::drag(const core::ImagePoint& p) { m_session.sprayFringePoint(p.x, p.y); }

void FringePointTool::releaseLeft() {
    if (!m_pressed) return;
    m_pressed = false;
    m_session.endMarksGroup();
}

void FringePointTool::releaseRight(const core::ImagePoint& p) {
    m_session.deleteFringePointsAt(p.x, p.y);
}

ImageViewInput::ImageViewInput(platform::PictureView& view, Session& session,
                               platform::Dialogs& dialogs, QWidget& captionOwner)
    : QObject(&view),
      m_view(view),
      m_session(session),
      m_captionOwner(captionOwner),
      m_circle(session, dialogs),
      m_points(session) {
    // The viewport receives the mouse, so that its positions go through the scroll offset.
    view.canvas()->setAttribute(Qt::WA_TransparentForMouseEvents);
    view.viewport()->setMouseTracking(true);
    view.viewport()->installEventFilter(this);
}

capture::ViewTransform ImageViewInput::transform() const {
    return capture::ViewTransform{
        m_view.horizontalScrollBar()->value(), m_view.verticalScrollBar()->value(),
        m_view.canvas()->pictureWidth(), m_view.canvas()->pictureHeight(), m_view.zoom()};
}

bool ImageViewInput::eventFilter(QObject* watched, QEvent* event) {
    QEvent::Type type = event->type();
    if (type == QEvent::Leave) emit cursorMoved(0, 0, false);
    // The second press of a quick double click arrives as a double click: it is a press too.
    if (type == QEvent::MouseButtonDblClick) type = QEvent::MouseButtonPress;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    if (!m_session.workspace().ImageLoaded || m_session.busy()) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        m_points.releaseLeft();  // closes the press's undo step wherever the button comes up
    const capture::ViewTransform t = transform();
    const core::ImagePoint p = t.toImage(mouse->position().x(), mouse->position().y());
    if (type == QEvent::MouseMove) emit cursorMoved(p.x, p.y, t.onImage(p));
    // The view pans with the middle button and with Space held: no tool sees those.
    if (m_view.panning() || mouse->button() == Qt::MiddleButton ||
        (mouse->buttons() & Qt::MiddleButton))
        return false;
    if (!t.onImage(p)) return false;
    if (type == QEvent::MouseButtonPress)
        picInner_MouseDown(mouse->button(), p.x, p.y);
    else if (type == QEvent::MouseMove)
        picInner_MouseMove(mouse->buttons(), p.x, p.y);
    else
        picInner_MouseUp(mouse->button(), p.x, p.y);
    return true;
}

void ImageViewInput::picInner_MouseDown(Qt::MouseButton button, double x, double y) {
    // A press while a circle is being built is one of its rim points (taken on release).
    if (button == Qt::LeftButton && !m_session.marking().mode) m_points.press({x, y});
}

void ImageViewInput::picInner_MouseMove(Qt::MouseButtons buttons, double x, double y) {
    const core::Workspace& ws = m_session.workspace();
    // While starting points are placed, a drag neither sprays nor moves the readout.
    if (buttons == Qt::LeftButton && ws.autoTracePlacement) return;
    m_captionOwner.setWindowTitle(QString::fromStdString(ws.ImageTitle) +
                                  QStringLiteral("            ") + QStringLiteral("  X: ") +
                                  QString::fromStdString(core::formatShortest(x, ws.locale)) +
                                  QStringLiteral("      ") + QStringLiteral("  Y: ") +
                                  QString::fromStdString(core::formatShortest(y, ws.locale)));
    if (buttons == Qt::LeftButton) m_points.drag({x, y});
}

void ImageViewInput::picInner_MouseUp(Qt::MouseButton button, double x, double y) {
    if (button == Qt::LeftButton)
        m_circle.release({x, y});
    else if (button == Qt::RightButton)
        m_points.releaseRight({x, y});
}

}  // namespace dirov::capture::ui
