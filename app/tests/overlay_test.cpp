/*
 * Exercises the overlay of an ideal interferogram on the sample mirror photograph. SetUp loads the
 * sample image and its fringe file through the menus, so every test starts with an aperture. The
 * helpers open the overlay tool window from the Synthetic tab, set colour, point size and density,
 * run the overlay, and count pixels of a chosen colour inside and outside the aperture rim. The
 * tests check the tool window's defaults and remembered settings, that the points stay within the
 * aperture, that saving writes the overlaid picture at the photograph's size, and that runs
 * without coefficients or aperture are refused with an Error message.
 */
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <cmath>

#include "app/tests/app_fixture.h"
#include "optics/ui/overlay_window.h"
#include "optics/ui/synthetic_tab.h"
#include "platform/canvas.h"
#include "platform/picture_file.h"
#include "platform/picture_view.h"

namespace dirov::app::testing {
namespace {

// The sample files lie three levels above the test data folder; cleanPath removes the ".." parts.
QString Sample(const char* name) {
    return QDir::cleanPath(QStringLiteral(DIROV_TEST_DATA "/../../../samples/") +
                           QString::fromUtf8(name));
}

const QColor kChosen(1, 254, 3);  // a colour neither the photograph nor its marks contain

// The sample mirror and its fringe file loaded through the menus.
class OverlayTest : public AppTest {
  protected:
    // A failing ASSERT inside SetUp stops the test before its body runs.
    void SetUp() override {
        AppTest::SetUp();
        dialogs.chooseFiles({Sample("mirror_200mm.bmp")});
        trigger("LoadImage");
        ASSERT_TRUE(main->workspace().ImageLoaded);
        dialogs.chooseFiles({Sample("mirror_200mm.frg")});
        // The fringe file is loaded through the LoadFringeRecent action, answered by the same
        // scripted file dialog.
        trigger("LoadFringeRecent");
        ASSERT_TRUE(dialogs.messages().empty());
        ASSERT_GT(main->workspace().ApertureCircle.Radius, 0);
    }
    // Looks up an action by object name on the frame and fails the test if it is absent.
    void trigger(const char* action) {
        QAction* a = frame->findChild<QAction*>(QString::fromUtf8(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    void openTools() {
        // The Synthetic tab is made current before CmdOverlayTools is clicked.
        main->tabs()->setCurrentIndex(core::TabIndex(core::MainTab::Synthetic));
        click("CmdOverlayTools");
        ASSERT_NE(main->overlayWindow(), nullptr);
        ASSERT_TRUE(main->overlayWindow()->tools()->isVisible());
    }
    // Opens the tool window, chooses the colour, size and density, and runs the overlay.
    void overlay(int size, int density) {
        openTools();
        // The colour answer is queued before CmdOverlayColor, so the colour dialog returns
        // kChosen.
        dialogs.chooseColorAnswer(kChosen);
        click("CmdOverlayColor");
        // The size radio buttons are named OptSize followed by the size number.
        child<QRadioButton>(QStringLiteral("OptSize%1").arg(size).toUtf8().constData())
            ->setChecked(true);
        child<QSlider>("SliderDensity")->setValue(density);
        click("CmdOverlayRun");
    }
    const QImage& overlaid() const { return main->overlayWindow()->view()->canvas()->picture(); }
    // Pixels of the chosen colour within and beyond `margin` pixels outside the aperture rim.
    std::pair<int, int> chosenInsideOutside(double margin) const {
        // Each pixel of the chosen colour is classed by its distance from the aperture centre.
        // Pixels within margin of the rim count as inside, so only those more than margin beyond
        // it count as outside: with radius 100 and margin 2, a pixel at distance 101 counts inside
        // and one at 103 counts outside.
        const core::Circle& a = main->workspace().ApertureCircle;
        int inside = 0, outside = 0;
        const QImage& img = overlaid();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Alpha is masked off on both sides before comparing.
                if ((img.pixel(x, y) & 0xFFFFFF) != (kChosen.rgb() & 0xFFFFFF)) continue;
                const double r = std::hypot(x - a.CenterX, y - a.CenterY);
                (r < a.Radius - margin ? inside : r > a.Radius + margin ? outside : inside) += 1;
            }
        return {inside, outside};
    }
};

TEST_F(OverlayTest, ToolWindowFirstShowsSizeTwoDensity120YellowNoPower) {
    openTools();
    EXPECT_EQ(main->overlayWindow()->tools()->windowTitle(),
              QStringLiteral("Overlay Tools Selection"));
    EXPECT_TRUE(child<QRadioButton>("OptSize2")->isChecked());
    EXPECT_EQ(child<QSlider>("SliderDensity")->value(), 120);
    EXPECT_TRUE(child<QRadioButton>("OptOverlayPower0")->isChecked());
    // chosen reports the tool window's current settings, and its colour starts as yellow.
    const optics::OverlaySettings s = main->overlayWindow()->tools()->chosen();
    EXPECT_EQ(s.OverlayColor, (core::RgbColor{255, 255, 0}));
}

TEST_F(OverlayTest, PointsInTheChosenColourInsideTheApertureAndTheSavedBitmapKeepsTheSize) {
    click("CmdApply");
    ASSERT_TRUE(dialogs.messages().empty());
    // The photograph is copied and checked to contain no kChosen pixel, so every such pixel found
    // later comes from the overlay.
    const QImage photo = main->imageView()->canvas()->picture();
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            ASSERT_NE(photo.pixel(x, y) & 0xFFFFFF, kChosen.rgb() & 0xFFFFFF);

    overlay(1, 80);
    ASSERT_TRUE(dialogs.messages().empty());
    OverlayWindow* window = main->overlayWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->tools()->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Overlay Ideal Interferogram"));
    EXPECT_EQ(overlaid().size(), photo.size());
    // A 2-pixel margin allows for points drawn on the rim itself.
    const auto [sparse, sparseOutside] = chosenInsideOutside(2);
    EXPECT_GT(sparse, 0);
    EXPECT_EQ(sparseOutside, 0);
    EXPECT_EQ(main->imageView()->canvas()->picture(),
              photo);  // the main window's picture is untouched

    // Reopening shows the last settings; a denser grid plots more points, and the run starts
    // from a fresh copy of the photograph rather than over the previous points.
    openTools();
    EXPECT_TRUE(child<QRadioButton>("OptSize1")->isChecked());
    EXPECT_EQ(child<QSlider>("SliderDensity")->value(), 80);
    child<QSlider>("SliderDensity")->setValue(300);
    click("CmdOverlayRun");
    const auto [dense, denseOutside] = chosenInsideOutside(2);
    // More chosen pixels than the sparse run at 80 shows that the density of 300 took effect.
    EXPECT_GT(dense, sparse);
    EXPECT_EQ(denseOutside, 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("overlay.bmp"));
    dialogs.chooseFiles({path});
    trigger("mnuOverlaySave");
    ASSERT_TRUE(dialogs.messages().empty());
    const platform::ScriptedDialogs::FileRequest& request = dialogs.fileRequests().back();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.options.title, QStringLiteral("Save Screen as Bitmap"));
    EXPECT_EQ(request.options.filter, QStringLiteral("Bitmap Image (*.bmp)|*.bmp"));
    // The saved file is read back and compared with the overlaid picture after both are converted
    // to one format, so only the pixels must agree.
    const std::optional<QImage> saved = platform::PictureFile::load(path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->size(), photo.size());
    EXPECT_EQ(saved->convertToFormat(QImage::Format_RGB32),
              overlaid().convertToFormat(QImage::Format_RGB32));

    // A cancelled save writes nothing and says nothing.
    dialogs.cancelFileDialog();
    trigger("mnuOverlaySave");
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(OverlayTest, ABlackColourIsUsedForItsRunButTheNextOpeningShowsYellow) {
    click("CmdApply");
    openTools();
    dialogs.chooseColorAnswer(QColor(Qt::black));
    click("CmdOverlayColor");
    click("CmdOverlayRun");
    ASSERT_TRUE(dialogs.messages().empty());
    // settings holds what the last run used, which is black.
    EXPECT_EQ(main->overlayWindow()->settings().OverlayColor, (core::RgbColor{0, 0, 0}));
    openTools();
    // The tool window shows yellow again on its next opening, even though black was used.
    EXPECT_EQ(main->overlayWindow()->tools()->chosen().OverlayColor, (core::RgbColor{255, 255, 0}));
}

TEST_F(OverlayTest, MenusReopenTheToolsAndCloseAndANewImageClosesTheWindow) {
    click("CmdApply");
    overlay(2, 120);
    OverlayWindow* window = main->overlayWindow();
    ASSERT_TRUE(window->isVisible());
    // mnuOverlayTools brings the tool window back as a modal window; mnuOverlayExit then hides the
    // overlay window.
    trigger("mnuOverlayTools");
    EXPECT_TRUE(window->tools()->isVisible());
    EXPECT_TRUE(window->tools()->isModal());
    trigger("mnuOverlayExit");
    EXPECT_FALSE(window->isVisible());

    // Running from the still-open tool window shows the overlay again, and loading an image then
    // hides it.
    click("CmdOverlayRun");
    ASSERT_TRUE(window->isVisible());
    dialogs.chooseFiles({Sample("mirror_200mm.bmp")});
    trigger("LoadImage");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(OverlayTest, WithoutCoefficientsOrApertureTheRunIsRefusedAndNothingChanges) {
    // There is no APPLY yet, so there are no coefficients and the run is refused.
    overlay(3, 150);  // no APPLY yet
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    OverlayWindow* window = main->overlayWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->tools()->isVisible());  // the choices stay on screen to try again
    // OverlayPointSize stays 0, showing that the refused run stored no settings.
    EXPECT_EQ(window->settings().OverlayPointSize, 0);

    click("CmdApply");
    dialogs.clearRecord();
    // With coefficients in place, a zero aperture radius alone must also refuse the run.
    main->workspace().ApertureCircle.Radius = 0;
    click("CmdOverlayRun");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(OverlayTest, OverelayIdealMapDrawsOntoTheSyntheticPicture) {
    // The colour the synthetic tab's overlay draws with, counted over the whole synthetic picture.
    const QRgb mark = qRgb(220, 220, 150);
    auto marked = [&] {
        const QImage& img = main->syntheticTab()->syntheticCanvas()->picture();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (mark & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    main->tabs()->setCurrentIndex(core::TabIndex(core::MainTab::Synthetic));
    // Without coefficients CmdOverlay is refused and draws nothing.
    click("CmdOverlay");  // no coefficients yet
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(marked(), 0);

    dialogs.clearRecord();
    click("CmdApply");
    // CmdArt draws the synthetic picture first; the overlay must then add marked pixels beyond
    // those already there.
    click("CmdArt");
    const int before = marked();
    click("CmdOverlay");
    ASSERT_TRUE(dialogs.messages().empty());
    EXPECT_GT(marked(), before);
}

}  // namespace
}  // namespace dirov::app::testing
