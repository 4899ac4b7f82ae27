#pragma once
// What the image processing window does between its controls and the transforms: the tools of
// its menu with their panel set-ups, the panel's settings, running one tool on the starting
// picture, and the starting/result pair behind "APPLY" and "&Undo".
#include <array>
#include <memory>
#include <string>

#include "core/number_format.h"
#include "imaging/convolution.h"
#include "imaging/pixel_grid.h"

namespace dirov::imaging {

enum class Tool {
    Brightness,
    Contrast,
    Binary,
    ColorBalance,
    Saturation,
    GreyScale,
    Invert,
    FlipHorizontal,
    FlipVertical,
    ReScale,
    Rotate,
    LowPass,
    HighPass,
};

// The controls of the tool panel that one set-up shows ("APPLY" is always shown).
enum class PanelControls {
    Brightness,
    Contrast,
    Binary,
    ColorBalance,
    Saturation,
    GreyScale,
    Invert,
    FlipHorizontal,
    FlipVertical,
    Scale,
    Rotate,
    LowPass,
    HighPass,
};

struct ToolSetup {
    Tool tool;
    const char* menuText;  // the item of the "&Image Processing" menu
    const char* caption;   // the panel's caption
    PanelControls controls;
    bool modal;  // as designed; the window shows every panel modeless so its menus stay usable
    bool separatorAfter;  // the menu draws a separator below the item
};

// The thirteen tools in menu order.
const std::array<ToolSetup, 13>& ToolSetups();
const ToolSetup& SetupOf(Tool tool);

// The panel's positions and choices, with the panel's defaults.
struct ToolSettings {
    int brightness = 0;                // -100..100
    int contrast = 100;                // 0..300
    int binary = 127;                  // 0..255
    int saturation = 0;                // -100..100
    int red = 0, green = 0, blue = 0;  // -100..100
    int rotateDegrees = 0;             // 0..360
    LowPassOption lowPass = LowPassOption::Uniform;
    HighPassOption highPass = HighPassOption::VeryWeak;
    std::string scaleText = "100";                            // percent
    core::NumberLocale locale = core::NumberLocale::plain();  // how the scale box reads
};

// Runs tool on start with the panel's settings into out (reshaped as the tool needs; out must
// not be start). Flips, rescale and rotation change the size where the tool does.
void RunTool(Tool tool, const PixelGrid& start, const ToolSettings& settings, PixelGrid& out);

// The starting picture (the base the tools read) and the result shown in the window.
class ProcessingImages {
  public:
    bool hasPicture() const { return !base().empty(); }
    const PixelGrid& base() const { return m_sharedBase ? *m_sharedBase : m_base; }
    const PixelGrid& result() const { return m_result; }
    bool previewPending() const { return m_previewPending; }

    // A new picture in both.
    void load(PixelGrid picture);
    // The same over a picture its owner keeps too: the base reads it where it is, until
    // "APPLY" gives the base pixels of its own, so opening costs one grid rather than two.
    void load(std::shared_ptr<const PixelGrid> picture);
    // Runs a tool from the base into the result; nothing when there is no picture.
    // Returns whether it ran. A tool that throws leaves both pictures as they were.
    bool preview(Tool tool, const ToolSettings& settings);
    // Whether preview(tool) writes over the result's pixels where they are, rather than
    // replacing the result's storage (rescale, rotation, or a result of another size).
    bool previewKeepsResultStorage(Tool tool) const;
    // "APPLY": the result becomes the base the next tool starts from.

    void apply();
    // "&Undo": the preview is dropped; the result shows the base again.
    void undo();

  private:
    PixelGrid m_base;  // unused while m_sharedBase holds the base
    std::shared_ptr<const PixelGrid> m_sharedBase;
    PixelGrid m_result;
    bool m_previewPending = false;
};

}  // namespace dirov::imaging
