// The four plot tabs over one session, without the main window: each update draws from the
// coefficients in the workspace, and all of them wait while a plot command runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "core/progress.h"
#include "optics/mtf.h"
#include "optics/plot_geometry.h"
#include "optics/ui/mtf_tab.h"
#include "optics/ui/psf_tab.h"
#include "optics/ui/synthetic_tab.h"
#include "optics/ui/wavefront_tab.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "session/session.h"

namespace dirov::optics::ui {
namespace {

// Where a colour of the five-band scale lies, 0 (black) to 1275 (red); -1 off the scale.
int ScalePosition(QRgb p) {
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r == 0 && g == 0) return b;
    if (r == 0 && b == 255) return 255 + g;
    if (r == 0 && g == 255) return 510 + (255 - b);
    if (b == 0 && g == 255) return 765 + r;
    if (b == 0 && r == 255) return 1020 + (255 - g);
    return -1;
}

// The tabs draw on canvases of a fixed picture size, so none of them needs to be shown.
class PlotTabsTest : public ::testing::Test {
  protected:
    void SetUp() override { ws.locale = core::NumberLocale::plain(); }
    // A fitted wavefront without running a fit: terms 0..8 with the given coefficients.
    void setCoefficients(std::initializer_list<std::pair<int, double>> terms) {
        ws.ApertureCircle = core::Circle{400, 300, 250};
        ws.ZernikeTopIndex = 8;
        ws.ZernikeCoef.fill(0);
        for (auto [k, v] : terms) ws.ZernikeCoef[static_cast<std::size_t>(k)] = v;
        ws.StrehlRatio = 1;
        ws.CoefficientsValid = true;
    }
    template <class T>
    static T* child(const QWidget& tab, const char* name) {
        T* w = tab.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(const QWidget& tab, const char* buttonName) {
        QTest::mouseClick(child<QPushButton>(tab, buttonName), Qt::LeftButton);
    }
    static QRgb px(const platform::Canvas* c, int x, int y) { return c->pixel(x, y); }
    static int countPixels(const platform::Canvas* c, const std::function<bool(QRgb)>& test) {
        int n = 0;
        for (int y = 0; y < c->pictureHeight(); ++y)
            for (int x = 0; x < c->pictureWidth(); ++x) n += test(c->pixel(x, y)) ? 1 : 0;
        return n;
    }

    core::Workspace ws;
    session::Session session{ws};
    platform::ScriptedDialogs dialogs;
    core::NullProgress progress;
    WavefrontTab wavefront{session, dialogs, progress};
    PsfTab psf{session, dialogs, progress};
    MtfTab mtf{session, dialogs, progress};
    SyntheticTab synthetic{session, dialogs, progress};
};

TEST_F(PlotTabsTest, WavefrontMapOfATiltIsALeftToRightRamp) {
    setCoefficients({{1, 1.0}});
    wavefront.pages()->setCurrentIndex(1);
    // The profile markers start through the centre; move them to the edge, off the rows read.
    EXPECT_EQ(child<QSlider>(wavefront, "Slider1")->value(), 32);
    EXPECT_EQ(child<QSlider>(wavefront, "Slider2")->value(), 32);
    child<QSlider>(wavefront, "Slider1")->setValue(0);
    child<QSlider>(wavefront, "Slider2")->setValue(0);
    click(wavefront, "Command9A");
    ASSERT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(ws.GridSize, 64);  // "64x64" at start
    EXPECT_EQ(ws.grid.GridSize, 64);

    const platform::Canvas* map = wavefront.mapCanvas();
    const int w = map->pictureWidth(), h = map->pictureHeight();
    EXPECT_EQ(px(map, 2, 2), 0xFFFFFFu);  // outside the pupil
    int last = -1, steps = 0;
    for (int x = w / 8; x < w * 7 / 8; ++x) {
        const int here = ScalePosition(px(map, x, h / 2 + 3));
        ASSERT_GE(here, 0) << x;
        EXPECT_GE(here, last) << x;
        steps += here > last ? 1 : 0;
        last = here;
        EXPECT_EQ(px(map, x, h / 2 - 40), px(map, x, h / 2 + 40)) << x;  // the same down a column
    }
    EXPECT_GT(steps, 20);
    EXPECT_LT(ScalePosition(px(map, w / 8, h / 2 + 3)), 300);       // dark blue at the left
    EXPECT_GT(ScalePosition(px(map, w * 7 / 8, h / 2 + 3)), 1000);  // red at the right

    const platform::Canvas* legend = wavefront.legendCanvas();
    EXPECT_GT(ScalePosition(px(legend, 5, 0)), 1265);  // red at the top
    EXPECT_LT(ScalePosition(px(legend, 5, legend->pictureHeight() - 1)),
              10);  // black at the bottom
    const auto labels = optics::WavefrontLegendLabels(ws.grid, ws.locale);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(wavefront.legendLabel(k).toStdString(), labels[static_cast<std::size_t>(k)]);

    // The profile along x under the map: bars rise from the valley towards the right.
    child<QSlider>(wavefront, "Slider2")->setValue(32);
    const platform::Canvas* profile = child<platform::Canvas>(wavefront, "Picture5");
    const auto blueInColumn = [&](int x) {
        int n = 0;
        for (int y = 0; y < profile->pictureHeight(); ++y)
            n += px(profile, x, y) == 0x0000FFu ? 1 : 0;
        return n;
    };
    EXPECT_LT(blueInColumn(profile->pictureWidth() / 5),
              blueInColumn(profile->pictureWidth() * 4 / 5));

    // Another "Grid" option without UPDATE moves the sliders' range, not the stored grid.
    child<QRadioButton>(wavefront, "OptWavefrontGrid2")->click();
    EXPECT_EQ(child<QSlider>(wavefront, "Slider1")->maximum(), 128);
    EXPECT_EQ(ws.grid.GridSize, 64);
}

TEST_F(PlotTabsTest, SurfaceFollowsTheRotationAndBackColour) {
    setCoefficients({{3, 0.5}});
    click(wavefront, "Command9");
    const platform::Canvas* surface = wavefront.surfaceCanvas();
    EXPECT_EQ(px(surface, 1, 1), 0xFFFFFFu);
    const int meshWhite =
        countPixels(surface, [](QRgb p) { return p == (qRgb(70, 70, 70) & 0xFFFFFFu); });
    EXPECT_GT(meshWhite, 100);  // grey cell outlines on white
    const QImage before = surface->picture().copy();
    child<QScrollBar>(wavefront, "HScroll1")->setValue(10);
    EXPECT_NE(surface->picture(), before);  // redrawn from the stored grid
    child<QComboBox>(wavefront, "Combo1")->setCurrentIndex(1);
    EXPECT_EQ(px(surface, 1, 1), 0x000000u);
}

// Each page is drawn when it is shown: the map's button leaves the hidden surface alone.
TEST_F(PlotTabsTest, OnlyThePageShownIsDrawn) {
    setCoefficients({{3, 0.5}});
    wavefront.pages()->setCurrentIndex(1);
    click(wavefront, "Command9A");
    const platform::Canvas* surface = wavefront.surfaceCanvas();
    const auto drawn = [](const platform::Canvas* c) {
        return countPixels(c, [](QRgb p) { return p != 0xFFFFFFu; }) > 100;
    };
    EXPECT_TRUE(drawn(wavefront.mapCanvas()));
    EXPECT_FALSE(drawn(surface));
    wavefront.pages()->setCurrentIndex(0);
    EXPECT_TRUE(drawn(surface));
}

TEST_F(PlotTabsTest, PsfMapZoomsOnItsCentre) {
    setCoefficients({});
    click(psf, "CmdUpdatePsfMap");
    const platform::Canvas* map = psf.mapCanvas();
    // The bright core (top two bands of the scale) covers more of the field zoomed in.
    const auto core = [&] {
        return countPixels(map, [](QRgb p) { return qRed(p) == 255 && qBlue(p) == 0; });
    };
    const int whole = core();
    ASSERT_GT(whole, 0);
    child<QComboBox>(psf, "CmbPsfZoom")->setCurrentIndex(2);  // 4x, drawn from the same PSF
    EXPECT_GT(core(), 8 * whole);
    const int w = map->pictureWidth(), h = map->pictureHeight();
    EXPECT_EQ(qRed(px(map, w / 2, h / 2)), 255);  // still centred on the peak
}

TEST_F(PlotTabsTest, PsfMapOfAPerfectPupilPeaksInTheCentre) {
    setCoefficients({});
    click(psf, "CmdUpdatePsfMap");
    ASSERT_TRUE(dialogs.messages().empty());
    const platform::Canvas* map = psf.mapCanvas();
    const int w = map->pictureWidth(), h = map->pictureHeight();
    const QRgb centre = px(map, w / 2, h / 2);
    EXPECT_EQ(qRed(centre), 255);
    EXPECT_EQ(qBlue(centre), 0);
    EXPECT_LT(ScalePosition(px(map, 3, 3)), 256);  // dark at the corner
    EXPECT_LT(ScalePosition(px(map, w / 2, 3)), ScalePosition(px(map, w / 2, h / 2 - 3)));
    const platform::Canvas* legend = psf.legendCanvas();
    const QRgb right = px(legend, legend->pictureWidth() - 1, 5);  // red, its green lifted to 50
    EXPECT_EQ(qRed(right), 255);
    EXPECT_GE(qGreen(right), 50);
    EXPECT_LT(qGreen(right), 60);
    EXPECT_EQ(ws.GridSize, 64);

    // The surface page: drawn when it is the page shown, on black.
    psf.pages()->setCurrentIndex(PsfTab::SurfacePage);
    click(psf, "CmdUpdatePsfSurface");
    const platform::Canvas* surface = psf.surfaceCanvas();
    EXPECT_EQ(px(surface, 1, 1), 0x000000u);
    EXPECT_GT(countPixels(surface, [](QRgb p) { return qRed(p) == 255 && qBlue(p) == 0; }),
              20);  // the red peak
}

TEST_F(PlotTabsTest, MtfIdealCurveFallsFromTopLeftToTheCutoff) {
    setCoefficients({});
    child<QLineEdit>(mtf, "Text4")->setText(QStringLiteral("abc"));  // not a number: normalised
    click(mtf, "Command11");
    ASSERT_TRUE(dialogs.messages().empty());
    const platform::Canvas* plot = mtf.plotCanvas();
    const double half = ws.GridSize;  // NS/2 = N
    const auto blackNear = [&](double x, double y) {
        const int cx = static_cast<int>(plot->toPixelX(x)),
                  cy = static_cast<int>(plot->toPixelY(y));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (px(plot, cx + dx, cy + dy) == 0) return true;
        return false;
    };
    for (double v : {0.05, 0.3, 0.5, 0.7, 0.9})
        EXPECT_TRUE(blackNear(v * half, optics::IdealMtf(v))) << v;
    EXPECT_FALSE(blackNear(0.5 * half, 0.9));  // nothing of the curve above it at mid-frequency
    EXPECT_LT(plot->toPixelY(optics::IdealMtf(0.05)), plot->toPixelY(optics::IdealMtf(0.9)));

    // The read-out under the mouse.
    const QPointF at(plot->toPixelX(0.5 * half), plot->toPixelY(0.4));
    QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(mtf.plotCanvas(), &move);
    EXPECT_EQ(mtf.readout().toStdString(),
              optics::MtfReadout(plot->toUserX(at.x()), plot->toUserY(at.y()), 1,
                                 2 * static_cast<int>(half), ws.locale));

    // A PSF update in between does not rescale the read-out of the graph still shown.
    click(psf, "CmdUpdatePsfMap");
    QApplication::sendEvent(mtf.plotCanvas(), &move);
    EXPECT_EQ(mtf.readout().toStdString(),
              optics::MtfReadout(plot->toUserX(at.x()), plot->toUserY(at.y()), 1,
                                 2 * static_cast<int>(half), ws.locale));

    child<QLineEdit>(mtf, "Text4")->setText(QStringLiteral("-2"));
    click(mtf, "Command11");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
}

TEST_F(PlotTabsTest, SyntheticInterferogramOfPowerShowsRings) {
    setCoefficients({{3, 1.0}});  // 4 waves peak to valley: 8 fringes at 0.5 waves per fringe
    click(synthetic, "CmdArt");
    ASSERT_TRUE(dialogs.messages().empty());
    const platform::Canvas* art = synthetic.syntheticCanvas();
    const int c = art->pictureWidth() / 2;
    int peaks = 0;
    for (int d = 2; d < c - 4; ++d) {
        const int before = qRed(px(art, c + d - 1, c)), here = qRed(px(art, c + d, c)),
                  after = qRed(px(art, c + d + 1, c));
        peaks += (here > before && here >= after) ? 1 : 0;
    }
    EXPECT_GE(peaks, 3);
    // Rings: the same brightness at the same distance across and down.
    for (int d : {c / 4, c / 2, c * 3 / 4})
        EXPECT_NEAR(qRed(px(art, c + d, c)), qRed(px(art, c, c + d)), 40) << d;
    EXPECT_EQ(qGreen(px(art, c, c)), 0);  // red fringes on the default colour
    EXPECT_EQ(px(art, 1, 1), 0xFFFFFFu);

    // The ideal of a standard test has the measured tilt only: straight fringes and their skeleton.
    ws.ZernikeCoef[1] = 2.0;
    synthetic.pages()->setCurrentIndex(1);
    click(synthetic, "CmdIdeal");
    const platform::Canvas* ideal = synthetic.idealCanvas();
    const int ic = ideal->pictureWidth() / 2;
    for (int x = ic / 2; x < ic * 3 / 2; x += 7)
        EXPECT_EQ(px(ideal, x, ic - 30), px(ideal, x, ic + 30)) << x;
    EXPECT_GT(countPixels(synthetic.skeletonCanvas(), [](QRgb p) { return p == 0; }), 0);
}

TEST_F(PlotTabsTest, FringesTakeTheChosenDrawingColour) {
    setCoefficients({{3, 1.0}});
    dialogs.chooseColorAnswer(QColor(0, 255, 0));
    click(synthetic, "CmdColor");
    click(synthetic, "CmdArt");
    const platform::Canvas* art = synthetic.syntheticCanvas();
    EXPECT_GT(countPixels(art, [](QRgb p) { return p == 0x00FF00u; }), 0);
    EXPECT_EQ(countPixels(art, [](QRgb p) { return qRed(p) > 0 && p != 0xFFFFFFu; }), 0);
    dialogs.chooseColorAnswer(std::nullopt);  // cancelled: the colour stays
    click(synthetic, "CmdColor");
    EXPECT_EQ(synthetic.options().drawingColor, (core::RgbColor{0, 255, 0}));
}

TEST_F(PlotTabsTest, UpdatesWaitWhileACommandRuns) {
    setCoefficients({{1, 1.0}});
    const std::pair<const QWidget*, const char*> updates[] = {
        {&wavefront, "Command9"},      {&wavefront, "Command9A"}, {&psf, "CmdUpdatePsfMap"},
        {&psf, "CmdUpdatePsfSurface"}, {&mtf, "Command11"},       {&synthetic, "CmdArt"},
        {&synthetic, "CmdIdeal"}};
    bool ran = false;
    session.runPlotCommand([&] {
        for (auto [tab, b] : updates) EXPECT_FALSE(child<QPushButton>(*tab, b)->isEnabled()) << b;
        EXPECT_FALSE(session.runPlotCommand([] {}));  // a second command does not start
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(child<QPushButton>(synthetic, "CmdArt")->isEnabled());
}

TEST_F(PlotTabsTest, DisplayAsCountsOnlyInAsphericAnalysis) {
    QGroupBox* frameDisplayAs = synthetic.displayAsFrame();
    EXPECT_EQ(frameDisplayAs->title(), QStringLiteral("       Display as..."));
    EXPECT_FALSE(frameDisplayAs->isEnabled());
    session.setAnalysisMode(core::AnalysisMode::Aspheric);  // as the "Aspheric" option does
    EXPECT_TRUE(frameDisplayAs->isEnabled());
    child<QRadioButton>(synthetic, "OptDisplayAs0")->click();  // "Null Test"
    EXPECT_TRUE(synthetic.options().nullTest);
    session.setAnalysisMode(core::AnalysisMode::Standard);
    EXPECT_FALSE(frameDisplayAs->isEnabled());
    EXPECT_FALSE(synthetic.options().nullTest);  // back on "Real Igram"
}

TEST_F(PlotTabsTest, WithoutCoefficientsEveryUpdateSaysSoAndDrawsNothing) {
    const std::pair<const QWidget*, const char*> updates[] = {{&wavefront, "Command9"},
                                                              {&psf, "CmdUpdatePsfMap"},
                                                              {&mtf, "Command11"},
                                                              {&synthetic, "CmdArt"}};
    for (auto [tab, button] : updates) {
        dialogs.clearRecord();
        click(*tab, button);
        ASSERT_EQ(dialogs.messages().size(), 1u) << button;
        EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("APPLY"))) << button;
    }
    EXPECT_EQ(ws.GridSize, 32);
    // A failed update leaves the session free: every update can be tried again.
    EXPECT_FALSE(session.busy());
    for (auto [tab, button] : updates)
        EXPECT_TRUE(child<QPushButton>(*tab, button)->isEnabled()) << button;
}

TEST_F(PlotTabsTest, ZeroWavesPerFringeIsReportedAndKeepsThePicture) {
    setCoefficients({{3, 1.0}});
    click(synthetic, "CmdArt");
    const QImage before = synthetic.syntheticCanvas()->picture().copy();
    ws.wavesPerFringeText = "0";
    click(synthetic, "CmdArt");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("Waves/ Fringe")));
    EXPECT_EQ(synthetic.syntheticCanvas()->picture(), before);
}

TEST_F(PlotTabsTest, ANewImageClearsThePlots) {
    setCoefficients({{1, 1.0}});
    wavefront.pages()->setCurrentIndex(1);
    click(wavefront, "Command9A");
    const platform::Canvas* map = wavefront.mapCanvas();
    ASSERT_NE(px(map, map->pictureWidth() / 2, map->pictureHeight() / 2), 0xFFFFFFu);
    session.newImage("other.bmp", "other.bmp");
    EXPECT_EQ(countPixels(map, [](QRgb p) { return p != 0xFFFFFFu; }), 0);
    EXPECT_TRUE(wavefront.legendLabel(0).isEmpty());
}

}  // namespace
}  // namespace dirov::optics::ui
