#include "optics/colour_scale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/progress.h"
#include "core/workspace.h"

namespace {

using namespace dirov;
using namespace dirov::optics;

TEST(WavefrontColor, FiveBandsFromValleyToPeak) {
    // valley 0, PV 5: bands of 1.
    struct Case {
        double w;
        RgbColor colour;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},        // valley: black
        {1, {0, 0, 255}},      // top of band 1: blue
        {1.5, {0, 128, 255}},  // c = 127.5 rounds half to even
        {2.5, {0, 255, 127}}, {3.5, {128, 255, 0}}, {4, {255, 255, 0}},  // top of band 4: yellow
        {5, {255, 0, 0}},                                                // peak: red
    };
    for (const Case& c : cases) EXPECT_EQ(WavefrontColor(c.w, 0, 5), c.colour) << c.w;
    // Negative valleys and bands work the same way.
    EXPECT_EQ(WavefrontColor(-0.5, -0.5, 0.25), (RgbColor{0, 0, 0}));
    EXPECT_EQ(WavefrontColor(-0.25, -0.5, 0.25), (RgbColor{255, 0, 0}));
}

// Pupil membership, not the value 0, decides white (map) and grey (surface).
TEST(WavefrontColor, MapAndSurfaceUseThePupilMask) {
    core::Workspace ws;
    ws.ApertureCircle = core::Circle{100, 100, 50};
    ws.ZernikeTopIndex = 1;
    ws.ZernikeCoef[1] = 1;  // x tilt: the centre column is exactly 0 inside the pupil
    core::NullProgress progress;
    const core::WavefrontGrid g = core::ComputeWavefrontGrid(ws, 32, progress);
    ASSERT_TRUE(g.inPupil(16, 16));
    ASSERT_EQ(g.W(16, 16), 0);
    EXPECT_EQ(WavefrontMapColor(g, 16, 16), WavefrontColor(0, g.GridValley, g.GridPV));
    const RgbColor middle = WavefrontMapColor(g, 16, 16);  // half-way between cyan and green
    EXPECT_EQ(middle.r, 0);
    EXPECT_EQ(middle.g, 255);
    EXPECT_NEAR(middle.b, 128, 1);
    EXPECT_EQ(WavefrontMapColor(g, 0, 0), (RgbColor{255, 255, 255}));
    EXPECT_EQ(WavefrontSurfaceColor(g, 0, 0), (RgbColor{200, 200, 200}));
    EXPECT_EQ(WavefrontSurfaceColor(g, 16, 32), (RgbColor{255, 0, 0}));  // x = 1: the peak
}

TEST(RotatePoint, TurnsEachPlane) {
    struct Case {
        double a, b, c;  // degrees
        double x, y, z;
        double Xr, Yr, Zr;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 2, 3, 1, 2, 3},   {0, 0, 90, 1, 0, 0, 0, 1, 0},  // c turns x towards y
        {90, 0, 0, 0, 1, 0, 0, 0, 1},                                 // a turns y towards z
        {0, 90, 0, 1, 0, 0, 0, 0, -1},                                // b turns x away from z
        {0, 90, 0, 0, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const RotatedPoint r = RotatePoint(ViewAngles::fromDegrees(c.a, c.b, c.c), c.x, c.y, c.z);
        EXPECT_NEAR(r.Xr, c.Xr, 1e-12);
        EXPECT_NEAR(r.Yr, c.Yr, 1e-12);
        EXPECT_NEAR(r.Zr, c.Zr, 1e-12);
    }
    const ViewAngles psf = PsfViewAngles();
    EXPECT_NEAR(psf.sa, std::sin(-20 * M_PI / 180), 1e-12);
    EXPECT_NEAR(psf.sb, std::sin(-20 * M_PI / 180), 1e-12);
    EXPECT_NEAR(psf.sc, std::sin(5 * M_PI / 180), 1e-12);
}

}  // namespace
