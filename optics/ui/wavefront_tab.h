#pragma once
// The "WaveFront" tab: the colour map of the shared wavefront grid with its legend and two
// profiles picked by sliders ("Map" page), the rotatable 3D surface ("   Surface" page), and
// the "Grid" options that UPDATE samples the grid with.
#include <QImage>
#include <QWidget>
#include <array>

#include "session/forward.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;
class QTabWidget;

namespace dirov::optics::ui {

using session::Session;

class WavefrontTab : public QWidget {
    Q_OBJECT
  public:
    WavefrontTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                 QWidget* parent = nullptr);
    platform::Canvas* mapCanvas() const { return PictureWFmap; }
    platform::Canvas* surfaceCanvas() const { return PictureWF; }
    platform::Canvas* legendCanvas() const { return Picture4; }
    QTabWidget* pages() const { return m_pages; }
    QString legendLabel(int k) const;  // 0 top (peak) .. 3 bottom (valley)
    int selectedGridSize() const;
    int relief() const;  // the "Relief" slider, 1..10

  public slots:
    void Command9_Click();      // either "UPDATE"
    void DrawWavefrontPlots();  // map and surface from the stored grid
    void clearPlots();
    void tabSelected();  // the "Backcolor" box goes back to "White"
    void setBusy(bool busy);

  private:
    QWidget* buildSurfacePage();
    QWidget* buildMapPage();
    void drawLegend();
    void drawSurface();
    void drawShownPage();
    QSize growMap(QSize spare);
    void drawMarkersAndProfiles();
    void gridOptionChanged();
    bool hasGrid() const;

    Session& m_session;
    platform::Dialogs& m_dialogs;
    core::Progress& m_progress;
    QTabWidget* m_pages = nullptr;
    platform::Canvas* PictureWF = nullptr;
    platform::Canvas* PictureWFmap = nullptr;
    platform::Canvas* Picture4 = nullptr;  // legend
    platform::Canvas* Picture5 = nullptr;  // profile along x, under the map
    platform::Canvas* Picture6 = nullptr;  // profile along y, beside the map
    QScrollBar* HScroll1 = nullptr;        // "X-rotation"
    QScrollBar* HScroll2 = nullptr;        // "Z-rotation"
    QScrollBar* HScroll3 = nullptr;        // "Y-rotation"
    QSlider* SliderRelief = nullptr;
    QSlider* Slider1 = nullptr;   // column of the profile along y
    QSlider* Slider2 = nullptr;   // row of the profile along x
    QComboBox* Combo1 = nullptr;  // "Backcolor"
    QButtonGroup* m_grid = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command9A = nullptr;
    std::array<QLabel*, 4> m_legendLabels{};
    QImage m_mapCells;  // the map as drawn, so markers can move without recolouring it; null
                        // while the map waits to be drawn
    bool m_surfaceStale = false;  // the surface waits to be drawn until its page is shown
};

}  // namespace dirov::optics::ui
