/*
 * Tests of ImageProcessingWindow driven through its ProcessingToolPanel. Each test opens a 30 by
 * 20 picture and works the panel's public sliders, spin box, named menu actions and buttons as a
 * user would. It then compares the result view's picture with the transform functions applied
 * directly to the starting grid. Slider moves reach the window through a coalesced preview, so
 * tests call settle() before reading the result.
 */
#include "imaging/ui/image_processing_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "imaging/geometry.h"
#include "imaging/transforms.h"
#include "imaging/ui/processing_tool_panel.h"
#include "platform/canvas.h"
#include "platform/image_grid_adapter.h"
#include "platform/picture_view.h"
#include "platform/scripted_dialogs.h"

namespace dirov::imaging::ui {
namespace {

class ImageProcessingWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every pixel differs, so a turn or a brightness step shows.
        QImage picture(30, 20, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 8, y * 12, (x * y) % 256));
        // The grid of the unchanged picture, from which every expected result is computed.
        start = platform::GridFromImage(picture);
        window.openWith(picture);
    }
    ProcessingToolPanel* panel() { return window.toolPanel(); }
    void triggerPanelMenu(const char* name) {
        // Panel actions are found by object name among the panel's descendants.
        panel()->findChild<QAction*>(QString::fromUtf8(name))->trigger();
    }
    // Lets the coalesced slider preview run.
    void settle() { QApplication::processEvents(); }
    // The result view's current picture as a grid, so it can be compared with the output of the
    // transform functions.
    PixelGrid shown() { return platform::GridFromImage(window.resultView()->canvas()->picture()); }

    platform::ScriptedDialogs dialogs;
    // Dialogs come from the scripted set; the second argument is a lambda that ignores its image.
    ImageProcessingWindow window{dialogs, [](const QImage&) {}};
    PixelGrid start;
};

TEST_F(ImageProcessingWindowTest, FileExitClosesTheWindowAndItsPanel) {
    window.showTool(Tool::Brightness);
    QAction* exitItem = window.menuBar()->findChild<QAction*>(QStringLiteral("mnuClose"));
    ASSERT_NE(exitItem, nullptr);
    EXPECT_EQ(exitItem->text(), QStringLiteral("E&xit"));
    exitItem->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(ImageProcessingWindowTest, MenusStayUsableWhileAnyPanelIsOpen) {
    for (const ToolSetup& setup : ToolSetups()) {
        window.showTool(setup.tool);
        EXPECT_TRUE(panel()->isVisible()) << setup.menuText;
        // With no modal widget, the open panel leaves the window's menus reachable.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << setup.menuText;
    }
    // Another tool chosen from the menu with a panel open re-sets the open panel.
    window.showTool(Tool::Brightness);
    window.showTool(Tool::Contrast);
    EXPECT_TRUE(panel()->SliderContrast->isVisible());
    EXPECT_FALSE(panel()->SliderBrightness->isVisible());
}

TEST_F(ImageProcessingWindowTest, RotationAngleBoxFollowsTheSliderAndTypedAnglesTurn) {
    window.showTool(Tool::Rotate);
    QSpinBox* box = panel()->txtAngle;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    panel()->SliderRotate->setValue(30);
    EXPECT_EQ(box->value(), 30);

    // A typed angle is taken when confirmed, moves the slider and turns the picture.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("90"));
    // Typing the digits alone moves nothing; Return confirms the angle.
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    EXPECT_EQ(panel()->SliderRotate->value(), 90);
    // The preview must equal the starting grid rotated by the typed 90 degrees.
    EXPECT_EQ(shown(), RotateImage(start, RotationAngle(90)));
}

TEST_F(ImageProcessingWindowTest, UndoReturnsTheSliderToItsPreviousPosition) {
    window.showTool(Tool::Brightness);
    QSlider* slider = panel()->SliderBrightness;
    slider->setValue(40);
    settle();
    EXPECT_EQ(shown(), AdjustBrightness(start, 40));

    triggerPanelMenu("mnuUndo");
    settle();
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(panel()->settings().brightness, 0);
    EXPECT_EQ(shown(), start);
    EXPECT_EQ(window.previewRuns(), 1);  // going back ran no transform

    // After "APPLY" the applied position is the one to return to.
    window.showTool(Tool::Brightness);
    slider->setValue(40);
    // Command2 is the panel's "APPLY" button; clicking it makes 40 the position that Undo returns
    // to.
    QTest::mouseClick(panel()->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    const PixelGrid applied = AdjustBrightness(start, 40);
    window.showTool(Tool::Brightness);
    slider->setValue(-20);
    settle();
    triggerPanelMenu("mnuUndo");
    // Undo now goes back to the applied 40, not to the default 0.
    EXPECT_EQ(slider->value(), 40);
    EXPECT_EQ(shown(), applied);

    // The rotation box goes back with its slider.
    window.showTool(Tool::Rotate);
    panel()->SliderRotate->setValue(45);
    settle();
    triggerPanelMenu("mnuUndo");
    EXPECT_EQ(panel()->SliderRotate->value(), 0);
    EXPECT_EQ(panel()->txtAngle->value(), 0);
    // Undoing the turn leaves the picture as the applied brightness result.
    EXPECT_EQ(shown(), applied);
}

}  // namespace
}  // namespace dirov::imaging::ui
