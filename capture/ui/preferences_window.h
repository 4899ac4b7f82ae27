#pragma once
// The "Preferences" window: pen colours of the marks, cross size, point spacing and the report
// unit. It shows the workspace's preferences, lets the user change them, and stores them all
// at "OK store"; closing it any other way keeps the old ones. "Restore defaults" shows the
// program's first-start values, stored like any other choice at "OK store".
#include <QDialog>
#include <array>

#include "core/workspace.h"
#include "session/forward.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace dirov::capture::ui {

using session::Session;

class PreferencesWindow : public QDialog {
    Q_OBJECT
  public:
    enum Swatch { SwatchApOb, SwatchActive, SwatchNonActive };

    PreferencesWindow(Session& session, platform::Dialogs& dialogs, QWidget* parent = nullptr);
    core::RgbColor swatchColor(Swatch s) const { return m_colors[static_cast<std::size_t>(s)]; }

  public slots:
    void CmdApOb_Click() { chooseColor(SwatchApOb); }
    void CmdCross_Click() { chooseColor(SwatchActive); }
    void CmdNonActive_Click() { chooseColor(SwatchNonActive); }
    void Command1_Click();     // "OK store"
    void CmdDefaults_Click();  // "Restore defaults"

  private:
    // One frame each: cross size, pen colours, point spacing, report unit.
    QGroupBox* buildCrossSize();
    QGroupBox* buildPens();
    QGroupBox* buildSpacing();
    QGroupBox* buildUnits();
    void Form_Load();
    void showChoices(const core::Preferences& p);
    void chooseColor(Swatch s);
    void showSwatch(Swatch s);

    Session& m_session;
    platform::Dialogs& m_dialogs;
    std::array<core::RgbColor, 3> m_colors{};
    std::array<QLabel*, 3> m_swatches{};
    QButtonGroup* m_crossSize = nullptr;  // ids are the sizes 2, 3, 5
    QSlider* HScroll1 = nullptr;
    QLineEdit* txtSpacing = nullptr;
    QRadioButton* optWaves = nullptr;
    QRadioButton* optNanometers = nullptr;
};

}  // namespace dirov::capture::ui
