#include "imaging/convolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/error.h"
#include "imaging/cpu_paths.h"

namespace dirov::imaging {
namespace {

PixelGrid randomGrid(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    PixelGrid grid = PixelGrid::forOverwrite(width, height);
    for (std::size_t i = 0; i < grid.pixelCount() * 3; ++i)
        grid.bytes()[i] = static_cast<std::uint8_t>(rng());
    return grid;
}

// A filter's weights as the fractions they stand for: numerator[j + 1][i + 1] / denominator
// weighs the pixel at column offset i and row offset j.
struct Fractions {
    int numerator[3][3];
    int denominator;
};

// The nine terms summed exactly in integers, rounded once (halves to even), clamped.
PixelGrid referenceConvolve(const PixelGrid& in, const Fractions& f) {
    PixelGrid out(in.width(), in.height());
    const auto channel = [&](int x, int y, std::uint8_t BitmapPixel::*c) {
        long sum = 0;
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) sum += f.numerator[j + 1][i + 1] * (in(x + i, y + j).*c);
        }
        const double v = std::nearbyint(static_cast<double>(sum) / f.denominator);
        return static_cast<std::uint8_t>(std::fmin(std::fmax(v, 0), 255));
    };
    for (int y = 1; y < in.height() - 1; ++y) {
        for (int x = 1; x < in.width() - 1; ++x) {
            out(x, y) = {channel(x, y, &BitmapPixel::Blue), channel(x, y, &BitmapPixel::Green),
                         channel(x, y, &BitmapPixel::Red)};
        }
    }
    return out;
}

struct Filter {
    const char* name;
    Kernel kernel;
    Fractions fractions;
};

std::vector<Filter> sixFilters() {
    return {
        {"Uniform", LowPassKernel(LowPassOption::Uniform), {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 9}},
        {"Peaked", LowPassKernel(LowPassOption::Peaked), {{{1, 2, 1}, {2, 3, 2}, {1, 2, 1}}, 15}},
        {"StronglyPeaked",
         LowPassKernel(LowPassOption::StronglyPeaked),
         {{{1, 1, 1}, {1, 12, 1}, {1, 1, 1}}, 20}},
        {"VeryWeak",
         HighPassKernel(HighPassOption::VeryWeak),
         {{{-1, -1, -1}, {-1, 20, -1}, {-1, -1, -1}}, 12}},
        {"Weak",
         HighPassKernel(HighPassOption::Weak),
         {{{-1, -1, -1}, {-1, 12, -1}, {-1, -1, -1}}, 4}},
        {"Strong",
         HighPassKernel(HighPassOption::Strong),
         {{{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}}, 1}},
    };
}

std::vector<Kernel> sixKernels() {
    std::vector<Kernel> kernels;
    for (const Filter& f : sixFilters()) kernels.push_back(f.kernel);
    return kernels;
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

TEST(Convolution, UniformFilterKeepsAFlatAreaAndABlackFrame) {
    const PixelGrid flat(6, 5, BitmapPixel{100, 100, 100});
    // An output grid reused from an earlier result still gets its black frame.
    PixelGrid out(6, 5, BitmapPixel{255, 255, 255});
    ConvolveImage(flat, LowPassKernel(LowPassOption::Uniform), out);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool frame = x == 0 || y == 0 || x == 5 || y == 4;
            EXPECT_EQ(out(x, y), frame ? BitmapPixel{} : (BitmapPixel{100, 100, 100}))
                << x << "," << y;
        }
    }
}

TEST(Convolution, EveryFilterKeepsEveryFlatValue) {
    // All six filters' weights add up to 1. Rounding after every term moved some of these
    // values by up to 8 levels (a flat 10 through "Strongly Peaked" gave 14).
    for (const Filter& f : sixFilters()) {
        for (int v = 0; v <= 255; ++v) {
            const auto b = static_cast<std::uint8_t>(v);
            const auto c = static_cast<std::uint8_t>(255 - v);
            const PixelGrid out = ConvolveImage(PixelGrid(4, 3, BitmapPixel{b, c, b}), f.kernel);
            EXPECT_EQ(out(1, 1), (BitmapPixel{b, c, b})) << f.name << " at " << v;
            EXPECT_EQ(out(2, 1), (BitmapPixel{b, c, b})) << f.name << " at " << v;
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

TEST(Convolution, MatchesTheExactSumForEveryFilterOnBothPaths) {
    // Random pictures reach every rounding case, including the exact halves of the quarter
    // weights, and sums far outside 0..255.
    // Rows taken in pairs with a single one left over, and rows too short for a 64-byte block.
    const bool avx2 = Avx2PathsEnabled();
    for (const PixelGrid& picture : {randomGrid(41, 23, 5), randomGrid(20, 6, 6)}) {
        for (const Filter& f : sixFilters()) {
            const PixelGrid expected = referenceConvolve(picture, f.fractions);
            EXPECT_EQ(ConvolveImage(picture, f.kernel), expected) << f.name;
            SetAvx2PathsEnabled(false);
            EXPECT_EQ(ConvolveImage(picture, f.kernel), expected) << f.name << ", portable";
            SetAvx2PathsEnabled(avx2);
        }
    }
}

TEST(Convolution, OtherKernelsAreSummedExactlyToo) {
    const PixelGrid picture = randomGrid(17, 11, 7);
    // Simple fractions over 24, with sums beyond the 16-bit loop.
    Kernel fractions;
    fractions(-1, 0) = 0.5f;
    fractions(0, 1) = -1.75f;
    fractions(1, 1) = 2.25f;
    fractions(0, 0) = 1.0f / 3.0f;
    fractions(1, -1) = 0.125f;
    fractions(-1, -1) = -2.0f / 3.0f;
    EXPECT_EQ(ConvolveImage(picture, fractions),
              referenceConvolve(picture, {{{-16, 12, 0}, {0, 8, -42}, {3, 0, 54}}, 24}));

    // Quarters in no symmetric pattern, which the 16-bit loop takes term by term.
    Kernel quarters;
    quarters(-1, -1) = 0.25f;
    quarters(0, 1) = -0.5f;
    quarters(1, 0) = 1.25f;
    quarters(0, 0) = 0.75f;
    const PixelGrid expected = referenceConvolve(picture, {{{1, 0, 0}, {0, 3, -2}, {0, 5, 0}}, 4});
    EXPECT_EQ(ConvolveImage(picture, quarters), expected);
    const bool avx2 = Avx2PathsEnabled();
    SetAvx2PathsEnabled(false);
    EXPECT_EQ(ConvolveImage(picture, quarters), expected);
    SetAvx2PathsEnabled(avx2);

    // Weights that are no simple fraction count at their exact binary value, which a double
    // sums exactly here.
    Kernel binary;
    binary(0, 0) = 0.70710678f;
    binary(1, 0) = 0.29289322f;
    binary(-1, 1) = -0.0123456789f;
    const PixelGrid out = ConvolveImage(picture, binary);
    for (int y = 1; y < picture.height() - 1; ++y) {
        for (int x = 1; x < picture.width() - 1; ++x) {
            double sum = 0;
            for (int i = -1; i <= 1; ++i) {
                for (int j = -1; j <= 1; ++j)
                    sum += picture(x + i, y + j).Green * static_cast<double>(binary(j, i));
            }
            EXPECT_EQ(out(x, y).Green,
                      static_cast<std::uint8_t>(std::fmin(std::fmax(std::nearbyint(sum), 0), 255)));
        }
    }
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
    bad(1, 1) = -5.0f;  // 65 in all
    EXPECT_THROW(ConvolveImage(PixelGrid(4, 4), bad), Error);
    bad(1, 1) = 1e-6f;  // too small to scale to an exact integer
    EXPECT_THROW(ConvolveImage(PixelGrid(4, 4), bad), Error);
}

}  // namespace
}  // namespace dirov::imaging
