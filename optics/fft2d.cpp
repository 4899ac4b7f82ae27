#include "optics/fft2d.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "optics/vbfft.h"

namespace dirov::optics {

Fft2d::Fft2d(int n) : m_n(n) {
    VBFFT::CheckLength(n);
    const int bits = VBFFT::NumberOfBitsNeeded(n);
    m_reverse.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        m_reverse[static_cast<std::size_t>(i)] = VBFFT::ReverseBits(static_cast<std::uint32_t>(i), bits);
    // The recurrence restarts at 1 for every block of a stage, so one run per stage gives
    // exactly the factors every block would compute.
    m_twiddleRe.resize(static_cast<std::size_t>(n - 1));
    m_twiddleIm.resize(static_cast<std::size_t>(n - 1));
    for (int blockEnd = 1; blockEnd < n; blockEnd *= 2) {
        const double delta = 6.28318530717958 / (2 * blockEnd);
        const double s = std::sin(0.5 * delta);
        const double alpha = 2 * s * s;
        const double beta = std::sin(delta);
        double ar = 1, ai = 0;
        for (int j = 0; j < blockEnd; ++j) {
            m_twiddleRe[static_cast<std::size_t>(blockEnd - 1 + j)] = ar;
            m_twiddleIm[static_cast<std::size_t>(blockEnd - 1 + j)] = ai;
            const double t = alpha * ar + beta * ai;
            ai = ai - (alpha * ai - beta * ar);
            ar = ar - t;
        }
    }
}

namespace {

// One butterfly applied across whole lines: line n and line k with the twiddle (ar, ai).
inline void butterflyLines(double* __restrict rn, double* __restrict in, double* __restrict rk,
                           double* __restrict ik, double ar, double ai, int count) {
    for (int b = 0; b < count; ++b) {
        const double tr = ar * rk[b] - ai * ik[b];
        const double ti = ar * ik[b] + ai * rk[b];
        rk[b] = rn[b] - tr;
        ik[b] = in[b] - ti;
        rn[b] = rn[b] + tr;
        in[b] = in[b] + ti;
    }
}

}  // namespace

void Fft2d::passAlongFirstIndex(double* re, double* im) const {
    const std::size_t n = static_cast<std::size_t>(m_n);
    for (std::size_t a = 0; a < n; ++a) {
        const std::size_t r = m_reverse[a];
        if (r > a) {
            std::swap_ranges(re + a * n, re + a * n + n, re + r * n);
            std::swap_ranges(im + a * n, im + a * n + n, im + r * n);
        }
    }
    for (std::size_t blockEnd = 1; blockEnd < n; blockEnd *= 2) {
        const double* wr = m_twiddleRe.data() + (blockEnd - 1);
        const double* wi = m_twiddleIm.data() + (blockEnd - 1);
        for (std::size_t i = 0; i < n; i += 2 * blockEnd)
            for (std::size_t j = 0; j < blockEnd; ++j) {
                const std::size_t rowN = (i + j) * n, rowK = (i + j + blockEnd) * n;
                butterflyLines(re + rowN, im + rowN, re + rowK, im + rowK, wr[j], wi[j], m_n);
            }
    }
}

void Fft2d::transpose(double* plane) const {
    const std::size_t n = static_cast<std::size_t>(m_n);
    constexpr std::size_t tile = 16;
    for (std::size_t a0 = 0; a0 < n; a0 += tile)
        for (std::size_t b0 = a0; b0 < n; b0 += tile) {
            const std::size_t aEnd = std::min(a0 + tile, n), bEnd = std::min(b0 + tile, n);
            for (std::size_t a = a0; a < aEnd; ++a)
                for (std::size_t b = (a0 == b0 ? a + 1 : b0); b < bEnd; ++b)
                    std::swap(plane[a * n + b], plane[b * n + a]);
        }
}

void Fft2d::transformTransposed(double* re, double* im) const {
    passAlongFirstIndex(re, im);
    transpose(re);
    transpose(im);
    passAlongFirstIndex(re, im);
}

void Fft2d::transform(double* re, double* im) const {
    transformTransposed(re, im);
    transpose(re);
    transpose(im);
}

}  // namespace dirov::optics
