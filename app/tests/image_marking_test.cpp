/*
 * Drives the main window with simulated mouse and key events on the image viewport to test
 * marking. The fixture loads the sample mirror picture, and most tests first mark the aperture
 * with three rim clicks. The tests then place, spray, delete and rearrange fringe points, mark an
 * obstruction and run autotracing. They check the workspace, the toolbox frames, the pixels drawn
 * on the canvas and the dialogs recorded by the fixture. Image pixel positions go through the
 * image input's transform to viewport positions, so clicks land on the intended pixel wherever the
 * view is scrolled.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cmath>

#include "app/tests/app_fixture.h"
#include "capture/ui/image_view_tools.h"
#include "core/progress.h"
#include "core/zernike_fit.h"
#include "files/fringe_file.h"
#include "platform/canvas.h"
#include "platform/picture_view.h"

namespace dirov::app::testing {
namespace {

// The samples folder at the repository root, by name (the tests' data folder need not exist).
QString Sample(const char* name) {
    // The macro is a string literal joined to the relative part at compile time. QDir::cleanPath
    // then folds the three .. steps as text.
    return QDir::cleanPath(QStringLiteral(DIROV_TEST_DATA "/../../../samples/") +
                           QString::fromUtf8(name));
}
const QString kSample = Sample("mirror_200mm.bmp");
// The fringe file holds the aperture and the fringe points marked on the same picture. It is read
// by the tests that replay those points or swap two of their fringes.
const std::string kSampleFringes = Sample("mirror_200mm.frg").toStdString();

// The sample mirror loaded and its aperture (320, 240, 200) marked by three clicks.
class ImageMarkingTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The file dialog is primed before LoadImage_Click asks for a file. If loading fails, the
        // ASSERT ends SetUp and the test body does not run.
        dialogs.chooseFiles({kSample});
        main->LoadImage_Click();
        ASSERT_TRUE(main->workspace().ImageLoaded);
    }
    QWidget* viewport() const { return main->imageView()->viewport(); }
    // A position of the viewport from image pixels, through the scroll bars.
    QPoint at(double x, double y) const {
        const core::ImagePoint v = main->imageInput()->transform().toViewport({x, y});
        // Mouse events take integer positions, so the viewport coordinates from the transform are
        // rounded to the nearest pixel.
        return QPoint(static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)));
    }
    void leftClick(double x, double y) {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(x, y));
    }
    void rightClick(double x, double y) {
        QTest::mouseClick(viewport(), Qt::RightButton, {}, at(x, y));
    }
    void markAperture() {
        // Command5 starts aperture marking. Each of (520, 240), (320, 40) and (120, 240) lies 200
        // pixels from (320, 240).
        click("Command5");
        leftClick(520, 240);
        leftClick(320, 40);
        leftClick(120, 240);
    }
    bool hasColor(QRgb color) const {
        // Compares only the RGB bits, ignoring alpha, and returns at the first match anywhere in
        // the displayed canvas.
        const QImage& img = main->imageView()->canvas()->picture();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) return true;
        return false;
    }
    // Label5 shows how many points the active fringe holds.
    QString pointsShown() const { return child<QLabel>("Label5")->text(); }
    const core::FringeTables& fringes() const { return main->workspace().fringes; }
};

TEST_F(ImageMarkingTest, ThreeClicksMarkTheApertureAndClickedFringesApply) {
    // Before an aperture exists, fringe tracing and obstruction marking are both disabled.
    EXPECT_FALSE(child<QWidget>("FrameFringeTracing")->isEnabled());
    EXPECT_FALSE(child<QWidget>("FrameObstruction")->isEnabled());
    markAperture();
    const core::Workspace& ws = main->workspace();
    EXPECT_NEAR(ws.ApertureCircle.CenterX, 320, 1e-9);
    EXPECT_NEAR(ws.ApertureCircle.CenterY, 240, 1e-9);
    EXPECT_NEAR(ws.ApertureCircle.Radius, 200, 1e-9);
    // One label is added to FrameAperture for each rim point.
    EXPECT_EQ(child<QWidget>("FrameAperture")->findChildren<QLabel*>().size(), 3u);
    EXPECT_EQ(ws.aperturePointLabels[1], "Point2  X =   320   Y =40");
    EXPECT_TRUE(child<QWidget>("FrameFringeTracing")->isEnabled());
    EXPECT_TRUE(child<QWidget>("FrameObstruction")->isEnabled());
    // Once the circle is made, Command5 is disabled.
    EXPECT_FALSE(child<QPushButton>("Command5")->isEnabled());
    EXPECT_TRUE(hasColor(qRgb(255, 255, 0)));  // the circle is drawn

    // Every point of the sample's fringe file, clicked on the active fringe of its number.
    const files::FringeFileData marked = files::ReadFringeFile(kSampleFringes);
    auto* fringe = child<QSpinBox>("VScroll1");
    for (int f = 0; f <= core::kMaxFringeIndex; ++f) {
        if (marked.fringes.FringePointCount(f) == 0) continue;
        // The spin box counts from 1 while fringe indices count from 0, so fringe f is selected by
        // the value f + 1.
        fringe->setValue(f + 1);
        for (int p = 1; p <= marked.fringes.FringePointCount(f); ++p)
            leftClick(marked.fringes.FringePointX(f, p), marked.fringes.FringePointY(f, p));
        // After each fringe, the label must match the stored count, even if some clicks were
        // dropped.
        EXPECT_EQ(pointsShown(), QString::number(fringes().FringePointCount(f)));
    }
    // Points within a pixel of the marked ones; any lying outside the clicked circle are dropped.
    int clicked = 0;
    for (int f = 0; f <= core::kMaxFringeIndex; ++f) {
        clicked += fringes().FringePointCount(f);
        for (int p = 1; p <= fringes().FringePointCount(f); ++p)
            EXPECT_TRUE(core::IsInsideAperture(ws, fringes().FringePointX(f, p),
                                               fringes().FringePointY(f, p)) ||
                        std::hypot(fringes().FringePointX(f, p) - 320,
                                   fringes().FringePointY(f, p) - 240) <= 200);
    }
    // At most four of the file's points may be missing: clicked must exceed totalPoints - 5.
    EXPECT_GT(clicked, marked.fringes.totalPoints() - 5);

    core::Workspace expected = ws;
    core::NullProgress none;
    // A copy of the workspace is fitted directly by core::ApplyFit, so the window's APPLY can be
    // compared with it.
    core::ApplyFit(expected, none);
    click("CmdApply");
    // A successful apply raises no dialog.
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(ws.CoefficientsValid);
    EXPECT_EQ(ws.shown.waves, expected.shown.waves);
    // The shown total is text, so the count of clicked points is converted with std::to_string
    // before comparing.
    EXPECT_EQ(ws.shown.totalPoints, std::to_string(clicked));
}

TEST_F(ImageMarkingTest, ActiveFringeArrowsAndACrossInTheActiveColour) {
    markAperture();
    auto* fringe = child<QSpinBox>("VScroll1");
    // Two Up presses move the active fringe from 0 to 2.
    QTest::keyClick(fringe, Qt::Key_Up);
    QTest::keyClick(fringe, Qt::Key_Up);
    EXPECT_EQ(main->workspace().activeFringe, 2);
    EXPECT_EQ(fringe->value(), 3);  // counted from 1
    // (300, 200) is inside the aperture, so this click becomes the first point of fringe 2.
    leftClick(300, 200);
    EXPECT_EQ(fringes().FringePointCount(2), 1);
    EXPECT_EQ(fringes().FringePointX(2, 1), 300);
    EXPECT_EQ(pointsShown(), QStringLiteral("1"));
    const QImage& img = main->imageView()->canvas()->picture();
    EXPECT_EQ(img.pixel(300, 197) & 0xFFFFFF, 0x00C8FFu);  // arm end of CrossSize 3
    // (300, 197) and (303, 200) are each 3 pixels from the point along one arm of the cross.
    EXPECT_EQ(img.pixel(303, 200) & 0xFFFFFF, 0x00C8FFu);
    // Lowering the active fringe redraws the point of fringe 2 in a colour other than the active
    // one.
    QTest::keyClick(fringe, Qt::Key_Down);
    EXPECT_EQ(main->workspace().activeFringe, 1);
    EXPECT_EQ(pointsShown(), QStringLiteral("0"));
    EXPECT_EQ(img.pixel(300, 197) & 0xFFFFFF, 0xFFFFFFu);  // now another fringe's
    leftClick(600, 240);                                   // outside the aperture: nothing
    EXPECT_EQ(fringes().FringePointCount(1), 0);
    // Two quick clicks: the second press comes as a double click and still places a point.
    leftClick(250, 250);
    // A second press within the double-click interval reaches the widget as MouseButtonDblClick
    // rather than as a press. The event is therefore sent directly, to show it still adds a point.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at(260, 250),
                      viewport()->mapToGlobal(at(260, 250)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport(), &twice);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(260, 250));
    // The points at (250, 250) and (260, 250) make two on fringe 1.
    EXPECT_EQ(fringes().FringePointCount(1), 2);
}

TEST_F(ImageMarkingTest, ADragSpraysPointsAtThePointSpacing) {
    markAperture();  // radius 200, spacing 20: more than 10 pixels apart
    // The press places the first point at x = 200, and the moves then step one pixel at a time up
    // to 260.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at(200, 240));
    for (int x = 201; x <= 260; ++x) QTest::mouseMove(viewport(), at(x, 240));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(260, 240));
    ASSERT_EQ(fringes().FringePointCount(0), 6);  // 200, then 211, 222, 233, 244, 255
    // Point p lies 11 (p - 1) pixels right of the first. A new point comes at the first move more
    // than 10 pixels past the last one, and the next after 255 would be 266, which is beyond the
    // drag's end at 260.
    for (int p = 2; p <= 6; ++p) EXPECT_EQ(fringes().FringePointX(0, p), 200 + 11 * (p - 1)) << p;
    // Moving without a button only reports the position.
    QTest::mouseMove(viewport(), at(300, 100));
    EXPECT_EQ(fringes().FringePointCount(0), 6);
    // The cursor position, in image pixels, is reported at the end of the window title.
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("  X: 300        Y: 100")));
}

TEST_F(ImageMarkingTest, RightClickDeletesAndTheToolboxCommandsEditTheFringes) {
    markAperture();
    auto* fringe = child<QSpinBox>("VScroll1");
    // Fringe f gets f + 1 points in a column at x = 200 + 30f, 20 pixels apart from y = 150.
    // Fringe 2 therefore holds (260, 150), (260, 170) and (260, 190).
    for (int f = 0; f < 3; ++f) {
        fringe->setValue(f + 1);
        for (int p = 0; p <= f; ++p) leftClick(200 + 30 * f, 150 + 20 * p);
    }
    EXPECT_EQ(fringes().numberOfFringes(), 3);
    rightClick(262, 192);  // 2 and 3 pixels from the third point of fringe 2
    EXPECT_EQ(fringes().FringePointCount(2), 2);
    EXPECT_EQ(pointsShown(), QStringLiteral("2"));
    rightClick(264, 150);  // 4 pixels: no
    EXPECT_EQ(fringes().FringePointCount(2), 2);

    click("CmdReverse");  // fringes 0, 1, 2 become 3, 2, 1
    EXPECT_EQ(fringes().FringePointCount(0), 0);
    EXPECT_EQ(fringes().FringePointCount(3), 1);
    EXPECT_EQ(fringes().FringePointX(3, 1), 200);
    EXPECT_EQ(fringes().FringePointCount(1), 2);
    EXPECT_EQ(fringes().FringePointX(1, 1), 260);
    // The spin box now shows 4, meaning index 3, which holds the single point of the former fringe
    // 0.
    EXPECT_EQ(fringe->value(), 4);
    EXPECT_EQ(pointsShown(), QStringLiteral("1"));

    click("Command4");  // "Delete Active Fringe "
    EXPECT_EQ(fringes().FringePointCount(3), 0);
    EXPECT_EQ(pointsShown(), QStringLiteral("0"));

    // Six points were placed, one was removed by the right click and one with the active fringe.
    // Answering No leaves the remaining four.
    dialogs.answer(platform::Answer::No);
    click("Command8");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Do you want to delete all points ?"));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(fringes().totalPoints(), 4);
    dialogs.answer(platform::Answer::Yes);
    click("Command8");
    EXPECT_EQ(fringes().totalPoints(), 0);
    // Deleting all points also returns the active fringe to the first, while the aperture circle
    // is kept.
    EXPECT_EQ(fringe->value(), 1);
    EXPECT_NEAR(main->workspace().ApertureCircle.Radius, 200, 1e-9);
}

TEST_F(ImageMarkingTest, ClicksInAScrolledViewLandOnTheImagePixelUnderTheCursor) {
    // The folder and the large picture in it are removed when dir goes out of scope at the end of
    // the test.
    QTemporaryDir dir;
    // The sample fits the view: no scroll bars.
    EXPECT_FALSE(main->imageView()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(main->imageView()->verticalScrollBar()->isVisible());
    const QString path = dir.filePath(QStringLiteral("large.bmp"));
    // A 2000 by 1500 picture is larger than the view, so both scroll bars appear.
    QImage picture(2000, 1500, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(picture.save(path, "BMP"));
    dialogs.chooseFiles({path});
    main->LoadImage_Click();
    // Pending events are processed so the scroll bars take their ranges from the new picture
    // before they are read.
    QApplication::processEvents();
    QScrollBar* h = main->imageView()->horizontalScrollBar();
    QScrollBar* v = main->imageView()->verticalScrollBar();
    ASSERT_GT(h->maximum(), 100);
    ASSERT_GT(v->maximum(), 100);
    h->setValue(100);
    v->setValue(60);
    click("Command5");
    // This click uses raw viewport coordinates rather than at(), so the expected image pixel is
    // the scroll offset plus the position: 100 + 20 = 120 and 60 + 30 = 90.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_EQ(main->workspace().circlePoints.at(0), (core::ImagePoint{120, 90}));
    EXPECT_EQ(main->workspace().aperturePointLabels[0], "Point1  X =   120   Y =90");
    // The rim cross is drawn at the image pixel, not at the viewport position.
    EXPECT_EQ(main->imageView()->canvas()->picture().pixel(120, 87) & 0xFFFFFF, 0xFFFF00u);
}

TEST_F(ImageMarkingTest, ClearHidesTheApertureAndObstructionClearKeepsTracing) {
    markAperture();
    click("Command6");  // obstruction "Add Circle"
    // Fringe tracing is disabled while the obstruction is being marked.
    EXPECT_FALSE(child<QWidget>("FrameFringeTracing")->isEnabled());
    // Three rim points 40 pixels from (320, 240) give an obstruction of radius 40.
    leftClick(360, 240);
    leftClick(320, 200);
    leftClick(280, 240);
    EXPECT_NEAR(main->workspace().ObstructionCircle.Radius, 40, 1e-9);
    EXPECT_TRUE(child<QWidget>("FrameFringeTracing")->isEnabled());
    leftClick(330, 240);  // inside the obstruction: nothing
    EXPECT_EQ(fringes().totalPoints(), 0);
    // Command7 resets the obstruction to a default Circle, after which the same spot accepts a
    // point.
    click("Command7");
    EXPECT_EQ(main->workspace().ObstructionCircle, core::Circle{});
    EXPECT_TRUE(child<QWidget>("FrameFringeTracing")->isEnabled());
    leftClick(330, 240);
    EXPECT_EQ(fringes().totalPoints(), 1);

    const core::Circle kept = main->workspace().ApertureCircle;
    // Command2 keeps the stored aperture circle but stops drawing it, disables tracing and enables
    // Command5 again.
    click("Command2");
    EXPECT_EQ(main->workspace().ApertureCircle, kept);
    EXPECT_FALSE(hasColor(qRgb(255, 255, 0)));  // no circle drawn any more
    EXPECT_FALSE(child<QWidget>("FrameFringeTracing")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("Command5")->isEnabled());
}

TEST_F(ImageMarkingTest, RimPointsOnALineSayWhyAndAddCircleStartsAgain) {
    click("Command5");
    // Three collinear rim points define no circle. An Error dialog explains this, and the radius
    // stays 0.
    leftClick(100, 100);
    leftClick(200, 200);
    leftClick(300, 300);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("one line")));
    EXPECT_EQ(main->workspace().ApertureCircle.Radius, 0);
    EXPECT_FALSE(child<QWidget>("FrameFringeTracing")->isEnabled());
    // Marking again from Command5 then succeeds.
    markAperture();
    EXPECT_NEAR(main->workspace().ApertureCircle.Radius, 200, 1e-9);
}

// Mean R + G + B over the 7 x 7 pixels about (x, y) of the clean picture.
double Darkness(const QImage& img, double x, double y) {
    // The centre is rounded to the nearest pixel, and the sum over 49 pixels is divided by 49, so
    // black gives 0 and white gives 765.
    double sum = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QRgb c = img.pixel(static_cast<int>(std::lround(x)) + dx,
                                     static_cast<int>(std::lround(y)) + dy);
            sum += qRed(c) + qGreen(c) + qBlue(c);
        }
    return sum / 49;
}

TEST_F(ImageMarkingTest, AutotracingFollowsTheSampleFringesAndApplies) {
    markAperture();
    auto* box = child<QCheckBox>("CheckAutoT");
    auto* perform = child<QPushButton>("CmdAutoTracing");
    // The autotrace command stays disabled until the check box is turned on.
    EXPECT_FALSE(perform->isEnabled());
    leftClick(300, 200);  // a hand-placed point, erased by "YES"
    // The record is emptied so that the count below sees only the autotracing question.
    dialogs.clearRecord();
    dialogs.answer(platform::Answer::Yes);
    // Turning the box on asks a question titled Fringe AutoTracing. Answered Yes, it erases the
    // existing points and enables CmdAutoTracing.
    box->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Fringe AutoTracing"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(perform->isEnabled());
    EXPECT_EQ(fringes().totalPoints(), 0);
    EXPECT_EQ(pointsShown(), QStringLiteral("0"));

    // One starting point on each of six dark rings right of the centre, 1-2 px off, along a
    // horizontal line across them; the last press drags on, which places nothing more.
    const double starts[] = {357, 386, 408, 431, 447};
    for (double x : starts) leftClick(x, 240);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at(465, 240));
    for (int x = 466; x <= 500; ++x) QTest::mouseMove(viewport(), at(x, 260));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(500, 260));
    // Each seed went to its own fringe, so those at 447 and 465 are the first points of fringes 4
    // and 5. The first X of fringe 6 reads 0 because it has no points.
    EXPECT_EQ(fringes().FringePointX(4, 1), 447);
    EXPECT_EQ(fringes().FringePointX(5, 1), 465);
    EXPECT_EQ(fringes().FringePointX(6, 1), 0);
    EXPECT_EQ(main->imageView()->canvas()->picture().pixel(447, 237) & 0xFFFFFF, 0x00C8FFu);

    click("CmdAutoTracing");
    // The count is still the one question recorded earlier, so a successful run adds no dialog of
    // its own.
    EXPECT_TRUE(dialogs.messages().size() == 1u);
    const core::Workspace& ws = main->workspace();
    // Afterwards autotrace mode is off. The active fringe is the last seeded one, 5, which the
    // spin box shows as 6.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(perform->isEnabled());
    EXPECT_FALSE(ws.autoTracePlacement);
    EXPECT_EQ(ws.activeFringe, 5);
    EXPECT_EQ(child<QSpinBox>("VScroll1")->value(), 6);
    const QImage& clean = main->cleanPicture();
    for (int f = 0; f <= 5; ++f) {
        SCOPED_TRACE(f);
        // Every traced fringe must hold more than 20 points. Each point must be inside the
        // aperture and on a dark band of the clean picture, which has no marks drawn on it.
        EXPECT_GT(fringes().FringePointCount(f), 20);
        for (int p = 1; p <= fringes().FringePointCount(f); ++p) {
            const double x = fringes().FringePointX(f, p), y = fringes().FringePointY(f, p);
            EXPECT_TRUE(core::IsInsideAperture(ws, x, y));
            EXPECT_LT(Darkness(clean, x, y), 330) << p;  // well below the bright bands (~650)
        }
    }
    EXPECT_EQ(fringes().FringePointCount(6), 0);

    // The traced points are optimized before APPLY, which must add no dialog and count every
    // point.
    click("CmdOptimize");
    click("CmdApply");
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(ws.CoefficientsValid);
    EXPECT_EQ(ws.shown.totalPoints, std::to_string(fringes().totalPoints()));
}

TEST_F(ImageMarkingTest, AutotracingAnsweredNoOrStartedBadlyChangesNothing) {
    markAperture();
    auto* box = child<QCheckBox>("CheckAutoT");
    leftClick(300, 200);
    // Answering No leaves the box unchecked, the command disabled and the hand-placed point kept.
    dialogs.answer(platform::Answer::No);
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(child<QPushButton>("CmdAutoTracing")->isEnabled());
    EXPECT_EQ(fringes().FringePointCount(0), 1);

    dialogs.answer(platform::Answer::Yes);
    box->click();
    leftClick(357, 240);
    leftClick(357, 240);  // the same place twice: no direction across the fringes
    // The tables are copied so that the failed run can be shown to change nothing.
    const core::FringeTables placed = fringes();
    dialogs.clearRecord();
    click("CmdAutoTracing");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(fringes(), placed);
    EXPECT_TRUE(box->isChecked());
}

// Two neighbouring fringes of the sample swapped: after "APPLY" the suspects panel names them
// and their points are ringed in the warning colour; "Fix all" puts them back as one step.
TEST_F(ImageMarkingTest, SwappedFringesAreRingedAndFixAllPutsThemBack) {
    const files::FringeFileData marked = files::ReadFringeFile(kSampleFringes);
    int a = 0;
    while (marked.fringes.FringePointCount(a) == 0) ++a;
    // a starts at the first fringe holding points and is moved two fringes on.
    a += 2;
    main->session().editMarks("Load marks", [&](core::Workspace& ws) {
        ws.ApertureCircle = marked.aperture;
        ws.fringes = marked.fringes;
        // t starts as a copy, so all other fringes stay as marked. Fringes a and a + 1 each take
        // the other's points from the file.
        core::FringeTables t = ws.fringes;
        for (int f : {a, a + 1}) {
            const int from = f == a ? a + 1 : a;
            // The count is set before the points are written through the FringePointX and
            // FringePointY references.
            t.setFringePointCount(f, marked.fringes.FringePointCount(from));
            for (int p = 1; p <= marked.fringes.FringePointCount(from); ++p) {
                t.FringePointX(f, p) = marked.fringes.FringePointX(from, p);
                t.FringePointY(f, p) = marked.fringes.FringePointY(from, p);
            }
        }
        ws.fringes = t;
    });
    // The warning colour must be absent before APPLY, present after it, and gone after
    // CmdFixAllSuspects.
    const QRgb warning = qRgb(230, 120, 0);
    EXPECT_FALSE(hasColor(warning));
    click("CmdApply");
    EXPECT_TRUE(hasColor(warning));
    const auto labels = frame->findChildren<QLabel*>();
    // The panel counts fringes from 1, so indices a and a + 1 are named a + 1 and a + 2.
    const QString named = QStringLiteral("fringes %1 and %2 look swapped").arg(a + 1).arg(a + 2);
    EXPECT_TRUE(
        std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == named; }));
    // The swapped tables after APPLY are kept so they can be compared after Undo.
    const core::FringeTables swapped = fringes();
    click("CmdFixAllSuspects");
    EXPECT_EQ(fringes(), marked.fringes);
    EXPECT_FALSE(hasColor(warning));
    // The fix is one step of the history: Undo brings the swap back, Redo the fix.
    main->session().undo();
    EXPECT_EQ(fringes(), swapped);
    main->session().redo();
    EXPECT_EQ(fringes(), marked.fringes);
}

}  // namespace
}  // namespace dirov::app::testing
