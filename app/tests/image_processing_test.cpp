/*
 * Tests the image processing window opened from the main window's ImageProcessing action. The
 * fixture writes a small picture and may load it into the main window. The tests then choose a
 * tool, press the panel's buttons or move its sliders, and compare the window's base, result and
 * shown pictures with the imaging functions run directly on the original. Transfers back to the
 * main window and bitmap saves and opens go through the dialogs recorded by the fixture.
 */
#include <QAction>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>

#include "app/tests/app_fixture.h"
#include "core/workspace.h"
#include "imaging/geometry.h"
#include "imaging/transforms.h"
#include "imaging/ui/image_processing_window.h"
#include "imaging/ui/processing_tool_panel.h"
#include "platform/canvas.h"
#include "platform/image_grid_adapter.h"
#include "platform/picture_file.h"
#include "platform/picture_view.h"

namespace dirov::app::testing {
namespace {

using imaging::PixelGrid;
using imaging::Tool;
using imaging::ui::ImageProcessingWindow;

class ImageProcessingTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // A small picture whose every pixel differs, so flips and rotations show.
        picture = QImage(41, 27, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 6, y * 9, (x * y) % 256));
    }
    void loadIntoMainWindow() {
        // Tests that skip this call open the window while the main window has no picture.
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("mirror.bmp")), "BMP"));
        dialogs.chooseFiles({dir.filePath(QStringLiteral("mirror.bmp"))});
        main->LoadImage_Click();
        ASSERT_TRUE(main->workspace().ImageLoaded);
    }
    ImageProcessingWindow* open() {
        // The window is opened through the frame's ImageProcessing action, which must exist and be
        // enabled. The window is then fetched from the main window.
        QAction* item = frame->findChild<QAction*>(QStringLiteral("ImageProcessing"));
        EXPECT_TRUE(item && item->isEnabled());
        item->trigger();
        ImageProcessingWindow* w = main->imageProcessingWindow();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    imaging::ui::ProcessingToolPanel* panel() { return main->imageProcessingWindow()->toolPanel(); }
    void clickPanel(const char* name) {
        // Buttons are found by object name on the panel. A missing one fails with its name and
        // returns before any click.
        auto* button = panel()->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void triggerPanelMenu(const char* name) {
        panel()->findChild<QAction*>(QString::fromUtf8(name))->trigger();
    }
    PixelGrid original() const { return platform::GridFromImage(picture); }
    PixelGrid result() { return main->imageProcessingWindow()->images().result(); }
    // The processed picture as the window shows it.
    PixelGrid shown() {
        // Reads the result view's canvas, so what was actually drawn is checked, not only the
        // stored result.
        return platform::GridFromImage(
            main->imageProcessingWindow()->resultView()->canvas()->picture());
    }

    QTemporaryDir dir;
    QImage picture;
};

TEST_F(ImageProcessingTest, OpensOnACopyOfTheMainWindowsPictureOrEmpty) {
    ImageProcessingWindow* w = open();  // no picture yet: empty, and the tools do nothing
    EXPECT_FALSE(w->images().hasPicture());
    w->showTool(Tool::Invert);
    clickPanel("CmdInvert");
    // With no picture, the invert button starts no preview run.
    EXPECT_EQ(w->previewRuns(), 0);
    w->close();

    loadIntoMainWindow();
    w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Image Filtering/Processing"));
    // Both the base and the drawn picture equal the original loaded in the main window.
    EXPECT_TRUE(w->images().base() == original());
    EXPECT_TRUE(shown() == original());
}

// Each move starts from the starting picture, and moves made while a transform has not yet
// run are coalesced into one run with the latest position.
TEST_F(ImageProcessingTest, BrightnessSliderRerunsOnceWithTheLatestPosition) {
    loadIntoMainWindow();
    ImageProcessingWindow* w = open();
    w->showTool(Tool::Brightness);
    EXPECT_EQ(panel()->windowTitle(), QStringLiteral(" Brightness"));
    EXPECT_TRUE(panel()->SliderBrightness->isVisible());
    EXPECT_FALSE(panel()->SliderContrast->isVisible());
    // Both values are set before events are processed, and only -20 may be used.
    panel()->SliderBrightness->setValue(50);
    panel()->SliderBrightness->setValue(-20);
    QApplication::processEvents();
    EXPECT_EQ(w->previewRuns(), 1);
    const PixelGrid expected = imaging::AdjustBrightness(original(), -20);
    EXPECT_EQ(result()(10, 7), expected(10, 7));
    EXPECT_TRUE(shown() == expected);
    EXPECT_TRUE(w->images().base() == original());  // not applied yet

    triggerPanelMenu("mnuUndo");  // drops the preview, the panel stays
    EXPECT_TRUE(shown() == original());
    EXPECT_TRUE(panel()->isVisible());
}

TEST_F(ImageProcessingTest, InvertAppliedTwiceGivesBackThePicture) {
    loadIntoMainWindow();
    ImageProcessingWindow* w = open();
    for (int i = 0; i < 2; ++i) {
        w->showTool(Tool::Invert);
        clickPanel("CmdInvert");
        // The first pass inverts the original. The second runs after APPLY has made the inverted
        // picture the base, so it inverts it back.
        EXPECT_TRUE(result() == (i == 0 ? imaging::InvertColours(original()) : original()));
        clickPanel("Command2");  // "APPLY" makes it the starting picture and closes the panel
        EXPECT_FALSE(panel()->isVisible());
    }
    EXPECT_TRUE(w->images().base() == original());
}

TEST_F(ImageProcessingTest, FlipAndRotateAndUndo) {
    loadIntoMainWindow();
    ImageProcessingWindow* w = open();
    w->showTool(Tool::FlipHorizontal);
    EXPECT_EQ(panel()->windowTitle(), QStringLiteral(" Flip Image"));
    clickPanel("CmdFlipH");
    // After a horizontal flip, column 0 holds what column 40, the last of 41, held.
    EXPECT_EQ(shown()(0, 5), original()(40, 5));

    w->showTool(Tool::Rotate);
    EXPECT_TRUE(panel()->SliderRotate->isVisible());
    panel()->SliderRotate->setValue(30);
    QApplication::processEvents();
    // The expected size comes from RotatedSize with the same RotationAngle(30), and it is checked
    // against the shown picture.
    const imaging::ImageSize size = imaging::RotatedSize(41, 27, imaging::RotationAngle(30));
    EXPECT_EQ(shown().width(), size.width);
    EXPECT_EQ(shown().height(), size.height);
    EXPECT_TRUE(result() == imaging::RotateImage(original(), imaging::RotationAngle(30)));

    // Neither the flip nor the rotation was applied, and after Undo the original is shown again.
    triggerPanelMenu("mnuUndo");
    EXPECT_TRUE(shown() == original());
}

TEST_F(ImageProcessingTest, AFailingRescaleIsReportedAndChangesNothing) {
    loadIntoMainWindow();
    ImageProcessingWindow* w = open();
    w->showTool(Tool::ReScale);
    // Text that is not a number gives one Error dialog and leaves the picture unchanged. A scale
    // of 200 then turns 41 by 27 into 82 by 54.
    panel()->txtScale->setText(QStringLiteral("abc"));
    clickPanel("cmdScale");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(shown() == original());
    panel()->txtScale->setText(QStringLiteral("200"));
    clickPanel("cmdScale");
    EXPECT_EQ(shown().width(), 82);
    EXPECT_EQ(shown().height(), 54);
}

TEST_F(ImageProcessingTest, TransferReplacesTheMainPictureAndResetsTheMarks) {
    loadIntoMainWindow();
    // Fringe points are placed first, so that their clearing on transfer can be checked.
    placePoints();
    ASSERT_GT(main->workspace().fringes.totalPoints(), 0);
    ImageProcessingWindow* w = open();
    w->showTool(Tool::GreyScale);
    clickPanel("CmdGreyScale");
    const PixelGrid grey = imaging::ConvertToGreyScale(original());

    // Answering No keeps the points and the main window's clean picture.
    dialogs.answer(platform::Answer::No);
    w->mnuTransfer_Click();
    EXPECT_GT(main->workspace().fringes.totalPoints(), 0);
    EXPECT_TRUE(platform::GridFromImage(main->cleanPicture()) == original());

    dialogs.answer(platform::Answer::Yes);
    // Answered Yes, a Warning is shown last and the window closes. All points are cleared, and the
    // greyscale result replaces both the drawn and the clean picture.
    w->mnuTransfer_Click();
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("Warning"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(main->workspace().fringes.totalPoints(), 0);
    EXPECT_TRUE(platform::GridFromImage(main->imageView()->canvas()->picture()) == grey);
    EXPECT_TRUE(platform::GridFromImage(main->cleanPicture()) == grey);

    // Opening again starts from the transferred picture.
    EXPECT_TRUE(open()->images().base() == grey);
}

// A picture opened in the window becomes the first image of the main window.
TEST_F(ImageProcessingTest, TransferOfAnOpenedFileStartsAnalysisWithoutALoadedImage) {
    // The picture is saved but not loaded, so the main window has no image when the window opens.
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("opened.bmp")), "BMP"));
    ImageProcessingWindow* w = open();
    dialogs.chooseFiles({dir.filePath(QStringLiteral("opened.bmp"))});
    w->mnuOpen_Click();
    ASSERT_TRUE(w->images().hasPicture());
    dialogs.answer(platform::Answer::Yes);
    // Transferring the opened file loads it into the main window as its image and shows the image
    // view.
    w->mnuTransfer_Click();
    EXPECT_TRUE(main->workspace().ImageLoaded);
    EXPECT_TRUE(platform::GridFromImage(main->imageView()->canvas()->picture()) == original());
    EXPECT_TRUE(main->imageView()->isVisible());
}

TEST_F(ImageProcessingTest, TransferWithoutPictureIsRefused) {
    ImageProcessingWindow* w = open();
    // With no picture, one message is shown and the window stays open.
    w->mnuTransfer_Click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("No Image displayed !"));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ImageProcessingTest, SaveWritesABitmapThatLoadsBackAndOpenReadsOne) {
    loadIntoMainWindow();
    ImageProcessingWindow* w = open();
    w->showTool(Tool::FlipVertical);
    clickPanel("CmdFlipV");
    const QString path = dir.filePath(QStringLiteral("processed.bmp"));
    dialogs.chooseFiles({path});
    // Save As writes the flipped result to the chosen path. The file read back must equal the
    // vertically flipped original, and the title names the file.
    w->mnuSaveAs_Click();
    const std::optional<QImage> saved = platform::PictureFile::load(path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(platform::GridFromImage(*saved) == imaging::FlipVertical(original()));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bright [processed.bmp]"));

    // A file that is no picture is reported and the window keeps its picture.
    QFile junk(dir.filePath(QStringLiteral("junk.bmp")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    dialogs.chooseFiles({junk.fileName()});
    w->mnuOpen_Click();
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("Error"));
    EXPECT_TRUE(w->images().base() == original());

    dialogs.chooseFiles({path});
    // Opening the saved file makes it the new base, and the title switches to the form used after
    // opening.
    w->mnuOpen_Click();
    EXPECT_TRUE(w->images().base() == imaging::FlipVertical(original()));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Image Processing   [processed.bmp]"));
}

}  // namespace
}  // namespace dirov::app::testing
