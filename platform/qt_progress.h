#pragma once
// The Progress of the main window: once work has run 50 ms, shows a progress bar, moves it
// and lets pending events run at most every 50 ms, so the window repaints during long work.
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>

#include "core/progress.h"

namespace dirov::platform {

class QtProgress final : public core::Progress {
  public:
    explicit QtProgress(QProgressBar* bar) : m_bar(bar) {}
    void begin() override;
    void setValue(int percent) override;
    void end() override;

  private:
    QPointer<QProgressBar> m_bar;
    QElapsedTimer m_sinceEvents;
    int m_depth = 0;
};

}  // namespace dirov::platform
