/*
 * Checks the plotting geometry between results and pictures: the colour ramps and labels of the
 * wavefront and PSF legends, and the projection of single surface cells through ViewAngles and
 * RotatePoint. It also covers whole wavefront surface drawings with their scale and drawing order,
 * the PSF surface's cell and scale, and the pen pairs chosen for each surface style. Wavefront
 * grids come from ComputeWavefrontGrid on an analysed workspace with few Zernike terms.
 */
#include "optics/plot_geometry.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/progress.h"
#include "core/testing/analysed_workspace.h"
#include "core/workspace.h"

namespace {

using namespace dirov;
using namespace dirov::optics;

// The ramp passes black, blue, cyan, green, yellow and red at rows 1, 256, 512, 768, 1024 and
// 1280, each leg moving one channel; rows beyond 1280 stay red.
TEST(PlotGeometry, WavefrontLegendRunsBlackToRedWithoutSeams) {
    EXPECT_EQ(WavefrontLegendColor(1), (RgbColor{0, 0, 0}));
    EXPECT_EQ(WavefrontLegendColor(256), (RgbColor{0, 0, 255}));
    EXPECT_EQ(WavefrontLegendColor(257), (RgbColor{0, 0, 255}));
    EXPECT_EQ(WavefrontLegendColor(512), (RgbColor{0, 255, 255}));
    EXPECT_EQ(WavefrontLegendColor(768), (RgbColor{0, 255, 0}));
    EXPECT_EQ(WavefrontLegendColor(1024), (RgbColor{255, 255, 0}));
    EXPECT_EQ(WavefrontLegendColor(1280), (RgbColor{255, 0, 0}));
    EXPECT_EQ(WavefrontLegendColor(5000), (RgbColor{255, 0, 0}));  // clamped
    // Neighbouring rows never jump by more than one step in any component.
    for (int y = 2; y <= 1280; ++y) {
        const RgbColor a = WavefrontLegendColor(y - 1), b = WavefrontLegendColor(y);
        // Summing the absolute channel differences proves that at most one channel moves between
        // adjacent rows, by at most one.
        EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 1) << y;
    }
}

TEST(PlotGeometry, PsfLegendLiftsTheTopBandAndHasAGreyRamp) {
    // The top row is lifted to (255, 50, 0) rather than pure red. The grey ramp copies the row
    // into all three channels, clamped at 255.
    EXPECT_EQ(PsfLegendColor(1280, PsfShading::FalseColor), (RgbColor{255, 50, 0}));
    EXPECT_EQ(PsfLegendColor(1025, PsfShading::FalseColor), (RgbColor{255, 255, 0}));
    EXPECT_EQ(PsfLegendColor(1, PsfShading::FalseColor), (RgbColor{0, 0, 0}));
    EXPECT_EQ(PsfLegendColor(0, PsfShading::GreyScale), (RgbColor{0, 0, 0}));
    EXPECT_EQ(PsfLegendColor(200, PsfShading::GreyScale), (RgbColor{200, 200, 200}));
    EXPECT_EQ(PsfLegendColor(999, PsfShading::GreyScale), (RgbColor{255, 255, 255}));
}

TEST(PlotGeometry, LegendLabelsUseTheProgramsConstants) {
    core::WavefrontGrid g;
    g.GridPeak = 1.0;
    g.GridValley = -0.5;
    g.GridPV = 1.5;
    const auto labels = WavefrontLegendLabels(g, core::NumberLocale{",", ".", "-"});
    // The middle labels sit at fractions 0.666 and 0.333 of the span above the valley, with four
    // decimals and the locale's separator: 1.5 * 0.333 - 0.5 = -0.0005.
    EXPECT_EQ(labels[0], "1,0000");
    EXPECT_EQ(labels[1], "0,4990");  // 1.5 * 0.666 - 0.5
    EXPECT_EQ(labels[2], "-0,0005");
    EXPECT_EQ(labels[3], "-0,5000");
}

TEST(PlotGeometry, SurfaceCellsOfATiltSeenFromAbove) {
    core::Workspace ws = dirov::testing::AnalysedWorkspace({.zernikeTopIndex = 2});
    ws.ZernikeCoef[1] = 1.0;  // tilt in x
    core::NullProgress none;
    const core::WavefrontGrid g = core::ComputeWavefrontGrid(ws, 32, none);
    // No rotation: corners are the node positions, centred on the origin, in A B D C order.
    const ViewAngles flat = ViewAngles::fromDegrees(0, 0, 0);
    const auto cell = WavefrontSurfaceCell(g, flat, 32, 16, 16);
    EXPECT_NEAR(cell[0].x, -0.5, 1e-12);
    EXPECT_NEAR(cell[0].y, -0.5, 1e-12);
    EXPECT_NEAR(cell[1].x, 0.5, 1e-12);
    EXPECT_NEAR(cell[2].y, 0.5, 1e-12);
    EXPECT_NEAR(cell[3].x, -0.5, 1e-12);
    // The last cell reaches node N + 1, which lies outside the pupil: height 0, no overrun.
    const auto last = WavefrontSurfaceCell(g, ViewAngles::fromDegrees(-40, -20, 0), 32, 32, 32);
    // Corner 2 of the last cell is node (33, 33), projected with z = 0.
    const RotatedPoint corner =
        RotatePoint(ViewAngles::fromDegrees(-40, -20, 0), 33 - 16.5, 33 - 16.5, 0);
    EXPECT_DOUBLE_EQ(last[2].x, corner.Xr);
    EXPECT_DOUBLE_EQ(last[2].y, corner.Yr);
    // Tipped about x, a higher point (z up is negative) moves up the screen.
    const ViewAngles tipped = ViewAngles::fromDegrees(-40, 0, 0);
    const auto left = WavefrontSurfaceCell(g, tipped, 32, 16, 2);
    const auto right = WavefrontSurfaceCell(g, tipped, 32, 16, 29);
    // Under this x tilt column 29 is higher than column 2, so it projects higher on the screen, to
    // a smaller y.
    EXPECT_LT(right[0].y, left[0].y);
    // The factor is 64 / 4 = 16; relief 0 is not divided by and gives 64.
    EXPECT_DOUBLE_EQ(WavefrontSurfaceHeightFactor(64, 4), 16.0);
    EXPECT_DOUBLE_EQ(WavefrontSurfaceHeightFactor(64, 0), 64.0);
}

TEST(PlotGeometry, WavefrontSurfaceFitsItsPictureAtAnyReliefAndView) {
    core::Workspace ws = dirov::testing::AnalysedWorkspace({.zernikeTopIndex = 9});
    ws.ZernikeCoef[3] = 4.0;  // a deep bowl of defocus, tipped by tilt, with some coma
    ws.ZernikeCoef[1] = 2.0;
    ws.ZernikeCoef[6] = 0.6;
    core::NullProgress none;
    const core::WavefrontGrid g = core::ComputeWavefrontGrid(ws, 32, none);
    // The cases cover reliefs 1 to 10, aspects 0.5 to 2, and views turned about all three axes.
    const struct {
        double a, b, c;
        int relief;
        double aspect;
    } cases[] = {{-40, -20, 0, 1, 1.2},
                 {-40, -20, 0, 4, 1.2},
                 {-43, -20, 0, 10, 0.5},
                 {60, 80, -30, 1, 2.0},
                 {-90, 0, 90, 2, 1.0}};
    for (const auto& c : cases) {
        const SurfaceDrawing d =
            WavefrontSurfaceDrawing(g, ViewAngles::fromDegrees(c.a, c.b, c.c), c.relief, c.aspect);
        ASSERT_FALSE(d.quads.empty());
        const PlotScale& s = d.scale;
        // The scale keeps the requested aspect, and every corner and both axis labels lie strictly
        // inside it.
        EXPECT_NEAR((s.right - s.left) / (s.bottom - s.top), c.aspect, 1e-9);  // no distortion
        const auto within = [&](const PlotPoint& p) {
            return p.x > s.left && p.x < s.right && p.y > s.top && p.y < s.bottom;
        };
        for (const SurfaceQuad& q : d.quads)
            for (const PlotPoint& p : q.corners) ASSERT_TRUE(within(p)) << c.relief;
        EXPECT_TRUE(within(d.xLabel));
        EXPECT_TRUE(within(d.yLabel));
    }
    // Tipped towards the viewer, the far rows (top of the screen) are drawn first and the near
    // ones last; tipped the other way, the order turns round.
    const auto firstAndLast = [&](double a) {
        const SurfaceDrawing d = WavefrontSurfaceDrawing(g, ViewAngles::fromDegrees(a, 0, 0), 4, 1);
        return std::pair{d.quads.front().corners[0].y, d.quads.back().corners[0].y};
    };
    // Drawing the far rows first lets the nearer quads paint over them.
    const auto [firstTipped, lastTipped] = firstAndLast(-40);
    EXPECT_LT(firstTipped, lastTipped);
    const auto [firstOther, lastOther] = firstAndLast(40);
    EXPECT_GT(firstOther, lastOther);
}

TEST(PlotGeometry, PsfSurfaceOfAnEmptyPupilIsFlat) {
    PsfResult psf;  // PsfMax 0: no division
    // With PsfMax 0 every height is 0, and cell (100, 100) starts at 100 - 128 = -28 on both axes.
    const auto cell = PsfSurfaceCell(psf, PsfViewAngles(), 64, 100, 100);
    const RotatedPoint a = RotatePoint(PsfViewAngles(), -28, -28, 0);
    EXPECT_DOUBLE_EQ(cell[0].x, a.Xr);
    EXPECT_DOUBLE_EQ(cell[0].y, a.Yr);
    const PlotScale s = PsfSurfaceScale();
    // -(32 + 0.18 * 256) is -78.08 and 0.15 * 256 + 0.256 is 38.656.
    EXPECT_DOUBLE_EQ(s.left, -(32 + 0.18 * 256));
    EXPECT_DOUBLE_EQ(s.bottom, 0.15 * 256 + 0.256);
}

TEST(PlotGeometry, SurfacePens) {
    const RgbColor cell{0, 255, 0};
    // The wavefront pens swap with the flag: grey 70 then the cell colour, or the cell colour then
    // black.
    EXPECT_EQ(WavefrontSurfacePens(true, cell), (SurfacePens{{70, 70, 70}, cell}));
    EXPECT_EQ(WavefrontSurfacePens(false, cell), (SurfacePens{cell, {0, 0, 0}}));
    struct Case {
        bool white, solid;
        PsfShading shading;
        SurfacePens pens;
    };
    const Case cases[] = {
        {true, true, PsfShading::FalseColor, {cell, cell}},
        {true, false, PsfShading::FalseColor, {cell, {255, 255, 255}}},
        {true, false, PsfShading::GreyScale, {{0, 0, 0}, {255, 255, 255}}},
        {false, true, PsfShading::GreyScale, {cell, cell}},
        {false, false, PsfShading::FalseColor, {cell, {0, 0, 0}}},
    };
    // A solid PSF surface uses the cell colour for both pens whatever the shading. Otherwise the
    // second pen is white on white and black elsewhere, and grey scale on white makes the first
    // pen black.
    for (const Case& c : cases)
        EXPECT_EQ(PsfSurfacePens(c.white, c.solid, c.shading, cell), c.pens);
}

}  // namespace
