#pragma once
// The "Synthetic" tab: the interferogram the fitted terms predict ("SYNTHETIC", with its own
// "Remove" boxes, grid size and drawing colour) and the one a perfect surface would give with
// the measured tilt, beside its fringe skeleton ("IDEAL"). The "       Display as..." frame
// chooses nulled or real fringes and counts only in aspheric analysis. The SYNTHETIC page also
// plots the ideal fringes over its picture and opens the overlay on the photograph.
#include <QImage>
#include <QWidget>
#include <array>
#include <optional>

#include "optics/interferogram.h"
#include "optics/overlay.h"
#include "session/forward.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace dirov::optics::ui {

using session::Session;

class SyntheticTab : public QWidget {
    Q_OBJECT
  public:
    SyntheticTab(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                 QWidget* parent = nullptr);
    platform::Canvas* syntheticCanvas() const { return PictureArt; }
    platform::Canvas* idealCanvas() const { return PictureIdeal; }
    platform::Canvas* skeletonCanvas() const { return PictureSkeleton; }
    QTabWidget* pages() const { return m_pages; }
    QGroupBox* displayAsFrame() const { return FrameDisplayAs; }
    optics::SyntheticOptions options() const;

  public slots:
    void CmdArt_Click();      // "Update Synthetic"
    void CmdIdeal_Click();    // the IDEAL page's "Update"
    void CmdColor_Click();    // "Select->"
    void CmdOverlay_Click();  // "Overelay IDEAL map": the ideal fringes as points over the
                              // synthetic picture
    void refreshAnalysisMode();
    void clearPlots();
    void setBusy(bool busy);

  signals:
    void overlayToolsRequested();  // "Overlay Ideal Map over the Original Interferogram"

  private:
    QWidget* buildSyntheticPage();
    QWidget* buildIdealPage();
    void showSwatch();
    void storeControls();  // the options into the workspace, where the report reads them too
    // Draw the last results again, at the pictures' sizes now; false when there is none.
    bool drawArt();
    bool drawIdeal();
    QSize growIdeal(QSize spare);

    Session& m_session;
    platform::Dialogs& m_dialogs;
    core::Progress& m_progress;
    QVBoxLayout* m_artControls = nullptr;  // the SYNTHETIC page's column of controls
    QTabWidget* m_pages = nullptr;
    platform::Canvas* PictureArt = nullptr;
    platform::Canvas* PictureIdeal = nullptr;
    platform::Canvas* PictureSkeleton = nullptr;
    // The last results shown, kept to draw them again when a picture grows or shrinks.
    QImage m_artCells;
    std::optional<optics::OverlayResult> m_overlay;  // drawn over the synthetic picture
    std::optional<optics::InterferogramResult> m_ideal;
    std::array<QCheckBox*, core::kRemoveGroupCount> m_remove{};
    QButtonGroup* m_gridSize = nullptr;
    QButtonGroup* m_displayAs = nullptr;
    QGroupBox* FrameDisplayAs = nullptr;
    QLabel* Label8 = nullptr;  // the drawing colour swatch
    core::RgbColor m_drawingColor{255, 0, 0};
    QPushButton* CmdArt = nullptr;
    QPushButton* CmdIdeal = nullptr;
    QPushButton* CmdColor = nullptr;
    QPushButton* CmdOverlay = nullptr;
    QPushButton* CmdOverlayTools = nullptr;
};

}  // namespace dirov::optics::ui
