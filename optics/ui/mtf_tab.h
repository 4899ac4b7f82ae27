#pragma once
// The "MTF" tab: the measured tangential and sagittal MTF against the diffraction-limited
// one, its frequency axis normalised or in lines per mm from "Enter Apert.Ratio (F-number)",
// and the read-out of modulation and frequency under the mouse.
#include <QWidget>
#include <optional>

#include "optics/mtf.h"
#include "session/forward.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dirov::optics::ui {

using session::Session;

class MtfTab : public QWidget {
    Q_OBJECT
  public:
    MtfTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
           QWidget* parent = nullptr);
    platform::Canvas* plotCanvas() const { return PictureMTF; }
    QString readout() const;

  public slots:
    void Command11_Click();  // "Update MTF"
    void clearPlots();
    void setBusy(bool busy);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void drawPlot(const optics::MtfResult& mtf);
    void drawFrame(double half, const optics::MtfResult& mtf);

    Session& m_session;
    platform::Dialogs& m_dialogs;
    core::Progress& m_progress;
    platform::Canvas* PictureMTF = nullptr;
    QLabel* Label42 = nullptr;
    QLineEdit* Text4 = nullptr;
    QPushButton* Command11 = nullptr;
    // The plotted graph's axis, kept for the read-out; NS 0 while nothing is plotted.
    double CutoffFrequency = 1;
    int m_ns = 0;
    std::optional<optics::MtfResult> m_mtf;  // the plotted graph, drawn again at a new size
};

}  // namespace dirov::optics::ui
