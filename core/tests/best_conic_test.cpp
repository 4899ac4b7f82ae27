#include "core/best_conic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/error.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"

namespace dirov::core {
namespace {

using namespace MdlBestConic;

TEST(TraceConic, ParaboloidSendsParallelRaysThroughItsFocus) {
    const double R = 1000;
    for (double height : {1.0, 50.0, 120.0}) {
        Ray ray{0, height, -0.3 * height, 1, 0, 0};
        TraceConic(ray, 1, -1, 500, -R, -1);
        TraceSphere(ray, -1, -1, -R / 2, 0);  // the focal plane, R/2 in front of the vertex
        EXPECT_NEAR(ray.x, 0, 1e-9) << height;
        EXPECT_NEAR(ray.y, 0, 1e-9) << height;
    }
}

TEST(TraceSphere, SphereReflectsRaysFromItsCentreBackOnThemselves) {
    const double R = 800;
    Ray ray{0, 0, 0, std::cos(0.1), std::sin(0.1), 0};
    TraceSphere(ray, 1, -1, R, -R);
    TraceSphere(ray, -1, -1, -R, 0);
    EXPECT_NEAR(ray.x, 0, 1e-9);
    EXPECT_NEAR(ray.y, 0, 1e-9);
}

TEST(TraceConic, RayPastTheRimOfAnOblateEllipsoidIsAnError) {
    Ray ray{0, 300, 0, 1, 0, 0};
    EXPECT_THROW(TraceConic(ray, 1, -1, 100, -400, 3), InputError);
}

Workspace AsphericWorkspace(double diameter, double radius, const char* conic, const char* wpf) {
    Workspace ws;
    ws.analysisMode = AnalysisMode::Aspheric;
    ws.surfaceDiameterText = formatRoundTrip(diameter);
    ws.curvatureRadiusText = formatRoundTrip(radius);
    ws.targetConicText = conic;
    ws.inputWavelengthText = "632.8";
    ws.wavesPerFringeText = wpf;
    ws.WavesPerFringe = ReadWavesPerFringe(ws);
    return ws;
}

// The third-order wavefront of a conic at its centre of curvature is K h^4 / (4 R^3); its
// spherical term is a sixth of that. For a paraboloid the exact double path departs from it only
// at order (h/R)^4; a pupil sampled on the vertex plane instead of the mirror face would move
// the term by about (h/R)^2 (0.75 % at f/5) and fail this bound.
TEST(ComputeIdealConic, ParaboloidAgreesWithThirdOrderEstimate) {
    struct Case {
        double diameter, radius;
    };
    for (Case c : {Case{200, 2000}, Case{150, 1200}, Case{300, 1200}}) {
        Workspace ws = AsphericWorkspace(c.diameter, c.radius, "-1", "1");
        NullProgress progress;
        const std::vector<double> ideal = ComputeIdealConic(ws, progress);
        ASSERT_EQ(ideal.size(), 49u);
        const double h = c.diameter / 2, lambda = 632.8e-6;
        const double estimate = -std::pow(h, 4) / (4 * std::pow(c.radius, 3)) / lambda / 6;
        const double higherOrder = std::fabs(estimate) * 2 * std::pow(h / c.radius, 4);
        EXPECT_NEAR(ideal[8], estimate, higherOrder) << c.diameter << " " << c.radius;
        EXPECT_GT(std::fabs(ideal[8] - estimate), 0.0);
        EXPECT_EQ(ideal[25], 0.0);  // above the "Auto" top term
    }
}

TEST(ComputeIdealConic, SphereGivesEssentiallyNoSphericalTerm) {
    Workspace ws = AsphericWorkspace(200, 1000, "0", "0.5");
    NullProgress progress;
    const std::vector<double> ideal = ComputeIdealConic(ws, progress);
    // K = 0 is taken as 1E-05: a paraboloid of this size gives about -8 fringes of Z8.
    EXPECT_LT(std::fabs(ideal[8]), 1e-4);
    for (int t = 0; t < 25; ++t)
        EXPECT_LT(std::fabs(ideal[static_cast<std::size_t>(t)]), 1e-4) << t;
}

TEST(ComputeIdealConic, ScalesWithTargetConicAndWavesPerFringe) {
    NullProgress progress;
    const double base = ComputeIdealConic(AsphericWorkspace(200, 1500, "-1", "1"), progress)[8];
    const double half = ComputeIdealConic(AsphericWorkspace(200, 1500, "-1", "0.5"), progress)[8];
    const double hyper = ComputeIdealConic(AsphericWorkspace(200, 1500, "-2", "1"), progress)[8];
    EXPECT_DOUBLE_EQ(half, base * 0.5);
    EXPECT_NEAR(hyper / base, 2.0, 0.01);
}

TEST(ComputeIdealConic, UnusablePrescriptionsAreInputErrors) {
    NullProgress progress;
    const struct {
        double d, r;
        const char* k;
    } cases[] = {{0, 1000, "-1"}, {200, 0, "-1"}, {2500, 1000, "-1"}, {200, 1000, "150"}};
    for (const auto& c : cases)
        EXPECT_THROW(ComputeIdealConic(AsphericWorkspace(c.d, c.r, c.k, "0.5"), progress),
                     InputError)
            << c.d << " " << c.r << " " << c.k;
}

// A perfect paraboloid's own fringes (fringe f where the traced path is f waves) must give
// back K = -1 whatever "Waves/ Fringe" the user works with.
TEST(BestFitConic, PerfectParaboloidShowsItsOwnConic) {
    for (const char* wpf : {"0.5", "1"}) {
        Workspace ws = AsphericWorkspace(150, 1100, "-1", wpf);
        NullProgress progress;
        const std::vector<double> ideal = ComputeIdealConic(ws, progress);
        std::array<double, 51> coef{};
        for (int t = 0; t <= 24; ++t)
            coef[static_cast<std::size_t>(t)] = ideal[static_cast<std::size_t>(t)];
        const double w = static_cast<double>(ws.WavesPerFringe);
        coef[0] += 30 * w;  // keep every fringe index positive
        coef[3] += 4 * w;   // some defocus and tilt give a realistic fringe pattern
        coef[1] += 3 * w;
        ASSERT_GT(testing::PlaceFringePoints(ws, coef, 24, ws.WavesPerFringe, 24), 100);
        ws.ImageLoaded = true;
        ApplyFit(ws, progress);
        ASSERT_TRUE(ws.BestFitConic.has_value());
        EXPECT_NEAR(static_cast<double>(*ws.BestFitConic), -1.0, 0.0005) << wpf;
        EXPECT_EQ(ws.shown.bestFitConic, "  K =   -1.000") << wpf;
        EXPECT_NEAR(ws.ZernikeCoef[8] - ws.IdealConicCoef[8], 0, 1e-3);
    }
}

TEST(BestFitConic, RatioOfSphericalTermsTimesTargetConic) {
    Workspace ws;
    ws.targetConicText = "0";
    ws.IdealConicCoef.assign(49, 0.0);
    ws.IdealConicCoef[8] = 2e-6;
    ws.ZernikeCoef[8] = 0.4;
    ShowBestFitConic(ws);
    ASSERT_TRUE(ws.BestFitConic.has_value());
    EXPECT_FLOAT_EQ(*ws.BestFitConic, static_cast<float>(0.4 / 2e-6 * static_cast<double>(1e-5f)));
    ws.IdealConicCoef.clear();
    ShowBestFitConic(ws);
    EXPECT_FALSE(ws.BestFitConic.has_value());
    EXPECT_EQ(ws.shown.bestFitConic, "");
}

}  // namespace
}  // namespace dirov::core
