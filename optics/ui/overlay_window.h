#pragma once
// The ideal map overlay: the tool window where the point size, density, colour and power are
// chosen ("Overlay Tools Selection"), and the window that shows a fresh copy of the main
// window's picture with the ideal fringes plotted over it as points ("Overlay Ideal
// Interferogram"). The settings live as long as the overlay window, which the main window
// keeps for the life of the program.
#include <QDialog>
#include <QMainWindow>
#include <functional>

#include "optics/overlay.h"
#include "session/forward.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QSlider;

namespace dirov::optics::ui {

using session::Session;

class OverlayToolsWindow : public QDialog {
    Q_OBJECT
  public:
    OverlayToolsWindow(platform::Dialogs& dialogs, QWidget* parent = nullptr);
    void showSettings(const optics::OverlaySettings& shown);  // the controls take these values
    optics::OverlaySettings chosen() const;

  signals:
    void overlayRequested();  // "Overlay Ideal Map over the Original Interferogram"

  private:
    void CmdSelect_Click();  // "Select->"
    void showSwatch();

    platform::Dialogs& m_dialogs;
    QButtonGroup* m_size = nullptr;  // ids 1..5
    QSlider* SliderDensity = nullptr;
    QLabel* Swatch = nullptr;
    core::RgbColor m_colour{255, 255, 0};
    QButtonGroup* m_power = nullptr;  // 0 "No Power", 1 "Add Power"
};

class OverlayWindow : public QMainWindow {
    Q_OBJECT
  public:
    // `picture` gives the main window's displayed picture (null when none is loaded).
    OverlayWindow(Session& session, platform::Dialogs& dialogs, core::Progress& progress,
                  std::function<QImage()> picture, QWidget* parent = nullptr);
    const optics::OverlaySettings& settings() const { return m_settings; }
    OverlayToolsWindow* tools() const { return m_tools; }
    platform::PictureView* view() const { return picResult; }

  public slots:
    void showTools();      // the tool window, modal, with the stored settings
    void mnuSave_Click();  // "Save Image "

  private:
    void runOverlay();  // the tool window's button
    void drawResult(const optics::OverlayResult& result);
    void fitWindow();

    Session& m_session;
    platform::Dialogs& m_dialogs;
    core::Progress& m_progress;
    std::function<QImage()> m_picture;
    optics::OverlaySettings m_settings;
    OverlayToolsWindow* m_tools = nullptr;
    platform::PictureView* picResult = nullptr;
};

}  // namespace dirov::optics::ui
