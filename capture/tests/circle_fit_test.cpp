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

TEST(ViewTransform, MapsScreenPixelsToTheImagePixelUnderThemAtAnyZoom) {
    const ViewTransform t{40, 25, 640, 480};
    EXPECT_EQ(t.toImage(10, 3), (core::ImagePoint{50, 28}));
    EXPECT_EQ(t.toImage(10.5, 3.9), (core::ImagePoint{50, 28}));  // whole pixels
    EXPECT_TRUE(t.onImage({0, 0}));
    EXPECT_TRUE(t.onImage({639, 479}));
    EXPECT_FALSE(t.onImage({640, 10}));
    EXPECT_FALSE(t.onImage({10, 480}));
    EXPECT_FALSE(t.onImage({-1, 10}));
    // Every screen pixel of a magnified image pixel lands on it; at a reduction each screen
    // pixel takes the image pixel at its left edge; a pixel's centre maps back to it.
    const struct {
        double zoom;
        int scrollX, scrollY;
        double viewportX, viewportY;
        core::ImagePoint image;
    } cases[] = {{1, 0, 0, 7, 9, {7, 9}},        {4, 0, 0, 31, 35, {7, 8}},
                 {4, 400, 100, 3, 0, {100, 25}}, {0.5, 0, 0, 100, 31, {200, 62}},
                 {0.25, 25, 0, 0, 0, {100, 0}},  {2.5, 0, 0, 12.4, 2.4, {4, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        const ViewTransform z{c.scrollX, c.scrollY, 4000, 3000, c.zoom};
        const core::ImagePoint p = z.toImage(c.viewportX, c.viewportY);
        EXPECT_EQ(p, c.image);
        const core::ImagePoint v = z.toViewport(p);
        EXPECT_EQ(z.toImage(v.x, v.y), p);
    }
}

}  // namespace
}  // namespace dirov::capture
