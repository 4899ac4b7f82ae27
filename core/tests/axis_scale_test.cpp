#include "core/axis_scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace dirov::core {
namespace {

TEST(AxisScale, ReachesTheLargestValueInRoundSteps) {
    const struct {
        double largest, top, step;
        int decimals;
    } cases[] = {
        {5.78, 8, 2, 0},       // a P-V of several waves is no longer clipped at 1
        {0.963, 1.2, 0.2, 1},  // just under 1: the tallest bar stays inside the frame
        {0.125, 0.15, 0.025, 3}, {1, 1.2, 0.2, 1},
        {0.2, 0.25, 0.05, 2},    {42, 50, 10, 0},
        {0, 1, 0.25, 2},  // nothing to show: the plain 0..1 axis
        {-3, 1, 0.25, 2},        {std::numeric_limits<double>::infinity(), 1, 0.25, 2},
    };
    for (const auto& c : cases) {
        const AxisScale a = NiceAxis(c.largest);
        EXPECT_NEAR(a.top, c.top, 1e-12) << c.largest;
        EXPECT_NEAR(a.step, c.step, 1e-12) << c.largest;
        EXPECT_EQ(a.decimals, c.decimals) << c.largest;
    }
}

TEST(AxisScale, NiceLengthIsTheLargestRoundLengthThatFits) {
    EXPECT_DOUBLE_EQ(NiceLength(7.3), 5);
    EXPECT_DOUBLE_EQ(NiceLength(5), 5);
    EXPECT_DOUBLE_EQ(NiceLength(0.31), 0.2);
    EXPECT_DOUBLE_EQ(NiceLength(19), 10);
    EXPECT_EQ(NiceLength(0), 0);
}

}  // namespace
}  // namespace dirov::core
