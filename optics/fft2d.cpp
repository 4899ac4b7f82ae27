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
        m_reverse[static_cast<std::size_t>(i)] =
            VBFFT::ReverseBits(static_cast<std::uint32_t>(i), bits);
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

// Two consecutive stages on the four lines they couple: the first stage pairs (0, 1) and
// (2, 3) with twiddle (ar, ai), the second pairs (0, 2) with (br, bi) and (1, 3) with (cr, ci).
// Each element sees exactly the operations of the two separate stages, read and written once.
inline void butterflyLinesTwice(double* __restrict r0, double* __restrict i0, double* __restrict r1,
                                double* __restrict i1, double* __restrict r2, double* __restrict i2,
                                double* __restrict r3, double* __restrict i3, double ar, double ai,
                                double br, double bi, double cr, double ci, int count) {
    for (int b = 0; b < count; ++b) {
        double tr = ar * r1[b] - ai * i1[b];
        double ti = ar * i1[b] + ai * r1[b];
        const double x1r = r0[b] - tr, x1i = i0[b] - ti;
        const double x0r = r0[b] + tr, x0i = i0[b] + ti;
        tr = ar * r3[b] - ai * i3[b];
        ti = ar * i3[b] + ai * r3[b];
        const double x3r = r2[b] - tr, x3i = i2[b] - ti;
        const double x2r = r2[b] + tr, x2i = i2[b] + ti;

        tr = br * x2r - bi * x2i;
        ti = br * x2i + bi * x2r;
        r2[b] = x0r - tr;
        i2[b] = x0i - ti;
        r0[b] = x0r + tr;
        i0[b] = x0i + ti;
        tr = cr * x3r - ci * x3i;
        ti = cr * x3i + ci * x3r;
        r3[b] = x1r - tr;
        i3[b] = x1i - ti;
        r1[b] = x1r + tr;
        i1[b] = x1i + ti;
    }
}

// The first two stages where each first-stage pair holds one zero line: with its twiddle of
// exactly 1 the pair becomes the other line twice, or that line and its negation (NegA, NegC),
// which is what the full butterfly gives up to the sign of a zero. The zero lines are not read.
// The second stage then runs as in butterflyLinesTwice. a is line 0 or 1, c is line 2 or 3.
template <bool NegA, bool NegC>
inline void butterflyLinesTwiceHalfZero(const double* ar_, const double* ai_, const double* cr_,
                                        const double* ci_, double* r0, double* i0, double* r1,
                                        double* i1, double* r2, double* i2, double* r3, double* i3,
                                        double br, double bi, double cr, double ci, int count) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC ivdep
#endif
    for (int b = 0; b < count; ++b) {
        const double x0r = ar_[b], x0i = ai_[b];
        const double x1r = NegA ? -x0r : x0r, x1i = NegA ? -x0i : x0i;
        const double x2r = cr_[b], x2i = ci_[b];
        const double x3r = NegC ? -x2r : x2r, x3i = NegC ? -x2i : x2i;

        double tr = br * x2r - bi * x2i;
        double ti = br * x2i + bi * x2r;
        r2[b] = x0r - tr;
        i2[b] = x0i - ti;
        r0[b] = x0r + tr;
        i0[b] = x0i + ti;
        tr = cr * x3r - ci * x3i;
        ti = cr * x3i + ci * x3r;
        r3[b] = x1r - tr;
        i3[b] = x1i - ti;
        r1[b] = x1r + tr;
        i1[b] = x1i + ti;
    }
}

// Lines i .. i + 3 (stride n) where exactly one line of (i, i + 1) and one of (i + 2, i + 3) is
// live; line0Live and line2Live tell which.
inline void twoFirstStagesHalfZero(double* re, double* im, std::size_t n, std::size_t i,
                                   bool line0Live, bool line2Live, double br, double bi, double cr,
                                   double ci, int count) {
    double* r0 = re + i * n;
    double* i0 = im + i * n;
    double *r1 = r0 + n, *i1 = i0 + n, *r2 = r1 + n, *i2 = i1 + n, *r3 = r2 + n, *i3 = i2 + n;
    const double *ar = line0Live ? r0 : r1, *ai = line0Live ? i0 : i1;
    const double *xr = line2Live ? r2 : r3, *xi = line2Live ? i2 : i3;
    if (line0Live && line2Live)
        butterflyLinesTwiceHalfZero<false, false>(ar, ai, xr, xi, r0, i0, r1, i1, r2, i2, r3, i3,
                                                  br, bi, cr, ci, count);
    else if (line0Live)
        butterflyLinesTwiceHalfZero<false, true>(ar, ai, xr, xi, r0, i0, r1, i1, r2, i2, r3, i3, br,
                                                 bi, cr, ci, count);
    else if (line2Live)
        butterflyLinesTwiceHalfZero<true, false>(ar, ai, xr, xi, r0, i0, r1, i1, r2, i2, r3, i3, br,
                                                 bi, cr, ci, count);
    else
        butterflyLinesTwiceHalfZero<true, true>(ar, ai, xr, xi, r0, i0, r1, i1, r2, i2, r3, i3, br,
                                                bi, cr, ci, count);
}

}  // namespace

// Wider vector registers where the processor has them: the lanes are independent columns, so
// every value sees the same operations in the same order either way (no fused multiply-add).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define DIROV_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DIROV_VECTOR_CLONES
#endif

DIROV_VECTOR_CLONES
void Fft2d::passAlongFirstIndex(double* re, double* im, int first, int count, int lineFirst,
                                int lineCount) const {
    const std::size_t n = static_cast<std::size_t>(m_n);
    re += first;
    im += first;
    const std::size_t lineLo = static_cast<std::size_t>(lineFirst),
                      lineHi = static_cast<std::size_t>(lineFirst + lineCount);
    // Whether the line now at position p (line m_reverse[p] before the swaps) may be non-zero.
    const auto live = [&](std::size_t p) {
        const std::size_t line = m_reverse[p];
        return line >= lineLo && line < lineHi;
    };
    for (std::size_t a = 0; a < n; ++a) {
        const std::size_t r = m_reverse[a];
        if (r > a && (live(a) || live(r))) {
            std::swap_ranges(re + a * n, re + a * n + count, re + r * n);
            std::swap_ranges(im + a * n, im + a * n + count, im + r * n);
        }
    }
    // Stages two at a time halve the passes over the planes; an odd last stage runs alone.
    std::size_t blockEnd = 1;
    for (; 4 * blockEnd <= n; blockEnd *= 4) {
        const std::size_t h = blockEnd;
        const double* w1r = m_twiddleRe.data() + (h - 1);
        const double* w1i = m_twiddleIm.data() + (h - 1);
        const double* w2r = m_twiddleRe.data() + (2 * h - 1);
        const double* w2i = m_twiddleIm.data() + (2 * h - 1);
        for (std::size_t i = 0; i < n; i += 4 * h)
            for (std::size_t j = 0; j < h; ++j) {
                if (h == 1 && live(i) != live(i + 1) && live(i + 2) != live(i + 3)) {
                    twoFirstStagesHalfZero(re, im, n, i, live(i), live(i + 2), w2r[0], w2i[0],
                                           w2r[1], w2i[1], count);
                    continue;
                }
                double* r0 = re + (i + j) * n;
                double* i0 = im + (i + j) * n;
                butterflyLinesTwice(r0, i0, r0 + h * n, i0 + h * n, r0 + 2 * h * n, i0 + 2 * h * n,
                                    r0 + 3 * h * n, i0 + 3 * h * n, w1r[j], w1i[j], w2r[j], w2i[j],
                                    w2r[j + h], w2i[j + h], count);
            }
    }
    if (blockEnd < n) {
        const double* wr = m_twiddleRe.data() + (blockEnd - 1);
        const double* wi = m_twiddleIm.data() + (blockEnd - 1);
        for (std::size_t j = 0; j < blockEnd; ++j) {
            const std::size_t rowN = j * n, rowK = (j + blockEnd) * n;
            butterflyLines(re + rowN, im + rowN, re + rowK, im + rowK, wr[j], wi[j], count);
        }
    }
}

void Fft2d::transpose(double* plane, int first, int count) const {
    const std::size_t n = static_cast<std::size_t>(m_n);
    constexpr std::size_t tile = 16;
    const std::size_t lo = static_cast<std::size_t>(first),
                      hi = static_cast<std::size_t>(first + count);
    const auto zeroColumns = [&](std::size_t from, std::size_t to) {
        return to <= lo || from >= hi;
    };
    for (std::size_t a0 = 0; a0 < n; a0 += tile)
        for (std::size_t b0 = a0; b0 < n; b0 += tile) {
            const std::size_t aEnd = std::min(a0 + tile, n), bEnd = std::min(b0 + tile, n);
            // Both tiles lie in columns that are all zero: swapping them changes nothing.
            if (zeroColumns(a0, aEnd) && zeroColumns(b0, bEnd)) continue;
            for (std::size_t a = a0; a < aEnd; ++a)
                for (std::size_t b = (a0 == b0 ? a + 1 : b0); b < bEnd; ++b)
                    std::swap(plane[a * n + b], plane[b * n + a]);
        }
}

void Fft2d::transformTransposed(double* re, double* im) const {
    transformTransposedColumns(re, im, 0, m_n);
}

void Fft2d::transformTransposedColumns(double* re, double* im, int first, int count) const {
    first = std::clamp(first, 0, m_n);
    count = std::clamp(count, 0, m_n - first);
    passAlongFirstIndex(re, im, first, count, 0, m_n);
    transpose(re, first, count);
    transpose(im, first, count);
    // The transposition turned the zero columns into zero lines.
    passAlongFirstIndex(re, im, 0, m_n, first, count);
}

void Fft2d::transform(double* re, double* im) const {
    transformTransposed(re, im);
    transpose(re, 0, m_n);
    transpose(im, 0, m_n);
}

}  // namespace dirov::optics
