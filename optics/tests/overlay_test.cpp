/*
 * Tests the fringe overlay. OverlayToolsShown supplies the settings the tool opens with.
 * OverlayIdeal samples the ideal wavefront on a grid of OverlayDensity nodes and returns, for each
 * odd fringe level, the contour nodes as image points in the settings' colour and pen width.
 * OverlayIdealOnSynthetic does the same on the synthetic page's 128 grid, with its own colour, pen
 * and removal boxes. A zero fringe spacing makes both fail.
 */
#include "optics/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/error.h"
#include "core/progress.h"
#include "core/testing/analysed_workspace.h"
#include "core/workspace.h"

namespace {

using namespace dirov;
using namespace dirov::optics;
using dirov::testing::AnalysedWorkspace;

// OverlayDensity is the overlay's grid size: a density of 300 yields a wavefront with S of 300.
OverlaySettings Settings(int density, bool power = false) {
    OverlaySettings s;
    s.OverlayPointSize = 3;
    s.OverlayDensity = density;
    s.OverlayColor = RgbColor{0, 255, 0};
    s.OverlayPower = power;
    return s;
}

// Default-constructed settings, or settings with a black colour, open as size 2, density 120,
// yellow and no power. Black resets the density too, so 60 becomes 120, while any other colour
// keeps the stored values.
TEST(OverlayTools, FirstOpeningAndRememberedSettings) {
    const OverlaySettings first = OverlayToolsShown(OverlaySettings{});
    EXPECT_EQ(first.OverlayPointSize, 2);
    EXPECT_EQ(first.OverlayDensity, 120);
    EXPECT_EQ(first.OverlayColor, (RgbColor{255, 255, 0}));
    EXPECT_FALSE(first.OverlayPower);

    const OverlaySettings kept = OverlayToolsShown(Settings(250, true));
    EXPECT_EQ(kept.OverlayPointSize, 3);
    EXPECT_EQ(kept.OverlayDensity, 250);
    EXPECT_EQ(kept.OverlayColor, (RgbColor{0, 255, 0}));
    EXPECT_TRUE(kept.OverlayPower);

    OverlaySettings black = Settings(60);
    black.OverlayColor = RgbColor{0, 0, 0};
    EXPECT_EQ(OverlayToolsShown(black).OverlayColor, (RgbColor{255, 255, 0}));
    EXPECT_EQ(OverlayToolsShown(black).OverlayDensity, 120);
}

// Without power, and outside aspheric analysis, only tilt enters the ideal wavefront. Measured
// power and spherical therefore leave it flat: span 0, one level and no points, still in the
// settings' colour and width.
TEST(OverlayIdeal, PerfectSurfaceDrawsNoPoints) {
    core::Workspace ws = AnalysedWorkspace({.apertureRadiusPx = 200});
    ws.ZernikeCoef[3] = 1.5;  // measured power, left out with "No Power"
    ws.ZernikeCoef[8] = 0.4;  // measured spherical never enters
    core::NullProgress progress;
    const OverlayResult r = OverlayIdeal(ws, Settings(120), progress);
    EXPECT_EQ(r.span, 0);
    EXPECT_EQ(r.n, 1);
    EXPECT_EQ(r.pointCount(), 0u);
    EXPECT_EQ(r.colour, (RgbColor{0, 255, 0}));
    EXPECT_EQ(r.penWidth, 3);
}

// Pure x tilt: vertical rows of points, one per fringe, at the image positions of their nodes.
TEST(OverlayIdeal, TiltGivesOneStraightRowPerFringe) {
    core::Workspace ws = AnalysedWorkspace({.apertureRadiusPx = 200});
    ws.ZernikeCoef[1] = 1.0;  // W = x: span 2, n = 9, contours at 0.75, 0.25, -0.25, -0.75
    core::NullProgress progress;
    const int N = 200;
    const OverlayResult r = OverlayIdeal(ws, Settings(N), progress);
    EXPECT_NEAR(r.span, 2, 1e-12);
    EXPECT_EQ(r.n, 9);
    ASSERT_EQ(r.contours.size(), 5u);  // levels 1, 3, 5, 7, 9
    // Density 200 over an aperture of radius 200 px makes one grid step 2 px, or 0.01 in pupil
    // units.
    const double scale = 200.0 / (N / 2.0);
    for (const OverlayContour& c : r.contours) {
        std::set<double> columns;
        for (const core::ImagePoint& p : c.points) {
            columns.insert(p.x);
            // Image x is 400 + 200 x + 1, so undoing it puts each node at most one grid step left
            // of its level, since W = x.
            const double x = (p.x - 1 - 400) / 200;  // back to pupil units
            EXPECT_LE(x, c.level + 1e-9);
            EXPECT_GE(x + scale / 200, c.level - 1e-9);
            EXPECT_GE(p.y, 300 - 200 + 1 - 1e-9);
            EXPECT_LE(p.y, 300 + 200 + 1 + 1e-9);
        }
        // The fifth contour, at -1.25, lies beyond the pupil edge and may have no points.
        if (c.level > -1) {
            EXPECT_FALSE(c.points.empty()) << c.level;
            EXPECT_LE(columns.size(), 2u)
                << c.level;  // a node on the line may also be marked by its left neighbour
        }
    }
}

// Power 1 enters only with OverlayPower; without it the points match those of pure tilt.
TEST(OverlayIdeal, PowerOnlyWhenAsked) {
    core::Workspace ws = AnalysedWorkspace({.apertureRadiusPx = 200});
    ws.ZernikeCoef[1] = 1.0;
    core::NullProgress progress;
    const OverlayResult tiltOnly = OverlayIdeal(ws, Settings(100), progress);
    ws.ZernikeCoef[3] = 1.0;
    const OverlayResult noPower = OverlayIdeal(ws, Settings(100, false), progress);
    const OverlayResult withPower = OverlayIdeal(ws, Settings(100, true), progress);
    EXPECT_EQ(noPower.pointCount(), tiltOnly.pointCount());
    EXPECT_GT(withPower.span, tiltOnly.span);
    EXPECT_NE(withPower.pointCount(), tiltOnly.pointCount());
}

TEST(OverlayIdeal, IdealConicTermsInAsphericAnalysis) {
    core::Workspace ws = AnalysedWorkspace({.apertureRadiusPx = 200});
    ws.analysisMode = core::AnalysisMode::Aspheric;
    ws.IdealConicCoef.assign(51, 0.0);
    ws.IdealConicCoef[8] = 1.0;
    core::NullProgress progress;
    const OverlayResult r = OverlayIdeal(ws, Settings(150), progress);
    EXPECT_GT(r.span, 1.4);  // Z8 runs from 1 at the centre to -0.5 at r = 0.71
    EXPECT_GT(r.pointCount(), 0u);
}

// A density above 300 is refused while 300 itself is accepted, and an empty aperture circle is an
// InputError.
TEST(OverlayIdeal, Failures) {
    core::NullProgress progress;
    core::Workspace ws = AnalysedWorkspace({.apertureRadiusPx = 200});
    ws.ZernikeCoef[1] = 1.0;
    ws.wavesPerFringeText = "0";
    EXPECT_THROW(OverlayIdeal(ws, Settings(120), progress), InputError);
    EXPECT_THROW(OverlayIdealOnSynthetic(ws, SyntheticOptions{}, progress), InputError);
    ws.wavesPerFringeText = "0.5";
    EXPECT_THROW(OverlayIdeal(ws, Settings(301), progress), Error);
    EXPECT_EQ(OverlayIdeal(ws, Settings(300), progress).wavefront.S, 300);
    ws.ApertureCircle = core::Circle{};
    EXPECT_THROW(OverlayIdeal(ws, Settings(120), progress), InputError);
}

// The synthetic page's variant: grid positions on a 0..128 picture and its own removal boxes.
TEST(OverlayIdealOnSynthetic, GridPositionsAndRemoveBoxes) {
    core::Workspace ws = AnalysedWorkspace({.apertureRadiusPx = 200});
    ws.ZernikeCoef[1] = 1.0;
    ws.ZernikeCoef[3] = 0.5;
    core::NullProgress progress;
    const OverlayResult r = OverlayIdealOnSynthetic(ws, SyntheticOptions{}, progress);
    // The synthetic variant ignores the overlay settings: fixed colour, pen width 1, a 128 grid
    // and whole-number positions inside the picture.
    EXPECT_EQ(r.N, 128);
    EXPECT_EQ(r.colour, (RgbColor{220, 220, 150}));
    EXPECT_EQ(r.penWidth, 1);
    ASSERT_GT(r.pointCount(), 0u);
    for (const OverlayContour& c : r.contours)
        for (const core::ImagePoint& p : c.points) {
            EXPECT_GE(std::min(p.x, p.y), 0);
            EXPECT_LT(std::max(p.x, p.y), 128);
            EXPECT_EQ(p.x, std::floor(p.x));
        }

    SyntheticOptions removed;
    removed.remove[static_cast<std::size_t>(core::RemoveGroup::Tilt)] = true;
    removed.remove[static_cast<std::size_t>(core::RemoveGroup::Power)] = true;
    // Removing tilt and power leaves this wavefront flat, so no contour has points.
    EXPECT_EQ(OverlayIdealOnSynthetic(ws, removed, progress).pointCount(), 0u);

    // "Null Test" in aspheric analysis adds the measured spherical less the ideal one.
    ws.analysisMode = core::AnalysisMode::Aspheric;
    ws.IdealConicCoef.assign(51, 0.0);
    ws.IdealConicCoef[8] = 0.3;
    ws.ZernikeCoef[8] = 1.3;
    SyntheticOptions nulled = removed;
    nulled.nullTest = true;
    const OverlayResult n = OverlayIdealOnSynthetic(ws, nulled, progress);
    const OverlayResult real = OverlayIdealOnSynthetic(ws, removed, progress);
    // At centre node 64, where Z8 is 1, the null test gives 1.3 - 0.3 = 1.0, against the plain
    // ideal's 0.3.
    EXPECT_NEAR(n.wavefront.W(64, 64), 1.0, 1e-12);  // Z8 = 1 at the centre: 1.3 - 0.3
    EXPECT_NEAR(real.wavefront.W(64, 64), 0.3, 1e-12);
}

}  // namespace
