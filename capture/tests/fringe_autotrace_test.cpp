#include "capture/fringe_autotrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/error.h"

namespace dirov::capture {
namespace {

// A square grey interferogram of the wavefront w (in fringes): dark where w is whole,
// white off the picture.
PixelSource Interferogram(std::function<double(double, double)> w, int size = 200) {
    return [w = std::move(w), size](int x, int y) -> std::uint32_t {
        if (x < 0 || y < 0 || x >= size || y >= size) return 0xFFFFFF;
        const double c = std::sin(std::numbers::pi * w(x, y));
        const auto g = static_cast<std::uint32_t>(std::lround(255 * c * c));
        return g | (g << 8) | (g << 16);
    };
}
// Vertical dark lines at x = 20, 40, ..., 180.
const PixelSource kStraight = Interferogram([](double x, double) { return x / 20; });
// Dark rings about (100, 100) of radius 40, 56.6, 69.3, 80.
double Radius(double x, double y) { return std::hypot(x - 100, y - 100); }
const PixelSource kRings =
    Interferogram([](double x, double y) { return Radius(x, y) * Radius(x, y) / 1600; });

class AutoTrace : public ::testing::Test {
  protected:
    void SetUp() override {
        core::InitializeCellsandPoints(ws);
        ws.ApertureCircle = {100, 100, 90};
        ws.fringeTracingFrameEnabled = true;
        BeginAutoTracing(ws, counter);
    }
    void start(std::initializer_list<std::pair<double, double>> points) {
        for (auto [x, y] : points)
            ASSERT_EQ(PlaceStartPoint(ws, counter, x, y), PlaceResult::Added);
    }
    template <class F>
    void forEachPoint(int f, F check) {
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p)
            check(ws.fringes.FringePointX(f, p), ws.fringes.FringePointY(f, p));
    }
    core::Workspace ws;
    AutoTraceCounter counter;
};

TEST_F(AutoTrace, StraightFringesAreFollowedBothWaysToTheAperture) {
    // Starting points 2 px off the dark lines at 60, 80, 100, 120; step 90 / 20 = 4.5.
    start({{62, 100}, {78, 100}, {102, 103}, {118, 97}});
    TraceFringes(ws, counter, kStraight);
    EXPECT_FALSE(ws.autoTracePlacement);
    EXPECT_FALSE(ws.autoTracingChecked);
    EXPECT_EQ(ws.activeFringe, 3);
    for (int f = 0; f <= 3; ++f) {
        SCOPED_TRACE(f);
        const double line = 60 + 20 * f;
        const double half = std::sqrt(90 * 90 - (line - 100) * (line - 100));
        double lo = 1e9, hi = -1e9;
        forEachPoint(f, [&](double x, double y) {
            EXPECT_NEAR(x, line, 1.0);
            EXPECT_TRUE(core::IsInsideAperture(ws, x, y));
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        });
        // Both ends reach within one step of the rim.
        EXPECT_LT(lo, 100 - half + 4.5 + 1);
        EXPECT_GT(hi, 100 + half - 4.5 - 1);
        EXPECT_GT(ws.fringes.FringePointCount(f), static_cast<int>(2 * half / 4.5) - 2);
    }
    EXPECT_EQ(ws.fringes.FringePointCount(4), 0);
}

TEST_F(AutoTrace, ARingClosesOnItselfWithoutABackwardPass) {
    start({{142, 100}, {157, 100}});
    TraceFringes(ws, counter, kRings);
    for (int f = 0; f <= 1; ++f) {
        SCOPED_TRACE(f);
        const double r = 40 * std::sqrt(1.0 + f);
        double turned = 0;  // angle covered, all the way round once
        double prev =
            std::atan2(ws.fringes.FringePointY(f, 1) - 100, ws.fringes.FringePointX(f, 1) - 100);
        forEachPoint(f, [&](double x, double y) {
            EXPECT_NEAR(Radius(x, y), r, 1.0);
            const double a = std::atan2(y - 100, x - 100);
            double d = a - prev;
            if (d > std::numbers::pi) d -= 2 * std::numbers::pi;
            if (d < -std::numbers::pi) d += 2 * std::numbers::pi;
            turned += d;
            prev = a;
        });
        // The last point stops short of the start by less than one and a half steps.
        EXPECT_GT(std::abs(turned), 2 * std::numbers::pi - (1 + std::sqrt(0.5)) * 4.5 / r);
        EXPECT_LT(std::abs(turned), 2 * std::numbers::pi);
    }
}

TEST_F(AutoTrace, TracingStopsAtTheObstructionAndAtFourHundredPoints) {
    ws.ObstructionCircle = {100, 100, 20};
    start({{100, 60}, {120, 60}});  // followed upwards first, then down to the obstruction
    TraceFringes(ws, counter, kStraight);
    forEachPoint(0, [&](double x, double y) {
        EXPECT_NEAR(x, 100, 1.0);
        EXPECT_LT(y, 80);
    });
    double hi = 0;
    forEachPoint(0, [&](double, double y) { hi = std::max(hi, y); });
    EXPECT_GT(hi, 80 - 4.5 - 1);

    // A step of 2 px across a pupil of radius 1000 fills a fringe long before the rim.
    BeginAutoTracing(ws, counter);
    ws.ObstructionCircle = {};
    ws.ApertureCircle = {1000, 1000, 1000};
    ws.preferences.pointSpacing = 500;
    start({{1000, 1000}, {1020, 1000}});
    TraceFringes(ws, counter, Interferogram([](double x, double) { return x / 20; }, 2000));
    EXPECT_EQ(ws.fringes.FringePointCount(0), core::kMaxPointNumber);
    EXPECT_EQ(ws.fringes.FringePointCount(1), core::kMaxPointNumber);
}

TEST_F(AutoTrace, BadStartsFailWithTheWorkspaceUnchanged) {
    const core::Workspace before = ws;
    EXPECT_THROW(TraceFringes(ws, counter, kStraight), InputError);  // no starting points
    start({{60, 100}, {60, 100}});
    const core::FringeTables placed = ws.fringes;
    EXPECT_THROW(TraceFringes(ws, counter, kStraight), InputError);
    EXPECT_EQ(ws.fringes, placed);
    EXPECT_TRUE(ws.autoTracePlacement);
    EXPECT_EQ(counter.next, 2);
    EXPECT_EQ(before.fringes.FringePointCount(0), 0);
}

TEST_F(AutoTrace, PlacementNumbersStartsAndYesClearsEveryFringe) {
    start({{10, 10}, {20, 20}});
    EXPECT_EQ(counter.last, 1);
    EXPECT_EQ(ws.fringes.FringePointCount(0), 0);  // a starting point is not yet a fringe point
    EXPECT_EQ(ws.fringes.FringePointX(1, 1), 20);
    BeginAutoTracing(ws, counter);
    EXPECT_EQ(ws.fringes.FringePointX(1, 1), 0);
    EXPECT_EQ(counter.next, 0);
    EndAutoTracing(ws);
    EXPECT_EQ(PlaceStartPoint(ws, counter, 5, 5), PlaceResult::Ignored);
    BeginAutoTracing(ws, counter);
    counter.next = core::kMaxFringeIndex + 1;
    EXPECT_EQ(PlaceStartPoint(ws, counter, 5, 5), PlaceResult::FringeFull);
}

TEST(OptimizeFringePoints, PointsOffTheLineMoveOntoTheDarkCentreInsideThePupil) {
    core::Workspace ws;
    core::InitializeCellsandPoints(ws);
    ws.ApertureCircle = {100, 100, 90};
    ws.activeFringe = 2;
    // Alternately 3 px left and 2 px right of the dark line at x = 60.
    int n = 0;
    for (int y = 40; y <= 160; y += 10) {
        ++n;
        ws.fringes.FringePointX(2, n) = n % 2 ? 57 : 62.4;
        ws.fringes.FringePointY(2, n) = y;
    }
    // The last point's darker side lies outside the pupil: it stays.
    ++n;
    ws.fringes.FringePointX(2, n) = 12;
    ws.fringes.FringePointY(2, n) = 100;
    ws.fringes.setFringePointCount(2, n);
    ws.fringes.FringePointX(3, 1) = 57;  // another fringe is left alone
    ws.fringes.setFringePointCount(3, 1);
    OptimizeFringePoints(ws, kStraight);
    for (int p = 1; p < n; ++p) {
        EXPECT_NEAR(ws.fringes.FringePointX(2, p), 60, 1.0) << p;
        EXPECT_EQ(ws.fringes.FringePointY(2, p), 30 + 10 * p);
    }
    EXPECT_EQ(ws.fringes.FringePointX(2, n), 12);
    EXPECT_EQ(ws.fringes.FringePointX(3, 1), 57);
}

TEST(OptimizeFringePoints, AUniformPictureOnlyRoundsThePoints) {
    core::Workspace ws;
    core::InitializeCellsandPoints(ws);
    ws.ApertureCircle = {100, 100, 90};
    ws.fringes.FringePointX(0, 1) = 50.5;
    ws.fringes.FringePointY(0, 1) = 60.4;
    ws.fringes.FringePointX(0, 2) = 51.5;
    ws.fringes.FringePointY(0, 2) = 70;
    ws.fringes.setFringePointCount(0, 2);
    OptimizeFringePoints(ws, [](int, int) -> std::uint32_t { return 0x808080; });
    EXPECT_EQ(ws.fringes.FringePointX(0, 1), 50);  // halves to even
    EXPECT_EQ(ws.fringes.FringePointY(0, 1), 60);
    EXPECT_EQ(ws.fringes.FringePointX(0, 2), 52);
}

}  // namespace
}  // namespace dirov::capture
