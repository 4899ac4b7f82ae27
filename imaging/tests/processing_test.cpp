/*
 * Tests the processing tools: the tool table with its menu order, captions, modality and
 * separators; RunTool, which maps a Tool and the panel's ToolSettings onto one imaging transform;
 * and ProcessingImages, which holds a base picture and a result. Each preview recomputes the
 * result from the base, apply makes the result the new base, and undo puts the base back as the
 * result. A picture loaded through a shared pointer is used in place and never written, and a tool
 * that throws leaves both pictures unchanged.
 */
#include "imaging/processing.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>

#include "core/error.h"
#include "imaging/geometry.h"
#include "imaging/transforms.h"

namespace dirov::imaging {
namespace {

// The fixed seed gives the same grid for each size; bytes cover the full 0..255 range.
PixelGrid randomGrid(int width, int height) {
    std::mt19937 rng(7);
    PixelGrid grid = PixelGrid::forOverwrite(width, height);
    for (std::size_t i = 0; i < grid.pixelCount() * 3; ++i)
        grid.bytes()[i] = static_cast<std::uint8_t>(rng());
    return grid;
}

TEST(ProcessingTools, MenuOrderCaptionsAndModality) {
    const auto& setups = ToolSetups();
    const char* menu[] = {"Brightness",       "Contrast",  "Binay Contrast", "Color Balance",
                          "Saturation",       "GreyScale", "Invert Color",   "Flip Horizontal",
                          "Flip Vertical",    "ReScale",   "Rotate",         "Low-Pass Filters",
                          "High-Pass Filters"};
    // Fixes both the order of the table and the exact menu text.
    for (std::size_t i = 0; i < setups.size(); ++i) EXPECT_STREQ(setups[i].menuText, menu[i]);
    EXPECT_STREQ(SetupOf(Tool::Saturation).caption, " Color Saturation");
    EXPECT_STREQ(SetupOf(Tool::FlipVertical).caption, " Flip Image");
    EXPECT_STREQ(SetupOf(Tool::Binary).caption, " Binay Contrast");
    // Only rescale and rotation leave the window free to use while the panel is up.
    for (const ToolSetup& s : setups) {
        EXPECT_EQ(s.modal, s.tool != Tool::ReScale && s.tool != Tool::Rotate) << s.menuText;
        // Separators follow Invert and Rotate, splitting the menu into three groups.
        EXPECT_EQ(s.separatorAfter, s.tool == Tool::Invert || s.tool == Tool::Rotate) << s.menuText;
    }
}

// Every tool goes through its imaging routine with the panel's settings.
TEST(ProcessingTools, RunToolCallsTheTransformWithThePanelSettings) {
    const PixelGrid start = randomGrid(9, 6);
    ToolSettings s;
    s.brightness = 40;
    s.contrast = 150;
    s.binary = 90;
    s.saturation = -30;
    s.red = 20;
    s.green = -10;
    s.blue = 50;
    s.rotateDegrees = 90;
    s.lowPass = LowPassOption::Peaked;
    s.highPass = HighPassOption::Strong;
    // "200" means a factor of 2, so the 9 x 6 start is expected at 18 x 12.
    s.scaleText = "200";
    const struct {
        Tool tool;
        PixelGrid expected;
    } cases[] = {
        {Tool::Brightness, AdjustBrightness(start, 40)},
        {Tool::Contrast, AdjustContrast(start, 150)},
        {Tool::Binary, ThresholdImage(start, 90.0f)},
        {Tool::ColorBalance, BalanceColour(start, 20, -10, 50)},
        {Tool::Saturation, AdjustSaturation(start, -30)},
        {Tool::GreyScale, ConvertToGreyScale(start)},
        {Tool::Invert, InvertColours(start)},
        {Tool::FlipHorizontal, FlipHorizontal(start)},
        {Tool::FlipVertical, FlipVertical(start)},
        {Tool::ReScale, StretchImage(start, 18, 12)},
        {Tool::Rotate, RotateImage(start, RotationAngle(90))},
        {Tool::LowPass, LowPassFilter(start, LowPassOption::Peaked)},
        {Tool::HighPass, HighPassFilter(start, HighPassOption::Strong)},
    };
    std::set<Tool> covered;
    for (const auto& c : cases) {
        // Starting from a 2 x 2 grid checks that RunTool resizes its output to the result instead
        // of keeping the old shape.
        PixelGrid out(2, 2);  // a stale buffer of another size is reshaped
        RunTool(c.tool, start, s, out);
        EXPECT_TRUE(out == c.expected) << SetupOf(c.tool).menuText;
        covered.insert(c.tool);
    }
    // Every tool in the table must appear among the cases above.
    EXPECT_EQ(covered.size(), ToolSetups().size());
}

TEST(ProcessingTools, RescaleThatLeavesNoPictureOrAHugeOneIsRefused) {
    const PixelGrid start = randomGrid(40, 30);
    PixelGrid out;
    // Each text leaves no pixels: "abc" and "0" give factor 0, "1" gives 0.01 so 40 x 30 becomes
    // 0.4 x 0.3 and rounds to zero, and "-50" is negative.
    for (const char* text : {"abc", "0", "1", "-50"}) {
        ToolSettings s;
        s.scaleText = text;
        EXPECT_THROW(RunTool(Tool::ReScale, start, s, out), InputError) << text;
    }
    ToolSettings huge;
    huge.scaleText = "1e9";
    EXPECT_THROW(RunTool(Tool::ReScale, start, huge, out), InputError);
    ToolSettings half;
    half.scaleText = "50";
    // Half of 40 x 30 is 20 x 15.
    RunTool(Tool::ReScale, start, half, out);
    EXPECT_EQ(out.width(), 20);
    EXPECT_EQ(out.height(), 15);
}

TEST(ProcessingImages, EveryPreviewStartsFromTheBaseUntilApplied) {
    ProcessingImages images;
    ToolSettings s;
    // With nothing loaded, preview returns false and does no work.
    EXPECT_FALSE(images.preview(Tool::Invert, s));  // no picture: nothing happens
    EXPECT_FALSE(images.hasPicture());

    const PixelGrid start = randomGrid(12, 8);
    images.load(start);
    s.brightness = 50;
    ASSERT_TRUE(images.preview(Tool::Brightness, s));
    s.brightness = -20;
    images.preview(Tool::Brightness, s);
    // The second preview starts again from the base, so the result holds one adjustment of -20,
    // not both.
    EXPECT_TRUE(images.result() == AdjustBrightness(start, -20));
    EXPECT_TRUE(images.base() == start);
    EXPECT_TRUE(images.previewPending());

    // Undo drops the pending preview and shows the base again.
    images.undo();
    EXPECT_TRUE(images.result() == start);
    EXPECT_FALSE(images.previewPending());

    images.preview(Tool::Brightness, s);
    images.apply();
    EXPECT_TRUE(images.base() == AdjustBrightness(start, -20));
    s.brightness = 30;
    images.preview(Tool::Brightness, s);
    // After apply the adjusted picture is the new base, so later previews build on it.
    EXPECT_TRUE(images.result() == AdjustBrightness(AdjustBrightness(start, -20), 30));
}

// A picture its owner keeps too is read, never written: not by a preview, "APPLY" or undo.
TEST(ProcessingImages, APictureSharedWithItsOwnerIsOnlyRead) {
    ProcessingImages images;
    const PixelGrid start = randomGrid(12, 8);
    const auto owners = std::make_shared<const PixelGrid>(start);
    images.load(owners);
    // Same address: loading a shared picture keeps a reference rather than a copy.
    EXPECT_EQ(&images.base(), owners.get());
    EXPECT_TRUE(images.result() == start);
    ToolSettings s;
    s.brightness = 40;
    images.preview(Tool::Brightness, s);
    images.apply();
    // Apply replaces the base with a new picture instead of writing into the owner's one, which
    // the last check confirms.
    EXPECT_TRUE(images.base() == AdjustBrightness(start, 40));
    images.preview(Tool::Invert, s);
    images.undo();
    EXPECT_TRUE(images.result() == AdjustBrightness(start, 40));
    EXPECT_TRUE(*owners == start);

    // Loading an empty pointer leaves no picture.
    images.load(std::shared_ptr<const PixelGrid>());
    EXPECT_FALSE(images.hasPicture());
}

TEST(ProcessingImages, AFailedToolKeepsBothPictures) {
    ProcessingImages images;
    const PixelGrid start = randomGrid(10, 10);
    images.load(start);
    ToolSettings s;
    images.preview(Tool::Invert, s);
    const PixelGrid shown = images.result();
    s.scaleText = "0";
    // A scale of "0" makes RunTool throw, and preview lets the error through with the inverted
    // result still shown.
    EXPECT_THROW(images.preview(Tool::ReScale, s), InputError);
    EXPECT_TRUE(images.result() == shown);
    EXPECT_TRUE(images.base() == start);
}

}  // namespace
}  // namespace dirov::imaging
