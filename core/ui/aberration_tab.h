#pragma once
// The "Aberration" tab: the figures of the last analysis in waves and nanometres, the
// counts, the RMS of the fit, the best-fit conic with the conic ranges, and a bar chart of
// P-to-V, RMS and Strehl ratio.
#include <QWidget>
#include <array>

#include "session/forward.h"

class QGroupBox;
class QLabel;

namespace dirov::core {
enum class FigureRow;
}

namespace dirov::core::ui {

using session::Session;

class AberrationTab : public QWidget {
    Q_OBJECT
  public:
    explicit AberrationTab(Session& session, QWidget* parent = nullptr);
    void refresh();
    void refreshAnalysisMode();
    // The shown texts, for tests; the NanoMeters column has no Strehl label and reads empty there.
    QString wavesText(core::FigureRow row) const;
    QString nanometersText(core::FigureRow row) const;
    const platform::Canvas* chart() const { return m_chart; }

  private:
    QGroupBox* buildFigures();
    QGroupBox* buildCounts();
    QGroupBox* buildConic();
    void drawChart();
    Session& m_session;
    std::array<QLabel*, 8> m_waves{};
    std::array<QLabel*, 8> m_nanometers{};  // by figure row; none for Strehl
    QLabel* m_fringes;
    QLabel* m_points;
    QLabel* m_rmsFit;
    QLabel* m_bestFitCaption;
    QLabel* m_bestFit;
    QWidget* m_conicLegend;
    platform::Canvas* m_chart;
};

}  // namespace dirov::core::ui
