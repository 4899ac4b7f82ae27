#pragma once
// The "Tools" panel of the image processing window: one set-up per tool of the window's menu,
// showing that tool's sliders or buttons and always "APPLY". It keeps the positions of every
// control between set-ups and asks the window to act through its signals.
#include <QDialog>
#include <vector>

#include "imaging/processing.h"

class QButtonGroup;
class QLineEdit;
class QMenuBar;
class QSlider;
class QSpinBox;

namespace dirov::imaging::ui {

class ProcessingToolPanel : public QDialog {
    Q_OBJECT
  public:
    explicit ProcessingToolPanel(QWidget* parent = nullptr);

    // Hides every tool's controls, shows those of tool, sets the caption and modality, shows.
    void setUp(Tool tool);
    Tool currentTool() const { return m_tool; }
    const ToolSettings& settings() const { return m_settings; }

    QSlider* SliderBrightness = nullptr;
    QSlider* SliderContrast = nullptr;
    QSlider* SliderBinary = nullptr;
    QSlider* SliderSaturation = nullptr;
    QSlider* SliderRed = nullptr;
    QSlider* SliderGreen = nullptr;
    QSlider* SliderBlue = nullptr;
    QSlider* SliderRotate = nullptr;
    QSpinBox* txtAngle = nullptr;  // the rotation angle beside its slider; typed angles too
    QLineEdit* txtScale = nullptr;

    // The slider positions "&Undo" returns to: the panel's defaults, then those of the last
    // "APPLY".
    const ToolSettings& appliedSettings() const { return m_applied; }

  signals:
    void sliderMoved(dirov::imaging::Tool tool);  // rerun with the latest position
    void toolClicked(dirov::imaging::Tool tool);  // a button: run once
    void applyClicked();                          // "APPLY"
    void undoClicked();                           // "&Undo"

  private:
    QMenuBar* buildMenuBar();
    void buildAdjustmentPages();
    void buildPicturePages();
    void buildFilterPages();
    QWidget* addPage(PanelControls controls);
    QSlider* addSlider(QWidget* page, const char* name, const QString& label, int low, int high,
                       int value, int pageStep, int ToolSettings::*field, Tool tool);
    void addButton(QWidget* page, const char* name, const QString& text, Tool tool);
    void restoreAppliedPositions();

    ToolSettings m_settings;
    ToolSettings m_applied;
    struct SliderField {
        QSlider* slider;
        int ToolSettings::*field;
    };
    std::vector<SliderField> m_sliders;
    Tool m_tool = Tool::Brightness;
    QWidget* m_pages[13] = {};
    QButtonGroup* m_lowPass = nullptr;
    QButtonGroup* m_highPass = nullptr;
};

}  // namespace dirov::imaging::ui
