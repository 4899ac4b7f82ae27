#pragma once
// The "PSF" tab: the point spread function as a colour map with its "INTENSITY" legend
// ("PSF  Map" page) or as a shaded surface ("PSF Surface" page). Either page's update button
// computes it; the page shown at that moment is the one drawn.
#include <QWidget>
#include <optional>

#include "platform/plot_drawing.h"
#include "session/forward.h"

class QButtonGroup;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace dirov::optics::ui {

using session::Session;

class PsfTab : public QWidget {
    Q_OBJECT
  public:
    enum Page { MapPage, SurfacePage };
    PsfTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
           QWidget* parent = nullptr);
    platform::Canvas* mapCanvas() const { return PicturePsfMap; }
    platform::Canvas* surfaceCanvas() const { return PicturePsfSurface; }
    platform::Canvas* legendCanvas() const { return PicturePsfLegend; }
    QTabWidget* pages() const { return m_pages; }
    int selectedGridSize() const;
    platform::PsfSurfaceStyle surfaceStyle() const;  // the surface page's display options
    int zoom() const;                                // the map's "Zoom": 1, 2, 4 or 8

  public slots:
    void UpdatePsf_Click();
    void clearPlots();
    void tabSelected();  // "Backcolor" back to "Black", "Plot" to "Transparent"
    void setBusy(bool busy);

  private:
    QWidget* buildMapPage();
    QWidget* buildSurfacePage();
    void DrawPsfMap(const optics::PsfResult& psf);
    void DrawPsfSurfaceView(const optics::PsfResult& psf);
    void drawShownPage();
    QSize growMap(QSize spare);
    void storeControls();  // the options into the workspace, where the report reads them too

    Session& m_session;
    platform::Dialogs& m_dialogs;
    core::Progress& m_progress;
    QTabWidget* m_pages = nullptr;
    platform::Canvas* PicturePsfMap = nullptr;
    platform::Canvas* PicturePsfLegend = nullptr;
    platform::Canvas* PicturePsfSurface = nullptr;
    QButtonGroup* m_gridSize = nullptr;
    QButtonGroup* m_showAs = nullptr;
    QButtonGroup* m_normalize = nullptr;
    QComboBox* m_backColor = nullptr;
    QComboBox* m_plot = nullptr;
    QComboBox* m_zoom = nullptr;
    // The last PSF computed, so a zoom or a page shown later is drawn without computing it again.
    std::optional<optics::PsfResult> m_psf;
    bool m_mapStale = false, m_surfaceStale = false;
    QPushButton* CmdUpdatePsfMap = nullptr;
    QPushButton* CmdUpdatePsfSurface = nullptr;
};

}  // namespace dirov::optics::ui
