#pragma once
// The automatic marking commands: "Find Aperture", "Find Obstruction", "Auto Start Points" and
// "Trace All". Each reads the clean picture and changes the marks as one step, or shows why
// it could not and changes nothing.
#include <QImage>
#include <QWidget>
#include <functional>

#include "session/forward.h"

namespace dirov::core {
class Progress;
}

namespace dirov::capture::ui {

using session::Session;

class AutoFindPanel : public QWidget {
    Q_OBJECT
  public:
    AutoFindPanel(Session& session, platform::Dialogs& dialogs,
                  std::function<QImage()> cleanPicture, std::function<core::Progress&()> progress,
                  QWidget* parent = nullptr);

  public slots:
    void findAperture();
    void findObstruction();
    void autoStartPoints();
    void traceAll();

  private:
    Session& m_session;
    platform::Dialogs& m_dialogs;
    std::function<QImage()> m_cleanPicture;
    std::function<core::Progress&()> m_progress;
};

}  // namespace dirov::capture::ui
