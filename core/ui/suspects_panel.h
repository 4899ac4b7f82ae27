#pragma once
// The suspects of the fit beside the fringe tools: each numbering mistake or stray point with
// its reason and a "Fix" button, and "Fix all". A fix changes the marks as one step and fits
// again.
#include <QGroupBox>
#include <vector>

#include "core/confidence.h"
#include "session/forward.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace dirov::core::ui {

using session::Session;

class SuspectsPanel : public QGroupBox {
    Q_OBJECT
  public:
    SuspectsPanel(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                  QWidget* parent = nullptr);
    const std::vector<Suspect>& suspects() const { return m_suspects; }
    void refresh();  // judges the points against the last fit again

  signals:
    void suspectsChanged();  // the list was judged again: the image view redraws its rings

  public slots:
    void fix(int index);
    void fixAll();

  private:
    void applyFixes(const std::string& what, const std::vector<Suspect>& fixes);
    Session& m_session;
    platform::Dialogs& m_dialogs;
    core::Progress& m_progress;
    std::vector<Suspect> m_suspects;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_none = nullptr;
    QPushButton* m_fixAll = nullptr;
};

}  // namespace dirov::core::ui
