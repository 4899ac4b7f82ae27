/*
 * Tests the Zernike term evaluators and names. ZernikeValue is checked at the rim and the centre,
 * gives 0 for indices outside 0..36, and matches polar forms at an off-axis point. The batch
 * ZernikeValues must agree with one-by-one evaluation, and term names must match the results table
 * text.
 */
#include "core/zernike.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using dirov::core::ZernikeTermName;
using dirov::core::ZernikeValue;
using dirov::core::ZernikeValues;

// At (1, 0), the listed terms equal 1 and terms 2, 5, 7, 10 are 0. At the centre, only the listed
// radially symmetric terms are non-zero, alternating -1 and 1. Every other term up to 34 is 0
// there.
TEST(Zernike, ValuesAtTheRimAndTheCentre) {
    for (int n : {0, 1, 3, 4, 6, 8, 9, 11, 15, 16, 24, 25, 35, 36})
        EXPECT_DOUBLE_EQ(ZernikeValue(n, 1, 0), 1.0) << n;
    for (int n : {2, 5, 7, 10}) EXPECT_DOUBLE_EQ(ZernikeValue(n, 1, 0), 0.0) << n;
    struct Centre {
        int n;
        double v;
    };
    for (Centre c : {Centre{3, -1}, {8, 1}, {15, -1}, {24, 1}, {35, -1}, {36, 1}})
        EXPECT_DOUBLE_EQ(ZernikeValue(c.n, 0, 0), c.v) << c.n;
    for (int n : {1,  2,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 16, 17, 18,
                  19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34})
        EXPECT_DOUBLE_EQ(ZernikeValue(n, 0, 0), 0.0) << n;
}

TEST(Zernike, TermsOutsideTheSetAreZero) {
    for (double x : {0.0, 0.3, -0.9}) {
        EXPECT_EQ(ZernikeValue(37, x, 0.2), 0.0);
        EXPECT_EQ(ZernikeValue(-1, x, 0.2), 0.0);
    }
}

TEST(Zernike, PolarFormsAgreeWithTheCartesianOnes) {
    // A few terms against their polar statement, at an off-axis point.
    const double rho = 0.7, t = 0.4, x = rho * std::cos(t), y = rho * std::sin(t);
    const double r2 = rho * rho;
    EXPECT_NEAR(ZernikeValue(11, x, y), (4 * r2 - 3) * r2 * std::cos(2 * t), 1e-12);
    EXPECT_NEAR(ZernikeValue(19, x, y), (5 * r2 - 4) * r2 * rho * std::sin(3 * t), 1e-12);
    EXPECT_NEAR(ZernikeValue(28, x, y), (6 * r2 - 5) * r2 * r2 * std::sin(4 * t), 1e-12);
    EXPECT_NEAR(ZernikeValue(29, x, y), (21 * r2 * r2 - 30 * r2 + 10) * r2 * rho * std::cos(3 * t),
                1e-12);
    EXPECT_NEAR(ZernikeValue(32, x, y),
                (56 * std::pow(r2, 3) - 105 * r2 * r2 + 60 * r2 - 10) * r2 * std::sin(2 * t),
                1e-12);
}

// The fixed seed makes the points repeatable. A top of 40 goes past term 36, so the batch must
// also give 0 for terms 37..40, as ZernikeValue does.
TEST(Zernike, AllTermsAtOnceMatchOneByOne) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    // Has room for more values than the 41 written.
    double z[51];
    for (int k = 0; k < 200; ++k) {
        double x = u(rng), y = u(rng);
        if (x * x + y * y > 1) continue;  // callers evaluate on the pupil only
        ZernikeValues(40, x, y, z);
        for (int n = 0; n <= 40; ++n) EXPECT_NEAR(z[n], ZernikeValue(n, x, y), 1e-12) << n;
    }
}

TEST(Zernike, NamesAsShownInTheResultsTable) {
    EXPECT_EQ(ZernikeTermName(0), " Piston (Bias) ");
    EXPECT_EQ(ZernikeTermName(8), " Primary Spherical Aberration");
    EXPECT_EQ(ZernikeTermName(29), " Tertiary Trefoil X ");
    // Term 36 has a blank name of two spaces, and any index past it has an empty name.
    EXPECT_EQ(ZernikeTermName(36), "  ");
    EXPECT_EQ(ZernikeTermName(37), "");
}
