/*
 * Checks how the image view turns mouse input into image pixels at different zooms and scroll
 * positions, how the wheel, menu and shortcuts change the zoom, how middle-button or Space drags
 * pan without marking, and how Edit's undo and redo restore each marking step. SetUp loads the 640
 * × 480 sample through the load command. Helpers map image coordinates to the viewport through the
 * image input's transform, mark the aperture with three rim clicks, send Control-wheel events, and
 * take MarksSnapshot values of the workspace and marking state for whole-state comparison.
 */
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>

#include "app/tests/app_fixture.h"
#include "capture/marks_snapshot.h"
#include "capture/ui/image_view_tools.h"
#include "platform/canvas.h"
#include "platform/picture_view.h"

namespace dirov::app::testing {
namespace {

const QString kSample =
    QDir::cleanPath(QStringLiteral(DIROV_TEST_DATA "/../../../samples/mirror_200mm.bmp"));

// The sample mirror (640 x 480, aperture 320, 240, 200) in the frame at 1366 x 768.
class ViewAndUndoTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        load(kSample);
    }
    void load(const QString& path) {
        dialogs.chooseFiles({path});
        main->LoadImage_Click();
        ASSERT_TRUE(main->workspace().ImageLoaded);
        QApplication::processEvents();
    }
    platform::PictureView* view() const { return main->imageView(); }
    QWidget* viewport() const { return view()->viewport(); }
    QPoint at(double x, double y) const {
        const core::ImagePoint v = main->imageInput()->transform().toViewport({x, y});
        // The casts truncate the viewport position toward zero.
        return QPoint(static_cast<int>(v.x), static_cast<int>(v.y));
    }
    void leftClick(double x, double y) {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(x, y));
    }
    void markAperture() {
        click("Command5");
        leftClick(520, 240);
        leftClick(320, 40);
        leftClick(120, 240);
    }
    void ctrlWheel(QPoint position, int delta) {
        // The vertical angle delta carries the wheel turn, 360 being three notches; the Control
        // modifier makes the view zoom rather than scroll.
        QWheelEvent wheel(position, viewport()->mapToGlobal(position), {}, {0, delta}, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &wheel);
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    capture::MarksSnapshot marks() const {
        return capture::TakeMarks(main->workspace(), main->session().marking(), {});
    }
};

TEST_F(ViewAndUndoTest, ClicksLandOnTheImagePixelAtAnyZoom) {
    // Zooms above and below 1, each with the bars moved so that the view is also scrolled.
    for (double zoom : {2.5, 0.75, 4.0}) {
        SCOPED_TRACE(zoom);
        view()->setZoom(zoom, QPointF(0, 0));
        view()->horizontalScrollBar()->setValue(view()->horizontalScrollBar()->maximum() / 3);
        view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum() / 2);
        // "Command2" clears the earlier aperture so the three clicks mark it afresh.
        click("Command2");  // "Clear", then mark again at this zoom
        markAperture();
        EXPECT_NEAR(main->workspace().ApertureCircle.CenterX, 320, 1e-9);
        EXPECT_NEAR(main->workspace().ApertureCircle.Radius, 200, 1e-9);
        // The label keeps its stored spacing exactly.
        EXPECT_EQ(main->workspace().aperturePointLabels[1], "Point2  X =   320   Y =40");
    }
    // Magnified 4 times, a fringe point's cross keeps its arm of 3 screen pixels.
    view()->setZoom(4, QPointF(0, 0));
    // At zoom 4, scrolling to 4 × 300 − 100 puts image x = 300 100 pixels into the viewport, and
    // likewise for y.
    view()->horizontalScrollBar()->setValue(4 * 300 - 100);
    view()->verticalScrollBar()->setValue(4 * 200 - 100);
    leftClick(300, 200);
    ASSERT_EQ(main->workspace().fringes.FringePointCount(0), 1);
    const QImage shown = view()->canvas()->grab().toImage();
    const QRgb active = qRgb(0, 200, 255);
    // Each image pixel spans 4 canvas pixels, so +2 is its middle: (1202, 802).
    const int cx = 4 * 300 + 2, cy = 4 * 200 + 2;  // the pixel's centre on the canvas
    EXPECT_EQ(shown.pixel(cx + 3, cy), active);
    EXPECT_EQ(shown.pixel(cx, cy - 3), active);
    // Six screen pixels out is beyond the 3-pixel arm.
    EXPECT_NE(shown.pixel(cx + 6, cy), active);
    // The picture itself keeps its marks at one pixel per pixel for the other windows.
    EXPECT_EQ(view()->canvas()->picture().pixel(303, 200) & 0xFFFFFF, active & 0xFFFFFF);
}

TEST_F(ViewAndUndoTest, WheelZoomsAboutTheCursorAndTheMenuFitsOrShowsActualSize) {
    const QPoint cursor(60, 40);  // near the corner: the bars can keep it in place
    const core::ImagePoint under = main->imageInput()->transform().toImage(cursor.x(), cursor.y());
    ctrlWheel(cursor, 360);  // three notches in
    // Three notches give 1.953125, which is 1.25 cubed.
    EXPECT_NEAR(view()->zoom(), 1.953125, 1e-9);
    const core::ImagePoint after = main->imageInput()->transform().toImage(cursor.x(), cursor.y());
    // The image point under the cursor may drift by at most one pixel.
    EXPECT_NEAR(after.x, under.x, 1);
    EXPECT_NEAR(after.y, under.y, 1);
    ctrlWheel(cursor, -360);
    EXPECT_NEAR(view()->zoom(), 1, 1e-9);
    action("ZoomIn")->trigger();
    EXPECT_NEAR(view()->zoom(), 1.5, 1e-9);
    action("ZoomOut")->trigger();
    action("ZoomOut")->trigger();
    // The menu steps differ from the wheel's: from 1, in reaches 1.5, and out twice reaches 0.75.
    EXPECT_NEAR(view()->zoom(), 0.75, 1e-9);
    action("ActualSize")->trigger();
    EXPECT_NEAR(view()->zoom(), 1, 1e-9);
    EXPECT_EQ(action("FitToWindow")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_EQ(action("ActualSize")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
}

TEST_F(ViewAndUndoTest, ALargeMirrorFitsTheLaptopScreenForItsThreeRimClicks) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.bmp"));
    QImage picture(1600, 1600, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    ASSERT_TRUE(picture.save(path, "BMP"));
    load(path);
    action("FitToWindow")->trigger();
    QApplication::processEvents();
    EXPECT_LT(view()->zoom(), 1);
    // With the image fitted, both bars have nothing to scroll.
    EXPECT_EQ(view()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view()->verticalScrollBar()->maximum(), 0);
    // Rim points near the picture's edges: each is clicked at its image pixel or a neighbour.
    click("Command5");
    // The circle through (1560, 800), (800, 40) and (40, 800) has centre (800, 800) and radius
    // 760; below zoom 1 a click may land on a neighbour pixel, hence the tolerance of 3.
    for (auto [x, y] : {std::pair{1560.0, 800.0}, {800.0, 40.0}, {40.0, 800.0}}) leftClick(x, y);
    const core::Circle& c = main->workspace().ApertureCircle;
    EXPECT_NEAR(c.CenterX, 800, 3);
    EXPECT_NEAR(c.Radius, 760, 3);
    // The status bar says where the mouse is, the zoom, the active fringe and the points.
    QTest::mouseMove(viewport(), at(800, 40));
    auto* position = child<QLabel>("StatusPosition");
    // Pointing at x = 800 gives text starting "X 80".
    EXPECT_TRUE(position->text().startsWith(QStringLiteral("X 80")))
        << position->text().toStdString();
    auto* state = child<QLabel>("StatusMarks");
    EXPECT_TRUE(
        state->text().contains(QStringLiteral("Zoom %1 %").arg(std::lround(view()->zoom() * 100))));
    EXPECT_TRUE(state->text().contains(QStringLiteral("Active fringe 1: 0 points")));
    // The next picture opens at 100 %.
    load(kSample);
    // Loading a picture resets the zoom to exactly 1.
    EXPECT_EQ(view()->zoom(), 1);
    EXPECT_TRUE(state->text().contains(QStringLiteral("Zoom 100 %")));
}

TEST_F(ViewAndUndoTest, SpaceOrMiddleDragPansWithoutPlacingPoints) {
    markAperture();
    view()->setZoom(3, QPointF(0, 0));
    QScrollBar* h = view()->horizontalScrollBar();
    h->setValue(600);
    QTest::mousePress(viewport(), Qt::MiddleButton, {}, QPoint(300, 200));
    QTest::mouseMove(viewport(), QPoint(250, 200));
    QTest::mouseRelease(viewport(), Qt::MiddleButton, {}, QPoint(250, 200));
    // Dragging 50 pixels left with the middle button moves the bar from 600 to 650, so the picture
    // follows the mouse.
    EXPECT_EQ(h->value(), 650);
    view()->setFocus();
    // With Space held, a left drag pans instead of placing points; here 50 pixels right returns
    // the bar to 600.
    QTest::keyPress(view(), Qt::Key_Space);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(viewport(), QPoint(350, 200));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(350, 200));
    QTest::keyRelease(view(), Qt::Key_Space);
    EXPECT_EQ(h->value(), 600);
    EXPECT_EQ(main->workspace().fringes.totalPoints(), 0);
}

TEST_F(ViewAndUndoTest, EditMenuUndoesAndRedoesEachMarkingStep) {
    const capture::MarksSnapshot start = marks();
    QAction* undo = action("Undo");
    QAction* redo = action("Redo");
    EXPECT_FALSE(undo->isEnabled());
    markAperture();
    const capture::MarksSnapshot marked = marks();
    // A press and its drag are one step.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at(200, 240));
    for (int x = 201; x <= 260; ++x) QTest::mouseMove(viewport(), at(x, 240));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(260, 240));
    // One press dragged along y = 240 from x = 200 to x = 260 leaves six points.
    ASSERT_EQ(main->workspace().fringes.FringePointCount(0), 6);
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Place Points"));
    // A single Ctrl+Z takes back the whole drag, back to the state just after the aperture was
    // marked.
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(marks() == marked);
    EXPECT_EQ(child<QLabel>("Label5")->text(), QStringLiteral("0"));
    // Ctrl+Shift+Z redoes it.
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main->workspace().fringes.FringePointCount(0), 6);
    // The confirmed "Delete  All  Points" and a reversal come back too.
    dialogs.answer(platform::Answer::Yes);
    // "Command8" deletes all points only after the confirmation answered Yes above.
    click("Command8");
    EXPECT_EQ(main->workspace().fringes.totalPoints(), 0);
    undo->trigger();
    EXPECT_EQ(main->workspace().fringes.FringePointCount(0), 6);
    while (undo->isEnabled()) undo->trigger();
    EXPECT_TRUE(marks() == start);
    // Once every step is undone, aperture marking is offered again and redo is available.
    EXPECT_TRUE(child<QWidget>("Command5")->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    // Redrawn: no cross left on the picture where the points were.
    EXPECT_NE(view()->canvas()->picture().pixel(203, 240) & 0xFFFFFF, 0x00C8FFu);
}

}  // namespace
}  // namespace dirov::app::testing
