/*
 * Checks the one-dimensional VBFFT transform and the two-dimensional Fft2d. DirectDft, a plain sum
 * with exponent +2πi·mk/n, is the reference for the one-dimensional results, and Transform wraps
 * the out-of-place call. Other tests cover the bit helpers, the unscaled constant case, the exact
 * error text for bad lengths, and bit-for-bit agreement of Fft2d, in natural and transposed
 * layouts, with a line-by-line reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "core/error.h"
#include "optics/fft2d.h"
#include "optics/vbfft.h"

namespace {

using namespace dirov::optics;
using cplx = std::complex<double>;

std::vector<cplx> DirectDft(const std::vector<cplx>& x) {
    const std::size_t n = x.size();
    std::vector<cplx> out(n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t m = 0; m < n; ++m) {
            // Taking m*k mod n keeps the angle below 2π, which keeps the cosine and sine accurate:
            // n = 4, m = 3, k = 3 gives 9 mod 4 = 1, an angle of π/2.
            const double angle =
                2 * M_PI * static_cast<double>((m * k) % n) / static_cast<double>(n);
            out[k] += x[m] * cplx(std::cos(angle), std::sin(angle));
        }
    return out;
}

struct Transformed {
    std::vector<double> re, im;
};

Transformed Transform(const std::vector<double>& re, const std::vector<double>& im) {
    // The outputs are sized from re; im must be the same length.
    Transformed t{std::vector<double>(re.size()), std::vector<double>(re.size())};
    VBFFT::FFT(re.data(), im.data(), t.re.data(), t.im.data(), static_cast<int>(re.size()));
    return t;
}

TEST(Fft, BitHelpers) {
    // Zero, one and negative numbers do not count as powers of two, so the smallest length
    // accepted is 2.
    EXPECT_FALSE(VBFFT::IsPowerOfTwo(0));
    EXPECT_FALSE(VBFFT::IsPowerOfTwo(1));
    EXPECT_TRUE(VBFFT::IsPowerOfTwo(2));
    EXPECT_FALSE(VBFFT::IsPowerOfTwo(6));
    EXPECT_TRUE(VBFFT::IsPowerOfTwo(512));
    EXPECT_FALSE(VBFFT::IsPowerOfTwo(-4));
    EXPECT_EQ(VBFFT::NumberOfBitsNeeded(256), 8);
    EXPECT_EQ(VBFFT::NumberOfBitsNeeded(2), 1);
    EXPECT_EQ(VBFFT::NumberOfBitsNeeded(0), 0);
    // 12 is binary 1100; the result is the index of its lowest set bit, 2, not a bit width.
    EXPECT_EQ(VBFFT::NumberOfBitsNeeded(12), 2);  // lowest set bit
    EXPECT_EQ(VBFFT::ReverseBits(1, 3), 4u);
    // Only the given count of low bits is reversed: 6 is 110 in three bits, reversed 011, which is
    // 3.
    EXPECT_EQ(VBFFT::ReverseBits(6, 3), 3u);
    EXPECT_EQ(VBFFT::ReverseBits(1, 8), 128u);
    // 0xFF01's low byte 00000001 reversed in eight bits is 10000000, 128; the higher bits are
    // ignored.
    EXPECT_EQ(VBFFT::ReverseBits(0xFF01, 8), 128u);  // only the lowest bits count
}

TEST(Fft, MatchesDirectDftWithPositiveSign) {
    // A fixed seed keeps the inputs and any failure reproducible.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n : {2, 4, 8, 16, 64, 256, 512}) {
        std::vector<double> re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n));
        std::vector<cplx> x(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < x.size(); ++i) {
            re[i] = u(rng);
            im[i] = u(rng);
            x[i] = cplx(re[i], im[i]);
        }
        const std::vector<double> reCopy = re, imCopy = im;
        const Transformed t = Transform(re, im);
        const std::vector<cplx> ref = DirectDft(x);
        for (std::size_t k = 0; k < x.size(); ++k) {
            // The tolerance grows with n because rounding error grows with the number of terms
            // summed.
            EXPECT_NEAR(t.re[k], ref[k].real(), 1e-10 * n) << "n=" << n << " k=" << k;
            EXPECT_NEAR(t.im[k], ref[k].imag(), 1e-10 * n) << "n=" << n << " k=" << k;
        }
        // The transform writes to separate buffers, so the inputs must come back unchanged.
        EXPECT_EQ(re, reCopy);  // inputs untouched
        EXPECT_EQ(im, imCopy);
    }
}

TEST(Fft, LengthTwoIsSumAndDifference) {
    // X0 = (3 + 5, 1 - 2) = (8, -1) and X1 = (3 - 5, 1 + 2) = (-2, 3).
    const Transformed t = Transform({3, 5}, {1, -2});
    EXPECT_DOUBLE_EQ(t.re[0], 8);
    EXPECT_DOUBLE_EQ(t.im[0], -1);
    EXPECT_DOUBLE_EQ(t.re[1], -2);
    EXPECT_DOUBLE_EQ(t.im[1], 3);
}

TEST(Fft, ImpulseAtOneGivesPositiveExponent) {
    const int n = 16;
    std::vector<double> re(n, 0.0), im(n, 0.0);
    re[1] = 1;
    // A unit impulse at index 1 gives X_k = e^{+2πik/n}; the sign of the imaginary part shows
    // which exponent sign the transform uses.
    const Transformed t = Transform(re, im);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(t.re[static_cast<std::size_t>(k)], std::cos(2 * M_PI * k / n), 1e-12);
        EXPECT_NEAR(t.im[static_cast<std::size_t>(k)], std::sin(2 * M_PI * k / n), 1e-12);
    }
}

TEST(Fft, ConstantIsNotNormalised) {
    const int n = 512;  // the largest length the program's callers could use
    const Transformed t = Transform(std::vector<double>(n, 1.0), std::vector<double>(n, 0.0));
    // Without 1/n scaling, the constant 1 over 512 samples sums to 512 at frequency 0.
    EXPECT_NEAR(t.re[0], n, 1e-9);
    for (std::size_t k = 1; k < t.re.size(); ++k) {
        EXPECT_NEAR(t.re[k], 0, 1e-9);
        EXPECT_NEAR(t.im[k], 0, 1e-9);
    }
}

TEST(Fft, BadLengthIsReportedNotFatal) {
    std::vector<double> in(8, 0.0), out(8, 0.0);
    for (int n : {0, 1, 3, 6, 100}) {
        try {
            VBFFT::FFT(in.data(), in.data(), out.data(), out.data(), n);
            FAIL() << n;
        } catch (const VBFFT::LengthError& e) {
            // The message must match character for character, with the bad length written in.
            EXPECT_EQ(std::string(e.what()), "Error in procedure Fourier:\n NumSamples is " +
                                                 std::to_string(n) +
                                                 ", which is not a positive integer power of two.");
        }
    }
    // Fft2d checks its size on construction, so a bad length fails before any transform.
    EXPECT_THROW(Fft2d(24), VBFFT::LengthError);
}

// The two-dimensional transform must give, bit for bit, what the line-by-line transform
// gives: first along the first index for every second index, then the other way.
TEST(Fft2d, EqualsLineByLineTransformExactly) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n : {2, 8, 64}) {
        const std::size_t sz = static_cast<std::size_t>(n);
        std::vector<double> re(sz * sz), im(sz * sz);
        for (std::size_t i = 0; i < re.size(); ++i) {
            re[i] = u(rng);
            im[i] = u(rng);
        }
        std::vector<double> refRe = re, refIm = im;
        std::vector<double> lineRe(sz), lineIm(sz), outRe(sz), outIm(sz);
        // The reference transforms every column b along a first, then every row; exact equality
        // needs this same order of passes.
        for (std::size_t b = 0; b < sz; ++b) {
            for (std::size_t a = 0; a < sz; ++a) {
                lineRe[a] = refRe[a * sz + b];
                lineIm[a] = refIm[a * sz + b];
            }
            VBFFT::FFT(lineRe.data(), lineIm.data(), outRe.data(), outIm.data(), n);
            for (std::size_t a = 0; a < sz; ++a) {
                refRe[a * sz + b] = outRe[a];
                refIm[a * sz + b] = outIm[a];
            }
        }
        for (std::size_t a = 0; a < sz; ++a) {
            VBFFT::FFT(refRe.data() + a * sz, refIm.data() + a * sz, outRe.data(), outIm.data(), n);
            std::copy(outRe.begin(), outRe.end(),
                      refRe.begin() + static_cast<std::ptrdiff_t>(a * sz));
            std::copy(outIm.begin(), outIm.end(),
                      refIm.begin() + static_cast<std::ptrdiff_t>(a * sz));
        }

        const Fft2d fft(n);
        std::vector<double> natRe = re, natIm = im;
        fft.transform(natRe.data(), natIm.data());
        // EXPECT_EQ on whole vectors demands identical bits, not just closeness.
        EXPECT_EQ(natRe, refRe) << n;
        EXPECT_EQ(natIm, refIm) << n;

        std::vector<double> trRe = re, trIm = im;
        fft.transformTransposed(trRe.data(), trIm.data());
        for (std::size_t a = 0; a < sz; ++a)
            for (std::size_t b = 0; b < sz; ++b) {
                // In the transposed layout the reference's element (a, b) sits at (b, a).
                ASSERT_EQ(trRe[b * sz + a], refRe[a * sz + b]);
                ASSERT_EQ(trIm[b * sz + a], refIm[a * sz + b]);
            }
    }
}

}  // namespace
