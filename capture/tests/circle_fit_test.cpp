#include "capture/circle_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "capture/view_transform.h"
#include "core/error.h"

namespace dirov::capture {
namespace {

struct CircleCase {
    core::ImagePoint p1, p2, p3;
    core::Circle expected;
};

class CircleThroughThree : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleThroughThree, FindsCentreAndRadius) {
    const CircleCase& c = GetParam();
    const core::Circle got = CircleThroughPoints(c.p1, c.p2, c.p3);
    EXPECT_NEAR(got.CenterX, c.expected.CenterX, 1e-9);
    EXPECT_NEAR(got.CenterY, c.expected.CenterY, 1e-9);
    EXPECT_NEAR(got.Radius, c.expected.Radius, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CircleThroughThree,
    ::testing::Values(
        CircleCase{{100, 50}, {150, 100}, {100, 150}, {100, 100, 50}},
        // The first two points share x: still a circle.
        CircleCase{{100, 50}, {100, 150}, {150, 100}, {100, 100, 50}},
        // Fractional clicks on a large circle far from the origin.
        CircleCase{{5000 + 300, 7000}, {5000, 7000 + 300}, {5000 - 300, 7000}, {5000, 7000, 300}},
        // Three points close together on a short arc.
        CircleCase{{320 + 200 * std::cos(0.1), 240 + 200 * std::sin(0.1)},
                   {320 + 200 * std::cos(0.2), 240 + 200 * std::sin(0.2)},
                   {320 + 200 * std::cos(0.3), 240 + 200 * std::sin(0.3)},
                   {320, 240, 200}}));

TEST(CircleThroughPoints, RepeatedOrCollinearPointsAreAClearError) {
    const core::ImagePoint a{10, 10}, b{20, 20}, c{30, 30};
    for (const auto& [p1, p2, p3] : {std::tuple{a, a, c}, std::tuple{a, c, c}, std::tuple{a, b, a},
                                     std::tuple{a, b, c}, std::tuple{c, a, b}}) {
        try {
            CircleThroughPoints(p1, p2, p3);
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find("rim points"), std::string::npos) << e.what();
        }
    }
}

TEST(ViewTransform, AddsTheScrollOffsetAndKnowsTheImageEdges) {
    const ViewTransform t{40, 25, 640, 480};
    const core::ImagePoint p = t.toImage(10.5, 3);
    EXPECT_EQ(p, (core::ImagePoint{50.5, 28}));
    EXPECT_EQ(t.toViewport(p), (core::ImagePoint{10.5, 3}));
    EXPECT_TRUE(t.onImage({0, 0}));
    EXPECT_TRUE(t.onImage({639.5, 479.5}));
    EXPECT_FALSE(t.onImage({640, 10}));
    EXPECT_FALSE(t.onImage({10, 480}));
    EXPECT_FALSE(t.onImage({-0.5, 10}));
    // Unscrolled, viewport and image pixels agree.
    EXPECT_EQ(ViewTransform({0, 0, 100, 100}).toImage(7, 9), (core::ImagePoint{7, 9}));
}

}  // namespace
}  // namespace dirov::capture
