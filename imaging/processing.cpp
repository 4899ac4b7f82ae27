/*
 * Connects the processing window's tool choices to the transforms and keeps the two pictures the
 * window shows. ToolSetups is a fixed table in menu order that SetupOf searches, and RunTool
 * dispatches one tool from a starting grid into an output grid. ProcessingImages holds the base
 * that tools read and the result that preview writes; apply copies the result into the base, and
 * undo copies the base into the result. The base is either an owned grid or a shared one from
 * load, and base() picks the shared one whenever it is set.
 */
#include "imaging/processing.h"

#include <cstdint>
#include <utility>

#include "core/error.h"
#include "imaging/geometry.h"
#include "imaging/transforms.h"

namespace dirov::imaging {

namespace {

// A rescaled picture above this many pixels would take gigabytes in the window's copies.
constexpr std::int64_t kMaxScaledPixels = 100'000'000;

PixelGrid Rescaled(const PixelGrid& start, const std::string& scaleText,
                   const core::NumberLocale& locale) {
    const double factor = ScaleFactor(scaleText, locale);
    const int width = ScaledLength(start.width(), factor);
    const int height = ScaledLength(start.height(), factor);
    // An empty result would wipe the picture at the next "APPLY"; a huge one exhausts memory.
    if (width < 1 || height < 1) {
        throw InputError("The scale \"" + scaleText +
                         "\" % leaves no picture: enter a percentage above 0.");
    }
    // The product is taken in 64 bits so that large sides cannot overflow int; 12000 x 9000, which
    // is 108 million pixels, is refused.
    if (static_cast<std::int64_t>(width) * height > kMaxScaledPixels) {
        throw InputError("The scale \"" + scaleText + "\" % gives a picture of " +
                         std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, more than 100 million.");
    }
    return StretchImage(start, width, height);
}

}  // namespace

const std::array<ToolSetup, 13>& ToolSetups() {
    // The table is a function-local static, built once on the first call; each entry gives the
    // tool, menu text, panel caption, panel controls, modal flag and whether a separator follows.
    static const std::array<ToolSetup, 13> setups{{
        {Tool::Brightness, "Brightness", " Brightness", PanelControls::Brightness, true, false},
        {Tool::Contrast, "Contrast", " Contrast", PanelControls::Contrast, true, false},
        {Tool::Binary, "Binay Contrast", " Binay Contrast", PanelControls::Binary, true, false},
        {Tool::ColorBalance, "Color Balance", " Color Balance", PanelControls::ColorBalance, true,
         false},
        {Tool::Saturation, "Saturation", " Color Saturation", PanelControls::Saturation, true,
         false},
        {Tool::GreyScale, "GreyScale", " Grey Scale", PanelControls::GreyScale, true, false},
        {Tool::Invert, "Invert Color", " Invert Color", PanelControls::Invert, true, true},
        {Tool::FlipHorizontal, "Flip Horizontal", " Flip Image", PanelControls::FlipHorizontal,
         true, false},
        {Tool::FlipVertical, "Flip Vertical", " Flip Image", PanelControls::FlipVertical, true,
         false},
        {Tool::ReScale, "ReScale", " Scale Image", PanelControls::Scale, false, false},
        {Tool::Rotate, "Rotate", " Rotate Image", PanelControls::Rotate, false, true},
        {Tool::LowPass, "Low-Pass Filters", " Low-Pass Filters", PanelControls::LowPass, true,
         false},
        {Tool::HighPass, "High-Pass Filters", " High-Pass Filters", PanelControls::HighPass, true,
         false},
    }};
    return setups;
}

const ToolSetup& SetupOf(Tool tool) {
    // This is a linear search over the thirteen entries; a Tool value that is not in the table
    // throws.
    for (const ToolSetup& setup : ToolSetups()) {
        if (setup.tool == tool) return setup;
    }
    throw Error("unknown image processing tool");
}

void RunTool(Tool tool, const PixelGrid& start, const ToolSettings& s, PixelGrid& out) {
    switch (tool) {
        case Tool::Brightness:
            AdjustBrightness(start, s.brightness, out);
            return;
        case Tool::Contrast:
            AdjustContrast(start, s.contrast, out);
            return;
        case Tool::Binary:
            ThresholdImage(start, static_cast<float>(s.binary), out);
            return;
        case Tool::ColorBalance:
            BalanceColour(start, s.red, s.green, s.blue, out);
            return;
        case Tool::Saturation:
            AdjustSaturation(start, s.saturation, out);
            return;
        case Tool::GreyScale:
            ConvertToGreyScale(start, out);
            return;
        case Tool::Invert:
            InvertColours(start, out);
            return;
        case Tool::FlipHorizontal:
            FlipHorizontal(start, out);
            return;
        case Tool::FlipVertical:
            FlipVertical(start, out);
            return;
        // Rescale and rotation build a grid of a new size and replace out, while the other tools
        // write into out.
        case Tool::ReScale:
            out = Rescaled(start, s.scaleText, s.locale);
            return;
        case Tool::Rotate:
            out = RotateImage(start, RotationAngle(s.rotateDegrees));
            return;
        case Tool::LowPass:
            ConvolveImage(start, LowPassKernel(s.lowPass), out);
            return;
        case Tool::HighPass:
            ConvolveImage(start, HighPassKernel(s.highPass), out);
            return;
    }
    // This line is reached only for a value outside the enumeration, since every listed case
    // returns.
    throw Error("unknown image processing tool");
}

void ProcessingImages::load(PixelGrid picture) {
    // The result copies the picture before the base takes it by move; in the other order the
    // result would copy a moved-from grid.
    m_result = picture;
    m_base = std::move(picture);
    // Dropping any shared base makes base() return the owned grid again.
    m_sharedBase.reset();
    m_previewPending = false;
}

void ProcessingImages::load(std::shared_ptr<const PixelGrid> picture) {
    // A null pointer becomes an empty shared grid, so base() never dereferences null and
    // hasPicture is false.
    if (!picture) picture = std::make_shared<const PixelGrid>();
    m_result = *picture;
    // The owned grid is emptied to free its storage while the shared grid stands in as the base.
    m_base = PixelGrid();
    m_sharedBase = std::move(picture);
    m_previewPending = false;
}

namespace {

// Tools that reshape their output before they write it and can fail only before writing
// (a bad kernel, a table that cannot be allocated).
bool writesInPlace(Tool tool) {
    switch (tool) {
        case Tool::ReScale:
        case Tool::Rotate:
            return false;
        default:
            return true;
    }
}

}  // namespace

bool ProcessingImages::previewKeepsResultStorage(Tool tool) const {
    // Both conditions are needed: rescale and rotation replace out, and a result of another size
    // would be reshaped, so neither keeps the shown rows in place.
    return writesInPlace(tool) && m_result.width() == base().width() &&
           m_result.height() == base().height();
}

bool ProcessingImages::preview(Tool tool, const ToolSettings& settings) {
    if (!hasPicture()) return false;
    if (previewKeepsResultStorage(tool)) {
        // Over the shown result: no second large grid, and the window's display image, which
        // reads the result's rows, stays valid.
        RunTool(tool, base(), settings, m_result);
    } else {
        // The tool writes into a fresh grid, and the result is replaced only after the tool
        // returns, so a tool that throws leaves the result as it was.
        PixelGrid out;
        RunTool(tool, base(), settings, out);
        m_result = std::move(out);
    }
    m_previewPending = true;
    return true;
}

void ProcessingImages::apply() {
    // The copy is made before the shared base is dropped; until then base() still returns the
    // shared grid, which apply never writes.
    m_base = m_result;
    m_sharedBase.reset();  // the owner's picture stays as it was
    m_previewPending = false;
}

void ProcessingImages::undo() {
    // The base is copied back and left unchanged itself, so later previews start from it.
    m_result = base();
    m_previewPending = false;
}

}  // namespace dirov::imaging
