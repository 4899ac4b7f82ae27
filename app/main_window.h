#pragma once
// The main window: the toolboxes and "APPLY" on the left, the eight result tabs on the
// right. It owns the workspace and hands it to its panels through the Session; each panel
// follows the session's signals itself. The File and Report commands live in their folders'
// ui/ and are reached here only to build the menu.
#include <QImage>
#include <QWidget>
#include <memory>

#include "core/workspace.h"
#include "imaging/pixel_grid.h"
#include "platform/qt_progress.h"
#include "session/session.h"

class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace dirov::platform {
class Dialogs;
class PictureView;
}  // namespace dirov::platform

namespace dirov::platform {
class HelpWindow;
}
namespace dirov::imaging::ui {
class ImageProcessingWindow;
}
namespace dirov::capture::ui {
class AutoFindPanel;
class CircleToolbox;
class FringeTracingToolbox;
class ImageViewInput;
class PreferencesWindow;
}  // namespace dirov::capture::ui
namespace dirov::core::ui {
class AberrationTab;
class AnalysisToolbox;
class AnalysisTypePanel;
class SuspectsPanel;
class ZernikeTab;
}  // namespace dirov::core::ui
namespace dirov::optics::ui {
class MtfTab;
class OverlayWindow;
class PsfTab;
class SyntheticTab;
class WavefrontTab;
}  // namespace dirov::optics::ui
namespace dirov::files::ui {
class FileCommands;
class NotesTab;
}  // namespace dirov::files::ui
namespace dirov::report::ui {
class ReportCommands;
}

namespace dirov::app {

using capture::ui::CircleToolbox;
using capture::ui::FringeTracingToolbox;
using capture::ui::ImageViewInput;
using capture::ui::PreferencesWindow;
using core::ui::AberrationTab;
using core::ui::AnalysisToolbox;
using core::ui::AnalysisTypePanel;
using core::ui::SuspectsPanel;
using core::ui::ZernikeTab;
using files::ui::FileCommands;
using files::ui::NotesTab;
using optics::ui::MtfTab;
using optics::ui::OverlayWindow;
using optics::ui::PsfTab;
using optics::ui::SyntheticTab;
using optics::ui::WavefrontTab;
using platform::HelpWindow;
using report::ui::ReportCommands;
using session::Session;

class AboutWindow;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(platform::Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return m_session; }
    platform::Dialogs& dialogs() { return m_dialogs; }
    core::Progress& progress() { return *m_progress; }
    FileCommands* fileCommands() const { return m_files; }
    ReportCommands* reportCommands() const { return m_reports; }
    core::Workspace& workspace() { return m_workspace; }
    QTabWidget* tabs() const { return SSTab1; }
    AberrationTab* aberrationTab() const { return m_aberration; }
    ZernikeTab* zernikeTab() const { return m_zernike; }
    NotesTab* notesTab() const { return m_notes; }
    WavefrontTab* wavefrontTab() const { return m_wavefront; }
    PsfTab* psfTab() const { return m_psf; }
    MtfTab* mtfTab() const { return m_mtf; }
    SyntheticTab* syntheticTab() const { return m_synthetic; }
    platform::PictureView* imageView() const { return picOuter; }
    ImageViewInput* imageInput() const { return m_input; }
    HelpWindow* helpWindow() const { return m_help; }  // null until first opened
    AboutWindow* aboutWindow() const { return m_about; }
    imaging::ui::ImageProcessingWindow* imageProcessingWindow() const {
        return m_imageProcessing;
    }                                                           // null until opened
    OverlayWindow* overlayWindow() const { return m_overlay; }  // null until first opened
    PreferencesWindow* preferencesWindow() const { return m_preferences; }  // null while closed
    const QImage& cleanPicture() const { return m_cleanPicture; }
    capture::ui::AutoFindPanel* autoFindPanel() const { return m_autoFind; }
    const QString& helpTopic() const { return HelpTopic; }

    // The closing question, asked only when the marks are unsaved: true when the program may
    // close (No, or Yes and the fringe data saved).
    bool queryClose();
    // Opens a picture as the image under test (the Load Image dialog, recent files, a dropped
    // file, the command line); true when it became the image.
    bool openImage(const QString& path);

  signals:
    void imageOpened(const QString& path);

  public slots:
    void CmdApply_Click();
    void LoadImage_Click();
    void showHelp(const QString& topic);  // "Introduction", "MainWindow" or "Analysis"
    void showAbout();
    void showOverlayTools();  // "Overlay Ideal Map over the Original Interferogram"
    void showPreferences();   // "Preferences": modal over the program
    void
    showImageProcessing();  // "Image Processing/Filtering": the window on a copy of the picture
    // A processed picture becomes the analysed image; the marking is reset as after loading.
    // Throws InputError while a command runs on the workspace.
    void transferImage(const QImage& picture);
    void redrawImage();  // the clean picture with the circles and fringe points drawn over it
    void showSuspectCount();

  private:
    // Keeps the clean picture as one grid with a view over it; it throws before changing
    // anything when there is no memory for it.
    void keepCleanPicture(const QImage& picture);
    QWidget* buildToolColumn();
    QTabWidget* buildTabs();
    void connectSession();

    platform::Dialogs& m_dialogs;
    core::Workspace m_workspace;
    Session m_session;
    CircleToolbox* m_aperture = nullptr;
    CircleToolbox* m_obstruction = nullptr;
    FringeTracingToolbox* m_fringeTracing = nullptr;
    AnalysisToolbox* m_analysis = nullptr;
    AnalysisTypePanel* m_analysisType = nullptr;
    SuspectsPanel* m_suspects = nullptr;
    QTabWidget* m_markingPages =
        nullptr;  // Fringe Tracing, Automatic, Suspects// Tracing, Automatic, Suspects
    QPushButton* CmdApply = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    std::unique_ptr<platform::QtProgress> m_progress;
    QTabWidget* SSTab1 = nullptr;
    QStackedWidget* m_imageStack = nullptr;
    platform::PictureView* picOuter = nullptr;
    ImageViewInput* m_input = nullptr;
    AberrationTab* m_aberration = nullptr;
    ZernikeTab* m_zernike = nullptr;
    NotesTab* m_notes = nullptr;
    WavefrontTab* m_wavefront = nullptr;
    PsfTab* m_psf = nullptr;
    MtfTab* m_mtf = nullptr;
    SyntheticTab* m_synthetic = nullptr;
    HelpWindow* m_help = nullptr;
    AboutWindow* m_about = nullptr;
    imaging::ui::ImageProcessingWindow* m_imageProcessing = nullptr;
    OverlayWindow* m_overlay = nullptr;
    PreferencesWindow* m_preferences = nullptr;
    QString HelpTopic;
    capture::ui::AutoFindPanel* m_autoFind = nullptr;
    // PictureFalse: the picture as loaded, never drawn on. Its pixels are one grid, read in
    // place by the picture view until marks are drawn and by the image processing window.
    std::shared_ptr<const imaging::PixelGrid> m_cleanGrid;
    QImage m_cleanPicture;  // a read-only view of m_cleanGrid
    FileCommands* m_files = nullptr;
    ReportCommands* m_reports = nullptr;
};

}  // namespace dirov::app
