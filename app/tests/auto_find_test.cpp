/*
 * Tests of the automatic finders. The fixture loads a sample mirror bitmap through the main
 * window, and the tests drive aperture and obstruction finding, trace-all and autotracing by
 * button and action names, then check the workspace, the marking state and the scripted dialogs'
 * messages. A separate test renders a synthetic photograph, passes it through JPEG, and runs
 * TraceAll directly on a bare workspace with no window.
 */
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <iostream>

#include "app/tests/app_fixture.h"
#include "capture/trace_all.h"
#include "capture/ui/auto_find_panel.h"
#include "core/progress.h"
#include "core/testing/synthetic_photo.h"
#include "session/session.h"

namespace dirov::app::testing {
namespace {

// The sample mirror: a bright disc (320, 240, 200) with fringes and no obstruction.
class AutoFindTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The path is queued in the scripted dialogs before LoadImage_Click asks for a file;
        // without it the load has no file, and the ASSERT ends the test before any finder runs.
        dialogs.chooseFiles({QDir::cleanPath(
            QStringLiteral(DIROV_TEST_DATA "/../../../samples/mirror_200mm.bmp"))});
        main->LoadImage_Click();
        ASSERT_TRUE(main->workspace().ImageLoaded);
    }
    void trigger(const char* action) { child<QAction>(action)->trigger(); }
};

TEST_F(AutoFindTest, FindApertureSetsTheCircleAsIfClickedAndTraceAllTracesEveryFringe) {
    click("CmdFindAperture");
    const core::Circle& a = main->workspace().ApertureCircle;
    EXPECT_NEAR(a.CenterX, 320, 2);
    EXPECT_NEAR(a.CenterY, 240, 2);
    EXPECT_NEAR(a.Radius, 200, 2);
    // rfind from position 0 can only match at the start, so this checks that the first label
    // begins with the point text.
    EXPECT_EQ(main->workspace().aperturePointLabels[0].rfind("Point1  X =", 0), 0u);
    EXPECT_TRUE(main->workspace().fringeTracingFrameEnabled);
    EXPECT_TRUE(main->session().marking().apertureShown);  // drawn as a clicked circle
    EXPECT_FALSE(main->session().marking().apertureAddEnabled);

    trigger("TraceAll");
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_GE(main->workspace().fringes.numberOfFringes(), 2);
    EXPECT_GT(main->workspace().fringes.totalPoints(), 50);

    // Placing the starting points clears the traced points, hence zero, and autotracing from them
    // must bring back more than 50.
    trigger("AutoStartPoints");  // starting points as if clicked, ready for autotracing
    EXPECT_TRUE(main->workspace().autoTracePlacement);
    EXPECT_EQ(main->workspace().fringes.totalPoints(), 0);
    click("CmdAutoTracing");
    EXPECT_GT(main->workspace().fringes.totalPoints(), 50);
}

TEST_F(AutoFindTest, AFailureShowsAMessageAndChangesNothing) {
    click("CmdFindAperture");
    // A full copy taken after the aperture is found, so the failed obstruction search can be shown
    // to leave the obstruction and the fringes as they were.
    const core::Workspace before = main->workspace();
    trigger("FindObstruction");  // the sample's centre is lit
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("obstruction")));
    EXPECT_EQ(main->workspace().ObstructionCircle, before.ObstructionCircle);
    EXPECT_EQ(main->workspace().fringes, before.fringes);
}

// The finders on photographs that went through JPEG at quality 85, as cameras save them.
TEST(AutoFindJpeg, TraceAllOnAJpegPhotographIsWithinAFiftiethOfAWave) {
    dirov::testing::PhotoRecipe r;
    r.width = 1024;
    r.height = 768;
    r.centerX = 500;
    r.centerY = 390;
    r.radius = 340;
    r.coef[1] = 3;
    r.coef[2] = -1.5;
    r.coef[4] = 0.5;
    r.coef[6] = -0.3;
    r.obstructionRadius = 0;
    r.vignetting = 0.4;
    r.blurSigma = 1.2;
    r.noiseSigma = 6;
    const dirov::testing::Photo photo = dirov::testing::RenderPhoto(r);
    // Copied row by row because QImage rows can be padded to a stride, while photo.grey is packed
    // width by height.
    QImage grey(photo.width, photo.height, QImage::Format_Grayscale8);
    for (int y = 0; y < photo.height; ++y)
        std::copy_n(photo.grey.data() + static_cast<std::size_t>(y) * photo.width, photo.width,
                    grey.scanLine(y));
    // Encoding and decoding in memory gives the finders real JPEG artefacts; the RGB32 conversion
    // lets each pixel be read as a QRgb.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(grey.save(&buffer, "JPG", 85));
    const QImage jpeg = QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(jpeg.isNull());
    const capture::Picture picture{
        [&jpeg](int x, int y) -> std::uint32_t {
            // Coordinates outside the picture read as white, every channel at 255; inside, red is
            // packed in the low byte, green above it and blue above that.
            if (x < 0 || y < 0 || x >= jpeg.width() || y >= jpeg.height()) return 0xFFFFFF;
            const QRgb c = reinterpret_cast<const QRgb*>(jpeg.constScanLine(y))[x];
            return static_cast<std::uint32_t>(qRed(c)) |
                   static_cast<std::uint32_t>(qGreen(c)) << 8 |
                   static_cast<std::uint32_t>(qBlue(c)) << 16;
        },
        jpeg.width(), jpeg.height()};
    core::Workspace ws;
    core::InitializeCellsandPoints(ws);
    core::NullProgress progress;
    capture::TraceAll(ws, picture, progress);
    // The tolerance is the larger of 2 px and 1% of the radius: for radius 340 it is max(2, 3.4) =
    // 3.4 px.
    const double tol = std::max(2.0, 0.01 * r.radius);
    EXPECT_NEAR(ws.ApertureCircle.CenterX, r.centerX, tol);
    EXPECT_NEAR(ws.ApertureCircle.CenterY, r.centerY, tol);
    EXPECT_NEAR(ws.ApertureCircle.Radius, r.radius, tol);
    const double error = dirov::testing::TracedWavefrontError(ws, r);
    EXPECT_LT(error, 0.05);
    std::cout << "JPEG 85, 1024 x 768: " << ws.fringes.numberOfFringes()
              << " fringes, radius off by " << ws.ApertureCircle.Radius - r.radius
              << " px, wavefront error " << error << " waves RMS\n";
}

}  // namespace
}  // namespace dirov::app::testing
