#include "imaging/convolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/error.h"

namespace dirov::imaging {
namespace {

PixelGrid randomGrid(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    PixelGrid grid = PixelGrid::forOverwrite(width, height);
    for (std::size_t i = 0; i < grid.pixelCount() * 3; ++i)
        grid.bytes()[i] = static_cast<std::uint8_t>(rng());
    return grid;
}

// The running sum written out term by term, rounding after each one.
PixelGrid referenceConvolve(const PixelGrid& in, const Kernel& k) {
    PixelGrid out(in.width(), in.height());
    for (int y = 1; y < in.height() - 1; ++y) {
        for (int x = 1; x < in.width() - 1; ++x) {
            double blue = 0, green = 0, red = 0;
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j) {
                    const BitmapPixel p = in(x + i, y + j);
                    const double w = k(j, i);
                    blue = std::nearbyint(p.Blue * w + blue);
                    green = std::nearbyint(p.Green * w + green);
                    red = std::nearbyint(p.Red * w + red);
                }
            }
            const auto clamp = [](double v) {
                return static_cast<std::uint8_t>(std::fmin(std::fmax(v, 0), 255));
            };
            out(x, y) = {clamp(blue), clamp(green), clamp(red)};
        }
    }
    return out;
}

std::vector<Kernel> sixKernels() {
    return {LowPassKernel(LowPassOption::Uniform),        LowPassKernel(LowPassOption::Peaked),
            LowPassKernel(LowPassOption::StronglyPeaked), HighPassKernel(HighPassOption::VeryWeak),
            HighPassKernel(HighPassOption::Weak),         HighPassKernel(HighPassOption::Strong)};
}

TEST(Convolution, KernelsHaveTheirWeights) {
    const Kernel peaked = LowPassKernel(LowPassOption::Peaked);
    EXPECT_EQ(peaked(-1, -1), 1.0f / 15.0f);
    EXPECT_EQ(peaked(0, 1), 2.0f / 15.0f);
    EXPECT_EQ(peaked(0, 0), 3.0f / 15.0f);
    const Kernel strong = HighPassKernel(HighPassOption::Strong);
    EXPECT_EQ(strong(1, 1), 0.0f);
    EXPECT_EQ(strong(-1, 0), -1.0f);
    EXPECT_EQ(strong(0, 0), 5.0f);
    EXPECT_EQ(HighPassKernel(HighPassOption::VeryWeak)(0, 0), 20.0f / 12.0f);
    EXPECT_EQ(LowPassKernel(LowPassOption::StronglyPeaked)(1, -1), 1.0f / 20.0f);
    for (const Kernel& k : sixKernels()) {
        double sum = 0;
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) sum += k(i, j);
        }
        EXPECT_NEAR(sum, 1.0, 1e-6);
    }
}

TEST(Convolution, UniformFilterOnAFlatAreaGives99AndABlackFrame) {
    const PixelGrid flat(6, 5, BitmapPixel{100, 100, 100});
    // An output grid reused from an earlier result still gets its black frame.
    PixelGrid out(6, 5, BitmapPixel{255, 255, 255});
    ConvolveImage(flat, LowPassKernel(LowPassOption::Uniform), out);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool frame = x == 0 || y == 0 || x == 5 || y == 4;
            EXPECT_EQ(out(x, y), frame ? BitmapPixel{} : (BitmapPixel{99, 99, 99}))
                << x << "," << y;
        }
    }
}

TEST(Convolution, ThreeByThreeImageKeepsOnlyItsCentre) {
    const PixelGrid small(3, 3, BitmapPixel{50, 60, 70});
    for (const Kernel& k : sixKernels()) {
        const PixelGrid out = ConvolveImage(small, k);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (x != 1 || y != 1) {
                    EXPECT_EQ(out(x, y), BitmapPixel{});
                }
            }
        }
        EXPECT_NE(out(1, 1), BitmapPixel{});
    }
    // Too small for any interior: all black, same size.
    const PixelGrid thin =
        ConvolveImage(PixelGrid(2, 7, BitmapPixel{9, 9, 9}), LowPassKernel(LowPassOption::Uniform));
    EXPECT_EQ(thin, PixelGrid(2, 7));
}

TEST(Convolution, MatchesTheTermByTermRunningSumForEveryFilter) {
    // Random pictures reach every rounding case, including the exact halves of the 0.25 weights
    // where the running order decides the result.
    const PixelGrid picture = randomGrid(41, 23, 5);
    for (const Kernel& k : sixKernels())
        EXPECT_EQ(ConvolveImage(picture, k), referenceConvolve(picture, k));

    Kernel lopsided;
    lopsided(-1, 0) = 0.5f;
    lopsided(0, 1) = -1.75f;
    lopsided(1, 1) = 2.25f;
    lopsided(0, 0) = 0.125f;
    // Single precision rounds 29 x 0.913793087 across a half: this weight must take the exact path.
    lopsided(1, -1) = 0.913793087f;
    lopsided(-1, -1) = -2.7251308f;
    EXPECT_EQ(ConvolveImage(picture, lopsided), referenceConvolve(picture, lopsided));
}

TEST(Convolution, OutputMayBeTheInput) {
    PixelGrid picture = randomGrid(8, 8, 9);
    const PixelGrid expected = HighPassFilter(picture, HighPassOption::Weak);
    ConvolveImage(picture, HighPassKernel(HighPassOption::Weak), picture);
    EXPECT_EQ(picture, expected);
}

TEST(Convolution, RefusesUnusableWeights) {
    Kernel bad;
    bad(0, 0) = std::nanf("");
    EXPECT_THROW(ConvolveImage(PixelGrid(4, 4), bad), Error);
    bad(0, 0) = 60.0f;
    bad(1, 1) = -5.0f;  // 65 in all: the 16-bit running sum could overflow
    EXPECT_THROW(ConvolveImage(PixelGrid(4, 4), bad), Error);
}

}  // namespace
}  // namespace dirov::imaging
