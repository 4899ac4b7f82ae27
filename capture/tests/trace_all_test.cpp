/*
 * End-to-end tests of TraceAll on synthetic photos from RenderPhoto: each recipe's aperture must
 * be found close to the drawn circle and the traced fringes must give a wavefront close to the
 * drawn one. A failed search for the disc or for starting points must throw and leave the
 * workspace's fringes and aperture untouched.
 */
#include "capture/trace_all.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "capture/fringe_finder.h"
#include "core/error.h"
#include "core/progress.h"
#include "core/testing/synthetic_photo.h"

namespace dirov::capture {
namespace {

// The lambda holds photo by reference, so the Picture must not outlive the photo.
Picture PictureOf(const testing::Photo& photo) {
    return {[&photo](int x, int y) { return photo.rgb(x, y); }, photo.width, photo.height};
}

struct TraceCase {
    const char* name;
    testing::PhotoRecipe recipe;
};

// The disc is drawn off the image centre by (7, −5), so the centre check has to find the disc
// rather than the middle of the image.
testing::PhotoRecipe Base(int w, int h, double r) {
    testing::PhotoRecipe p;
    p.width = w;
    p.height = h;
    p.centerX = w / 2.0 + 7;
    p.centerY = h / 2.0 - 5;
    p.radius = r;
    p.noiseSigma = 5;
    p.blurSigma = 1;
    p.vignetting = 0.3;
    return p;
}

std::vector<TraceCase> TraceCases() {
    std::vector<TraceCase> cases;
    testing::PhotoRecipe tilt = Base(640, 480, 210);
    tilt.coef[1] = 2;  // 10 fringes
    tilt.coef[2] = -1.5;
    cases.push_back({"10 tilted straight fringes, 640 x 480", tilt});
    testing::PhotoRecipe rings = Base(800, 600, 260);
    rings.coef[3] = 2;     // 8 rings
    rings.coef[0] = 0.25;  // the rim half-way between dark rings
    cases.push_back({"power rings, 800 x 600", rings});
    testing::PhotoRecipe astig = Base(1024, 768, 340);
    astig.coef[1] = 3;
    astig.coef[2] = 1;
    astig.coef[4] = 0.8;
    astig.coef[5] = -0.4;
    astig.noiseSigma = 8;
    astig.blurSigma = 1.5;
    cases.push_back({"astigmatism and tilt, 1024 x 768", astig});
    testing::PhotoRecipe coma = Base(1280, 960, 430);
    coma.coef[1] = -1;
    coma.coef[2] = 3.5;
    coma.coef[6] = 0.6;
    coma.coef[8] = 0.3;
    coma.obstructionRadius = 100;
    cases.push_back({"coma, spherical and tilt with an obstruction, 1280 x 960", coma});
    testing::PhotoRecipe dense = Base(1600, 1200, 540);
    dense.coef[1] = 5;  // 25 fringes
    dense.coef[2] = 3.75;
    dense.coef[4] = 0.3;
    cases.push_back({"25 fringes, 1600 x 1200", dense});
    return cases;
}

TEST(TraceAll, TheWavefrontOfTheAutomaticTraceIsWithinAFiftiethOfAWave) {
    for (const TraceCase& c : TraceCases()) {
        SCOPED_TRACE(c.name);
        const testing::Photo photo = testing::RenderPhoto(c.recipe);
        core::Workspace ws;
        core::InitializeCellsandPoints(ws);
        core::NullProgress progress;
        const TraceAllReport report = TraceAll(ws, PictureOf(photo), progress);
        ASSERT_TRUE(report.apertureFound);
        // The first trace ran without an obstruction; the points are dropped and the picture is
        // traced again with the found obstruction, keeping the already stored aperture.
        if (c.recipe.obstructionRadius > 0) {
            // With the obstruction marked the trace stops at it; the fit is over the annulus.
            ws.fringes.clear();
            ws.ObstructionCircle = FindObstruction(PictureOf(photo), ws.ApertureCircle);
            // Traced on a copy and assigned back only after TraceAll returns.
            core::Workspace retrace = ws;
            TraceAll(retrace, PictureOf(photo), progress);
            ws = retrace;
        }
        const core::Circle& a = ws.ApertureCircle;
        const double tol = std::max(2.0, 0.01 * c.recipe.radius);
        EXPECT_NEAR(a.CenterX, c.recipe.centerX, tol);
        EXPECT_NEAR(a.CenterY, c.recipe.centerY, tol);
        EXPECT_NEAR(a.Radius, c.recipe.radius, tol);
        const double error = testing::TracedWavefrontError(ws, c.recipe);
        EXPECT_LT(error, 0.05);
        // A per-case summary on standard output, with the aperture offsets in pixels.
        std::cout << c.name << ": " << report.fringes << " fringes, " << ws.fringes.totalPoints()
                  << " points, aperture off by (" << a.CenterX - c.recipe.centerX << ", "
                  << a.CenterY - c.recipe.centerY << ", " << a.Radius - c.recipe.radius
                  << ") px, wavefront error " << error << " waves RMS\n";
    }
}

TEST(TraceAll, FailuresLeaveTheWorkspaceUnchanged) {
    testing::PhotoRecipe flat = Base(320, 240, 100);
    // With peak equal to background there is no disc for FindAperture to find.
    flat.peak = flat.background;  // no disc at all
    const testing::Photo blank = testing::RenderPhoto(flat);
    core::Workspace ws;
    core::InitializeCellsandPoints(ws);
    // One marked point on fringe 3, so an unchanged table shows the failed call committed nothing.
    ws.fringes.FringePointX(3, 1) = 10;
    ws.fringes.setFringePointCount(3, 1);
    const core::Workspace before = ws;
    core::NullProgress progress;
    EXPECT_THROW(TraceAll(ws, PictureOf(blank), progress), InputError);
    EXPECT_EQ(ws.fringes, before.fringes);
    EXPECT_EQ(ws.ApertureCircle, before.ApertureCircle);
    // A lit disc without fringes: the aperture is found, but no starting points.
    testing::PhotoRecipe plain = Base(320, 240, 100);
    plain.coef[0] = 0.25;
    const testing::Photo lit = testing::RenderPhoto(plain);
    EXPECT_THROW(TraceAll(ws, PictureOf(lit), progress), InputError);
    // The aperture found on this picture is not kept, because TraceAll throws before committing.
    EXPECT_EQ(ws.ApertureCircle, before.ApertureCircle);
    EXPECT_EQ(ws.fringes, before.fringes);
    AutoTraceCounter counter;
    // The start-point search on its own fails on the same picture.
    EXPECT_THROW(PlaceAutoStartPoints(ws, counter, PictureOf(lit).pixel), InputError);
}

}  // namespace
}  // namespace dirov::capture
