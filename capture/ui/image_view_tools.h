#pragma once
// Mouse marking on the image view. The picture ignores the mouse; its viewport hands every
// press, move and release to ImageViewInput, which turns viewport positions into image
// pixels through the scroll bars' and zoom's ViewTransform and passes them to one small tool
// each. Panning (the middle button, or Space held) is the view's own and reaches no tool.
#include <QObject>
#include <QString>

#include "capture/view_transform.h"
#include "session/forward.h"

class QMouseEvent;
class QWidget;

namespace dirov::capture::ui {

using session::Session;

// Rim points of the aperture or obstruction under construction (left release).
class CircleTool {
  public:
    CircleTool(Session& session, platform::Dialogs& dialogs)
        : m_session(session), m_dialogs(dialogs) {}
    bool release(const core::ImagePoint& p);  // true when a construction took the click

  private:
    Session& m_session;
    platform::Dialogs& m_dialogs;
};

// Fringe points: a left press places one, a left drag sprays them, a right release deletes.
// What a press and its drag place is one undo step, closed by releaseLeft.
class FringePointTool {
  public:
    explicit FringePointTool(Session& session) : m_session(session) {}
    void press(const core::ImagePoint& p);
    void drag(const core::ImagePoint& p);
    void releaseLeft();  // anywhere, on the image or not
    void releaseRight(const core::ImagePoint& p);

  private:
    Session& m_session;
    bool m_pressed = false;
};

class ImageViewInput : public QObject {
    Q_OBJECT
  public:
    // captionOwner shows the image name and the mouse position as its caption.
    ImageViewInput(platform::PictureView& view, Session& session, platform::Dialogs& dialogs,
                   QWidget& captionOwner);
    capture::ViewTransform transform() const;

    void picInner_MouseDown(Qt::MouseButton button, double x, double y);
    void picInner_MouseMove(Qt::MouseButtons buttons, double x, double y);
    void picInner_MouseUp(Qt::MouseButton button, double x, double y);

  signals:
    // The image pixel under the mouse, for the status bar; outside the image, onImage is false.
    void cursorMoved(double x, double y, bool onImage);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    platform::PictureView& m_view;
    Session& m_session;
    QWidget& m_captionOwner;
    CircleTool m_circle;
    FringePointTool m_points;
};

}  // namespace dirov::capture::ui
