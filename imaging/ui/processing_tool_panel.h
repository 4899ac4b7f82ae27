#pragma once
// The "Tools" panel of the image processing window: one set-up per tool of the window's menu,
// showing that tool's sliders or buttons and always "APPLY". It keeps the positions of every
// control between set-ups and asks the window to act through its signals.
#include <QDialog>

#include "imaging/processing.h"

class QButtonGroup;
class QLineEdit;
class QMenuBar;
class QSlider;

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
    QLineEdit* txtScale = nullptr;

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

    ToolSettings m_settings;
    Tool m_tool = Tool::Brightness;
    QWidget* m_pages[13] = {};
    QButtonGroup* m_lowPass = nullptr;
    QButtonGroup* m_highPass = nullptr;
};

}  // namespace dirov::imaging::ui
