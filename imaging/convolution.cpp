#include "imaging/convolution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "imaging/cpu_paths.h"

#if DIROV_HAVE_AVX2_PATHS
#include <immintrin.h>
#endif

namespace dirov::imaging {

namespace {

constexpr float MaxTotalWeight = 64.0f;
// Keeps the exact binary weights within 2^39 when scaled to integers, so sums fit 64 bits.
constexpr float MinWeight = 1.0f / 65536.0f;
constexpr std::int64_t MaxDenominator = 4096;

// The kernel as integers over one denominator, indexed (dy + 1) * 3 + (dx + 1).
struct ExactKernel {
    std::array<std::int64_t, 9> weight{};
    std::int64_t denominator = 1;
};

std::size_t termIndex(int dx, int dy) { return static_cast<std::size_t>((dy + 1) * 3 + dx + 1); }

// Whether every weight is the float nearest some n / denominator. Below 64 in size floats lie
// closer together than 1 / 4096, so at most one n can match.
bool overDenominator(const Kernel& kernel, std::int64_t denominator, ExactKernel& exact) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const float w = kernel(dy, dx);
            const std::int64_t n =
                std::llround(static_cast<double>(w) * static_cast<double>(denominator));
            if (static_cast<float>(n) / static_cast<float>(denominator) != w) return false;
            exact.weight[termIndex(dx, dy)] = n;
        }
    }
    exact.denominator = denominator;
    return true;
}

ExactKernel exactKernel(const Kernel& kernel) {
    ExactKernel exact;
    for (std::int64_t d = 1; d <= MaxDenominator; ++d) {
        if (overDenominator(kernel, d, exact)) return exact;
    }
    // No simple fraction: every float is a binary fraction with a 24-bit numerator.
    int shift = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int exponent = 0;
            if (kernel(dy, dx) != 0) {
                std::frexp(kernel(dy, dx), &exponent);
                shift = std::max(shift, 24 - exponent);
            }
        }
    }
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            exact.weight[termIndex(dx, dy)] =
                static_cast<std::int64_t>(std::ldexp(static_cast<double>(kernel(dy, dx)), shift));
        }
    }
    exact.denominator = std::int64_t{1} << shift;
    return exact;
}

// sum / denominator rounded half to even, clamped to a byte.
std::uint8_t roundToByte(std::int64_t sum, std::int64_t denominator) {
    std::int64_t q = sum / denominator;
    std::int64_t r = sum % denominator;
    if (r < 0) {
        q -= 1;
        r += denominator;
    }
    if (2 * r > denominator || (2 * r == denominator && (q & 1) != 0)) ++q;
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(q, 0, 255));
}

// Any kernel, one byte at a time.
void sumRowExact(const std::uint8_t* const* src, const ExactKernel& k, std::size_t count,
                 std::uint8_t* out) {
    for (std::size_t b = 0; b < count; ++b) {
        std::int64_t sum = 0;
        for (std::size_t t = 0; t < 9; ++t) sum += k.weight[t] * src[t][b];
        out[b] = roundToByte(sum, k.denominator);
    }
}

// The common case: integer weights whose sums stay within 16 bits, and a denominator known at
// compile time so its division becomes a multiply; the compiler vectorises all of it. A
// symmetric kernel (all edge weights equal, all corner weights equal, as in the six filters)
// adds its neighbours before it multiplies: three products instead of nine.
template <int D, bool Symmetric>
inline void sumRowSmall(const std::uint8_t* const* src, const std::int16_t* w, std::size_t count,
                        std::uint8_t* out) {
    const std::uint8_t *s0 = src[0], *s1 = src[1], *s2 = src[2], *s3 = src[3], *s4 = src[4],
                       *s5 = src[5], *s6 = src[6], *s7 = src[7], *s8 = src[8];
    const std::int16_t w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3], w4 = w[4], w5 = w[5], w6 = w[6],
                       w7 = w[7], w8 = w[8];
    for (std::size_t b = 0; b < count; ++b) {
        std::int16_t sum;
        if constexpr (Symmetric) {
            sum = static_cast<std::int16_t>(w4 * s4[b] + w1 * (s1[b] + s3[b] + s5[b] + s7[b]) +
                                            w0 * (s0[b] + s2[b] + s6[b] + s8[b]));
        } else {
            sum = static_cast<std::int16_t>(w0 * s0[b] + w1 * s1[b] + w2 * s2[b] + w3 * s3[b] +
                                            w4 * s4[b] + w5 * s5[b] + w6 * s6[b] + w7 * s7[b] +
                                            w8 * s8[b]);
        }
        // Beyond these bounds the byte is 0 or 255 anyway; within them 2 sum + 3 D is
        // positive and fits 16 bits.
        sum = std::clamp<std::int16_t>(sum, -D, 256 * D);
        // 2 sum + 3 D = 2 D q1 + r: q1 - 1 is sum / D rounded half up, and r == 0 marks a tie,
        // which only an even D can have.
        const auto t = static_cast<std::uint16_t>(2 * sum + 3 * D);
        const auto q1 = static_cast<std::uint16_t>(t / (2 * D));
        auto q = static_cast<std::int16_t>(q1 - 1);
        if constexpr (D % 2 == 0) {
            const auto r = static_cast<std::uint16_t>(t - q1 * (2 * D));
            // r - 1 wraps to a value with the top bit set exactly when r == 0 (r < 2 D).
            const auto tie = static_cast<std::uint16_t>(static_cast<std::uint16_t>(r - 1) >> 15);
            q = static_cast<std::int16_t>(q - (tie & q & 1));
        }
        out[b] = static_cast<std::uint8_t>(std::clamp<std::int16_t>(q, 0, 255));
    }
}

using SmallRow = void (*)(const std::uint8_t* const*, const std::int16_t*, std::size_t,
                          std::uint8_t*);

template <int D, bool Symmetric>
void sumRowPortable(const std::uint8_t* const* src, const std::int16_t* w, std::size_t count,
                    std::uint8_t* out) {
    sumRowSmall<D, Symmetric>(src, w, count, out);
}

template <int D, bool Symmetric>
DIROV_TARGET_AVX2 void sumRowAvx2(const std::uint8_t* const* src, const std::int16_t* w,
                                  std::size_t count, std::uint8_t* out) {
    sumRowSmall<D, Symmetric>(src, w, count, out);
}

template <int D, bool Symmetric>
DIROV_TARGET_AVX512BW void sumRowAvx512(const std::uint8_t* const* src, const std::int16_t* w,
                                        std::size_t count, std::uint8_t* out) {
    sumRowSmall<D, Symmetric>(src, w, count, out);
}

#if DIROV_HAVE_AVX2_PATHS
// floor(n / divisor) as (n m >> 16) >> shift for every n in 0..maxN, m found by trial; shift
// is -1 where no 16-bit m serves.
struct Reciprocal {
    int multiplier = 0;
    int shift = -1;
};

constexpr Reciprocal reciprocalFor(int divisor, int maxN) {
    for (int shift = 0; shift < 16; ++shift) {
        const long long m = ((1LL << (16 + shift)) + divisor - 1) / divisor;
        if (m > 65535) break;
        bool exact = true;
        for (long long n = 0; n <= maxN && exact; ++n)
            exact = ((n * m) >> (16 + shift)) == n / divisor;
        if (exact) return {static_cast<int>(m), shift};
    }
    return {};
}

// sum / D rounded half to even, lane by lane: the scalar loop's rule. Clamping to 0..255 is
// left to the saturating pack that follows. The caller keeps |sum| + D within 16 bits.
// NonNegative kernels give sums in 0..255 D.
template <int D, bool NonNegative>
DIROV_TARGET_AVX512BW inline __m512i roundedQuotient(__m512i sum) {
    const __m512i one = _mm512_set1_epi16(1);
    __m512i q;
    if constexpr (D == 1) {
        q = sum;
    } else if constexpr ((D & (D - 1)) == 0) {
        constexpr int bits = __builtin_ctz(D);
        // One more below the rounding point where the quotient below is odd: halves go up
        // from odd quotients only.
        const __m512i odd = _mm512_and_si512(_mm512_srai_epi16(sum, bits), one);
        q = _mm512_srai_epi16(
            _mm512_add_epi16(_mm512_add_epi16(sum, _mm512_set1_epi16(D / 2 - 1)), odd), bits);
    } else if constexpr (D % 2 == 1 && NonNegative) {
        // An odd D has no halves.
        constexpr Reciprocal r = reciprocalFor(D, 255 * D + D / 2);
        static_assert(r.shift >= 0);
        q = _mm512_srli_epi16(_mm512_mulhi_epu16(_mm512_add_epi16(sum, _mm512_set1_epi16(D / 2)),
                                                 _mm512_set1_epi16(r.multiplier)),
                              r.shift);
    } else {
        // 2 sum + 3 D = 2 D q1 + r as in the scalar loop, with its clamp that keeps the left
        // side positive and within 16 bits.
        if constexpr (!NonNegative) {
            sum = _mm512_min_epi16(_mm512_max_epi16(sum, _mm512_set1_epi16(-D)),
                                   _mm512_set1_epi16(256 * D));
        }
        constexpr Reciprocal r = reciprocalFor(2 * D, 515 * D);
        static_assert(r.shift >= 0);
        const __m512i t = _mm512_add_epi16(_mm512_add_epi16(sum, sum), _mm512_set1_epi16(3 * D));
        const __m512i q1 =
            _mm512_srli_epi16(_mm512_mulhi_epu16(t, _mm512_set1_epi16(r.multiplier)), r.shift);
        q = _mm512_sub_epi16(q1, one);
        if constexpr (D % 2 == 0) {
            const __mmask32 tie =
                _mm512_cmpeq_epi16_mask(t, _mm512_mullo_epi16(q1, _mm512_set1_epi16(2 * D)));
            q = _mm512_mask_sub_epi16(q, tie, q, _mm512_and_si512(q, one));
        }
    }
    return q;
}

// How far ahead the filter asks for its input rows: four rows and two outputs at once are more
// streams than the hardware's prefetching follows well.
constexpr std::uintptr_t FilterPrefetchBytes = 1024;

// Bytes [p, p + 64) of rows output rows. The bytes go to 16-bit lanes with a zero high byte
// (the low and the high eight of each 16-byte lane apart), so that the saturating pack clamps
// the results and puts them back in order in one instruction. The column sums top + bottom
// serve the corners and the vertical edges together.
template <int D, bool NonNegative>
DIROV_TARGET_AVX512BW inline void symmetricBlock(const std::uint8_t* const* in, int rows,
                                                 std::uint8_t* const* out, std::size_t p,
                                                 const std::int16_t* w) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i corner = _mm512_set1_epi16(w[0]);
    const __m512i edge = _mm512_set1_epi16(w[1]);
    const __m512i centre = _mm512_set1_epi16(w[2]);
    // x[r][o][h]: row r, column offset o - 1 (in pixels), low (h = 0) or high bytes.
    __m512i x[4][3][2];
    for (int r = 0; r < rows + 2; ++r) {
        // Integer arithmetic: the address may lie past the picture, which a prefetch allows
        // but a pointer may not.
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(in[r] + p) +
                                                   FilterPrefetchBytes),
                     _MM_HINT_T0);
        for (int o = 0; o < 3; ++o) {
            const __m512i v = _mm512_loadu_si512(in[r] + p + 3 * o - 3);
            x[r][o][0] = _mm512_unpacklo_epi8(v, zero);
            x[r][o][1] = _mm512_unpackhi_epi8(v, zero);
        }
    }
    for (int j = 0; j < rows; ++j) {
        __m512i q[2];
        for (int h = 0; h < 2; ++h) {
            const auto& top = x[j];
            const auto& mid = x[j + 1];
            const auto& bottom = x[j + 2];
            const __m512i left = _mm512_add_epi16(top[0][h], bottom[0][h]);
            const __m512i right = _mm512_add_epi16(top[2][h], bottom[2][h]);
            const __m512i upDown = _mm512_add_epi16(top[1][h], bottom[1][h]);
            const __m512i edges = _mm512_add_epi16(upDown, _mm512_add_epi16(mid[0][h], mid[2][h]));
            const __m512i sum =
                _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(centre, mid[1][h]),
                                                  _mm512_mullo_epi16(edge, edges)),
                                 _mm512_mullo_epi16(corner, _mm512_add_epi16(left, right)));
            q[h] = roundedQuotient<D, NonNegative>(sum);
        }
        _mm512_storeu_si512(out[j] + p, _mm512_packus_epi16(q[0], q[1]));
    }
}

// A symmetric kernel over one or two output rows at once, 64 bytes at a time, each input row
// read once for both. in[r] is input row r at output byte 0; count must be at least 64 (the
// last block overlaps the one before it). w: corner, edge, centre.
template <int D, bool NonNegative>
DIROV_TARGET_AVX512BW void symmetricRowsAvx512(const std::uint8_t* const* in, int rows,
                                               std::uint8_t* const* out, std::size_t count,
                                               const std::int16_t* w) {
    std::size_t p = 0;
    if (rows == 2) {
        // Two rows fixed at compile time keep every register of the block in place.
        for (; p + 64 <= count; p += 64) symmetricBlock<D, NonNegative>(in, 2, out, p, w);
        if (p < count) symmetricBlock<D, NonNegative>(in, 2, out, count - 64, w);
        return;
    }
    for (; p + 64 <= count; p += 64) symmetricBlock<D, NonNegative>(in, 1, out, p, w);
    if (p < count) symmetricBlock<D, NonNegative>(in, 1, out, count - 64, w);
}

using SymmetricRows = void (*)(const std::uint8_t* const*, int, std::uint8_t* const*, std::size_t,
                               const std::int16_t*);

template <int D>
SymmetricRows symmetricRowsFor(bool nonNegative) {
    return nonNegative ? &symmetricRowsAvx512<D, true> : &symmetricRowsAvx512<D, false>;
}

SymmetricRows symmetricRowsFor(std::int64_t denominator, bool nonNegative) {
    switch (denominator) {
        case 1:
            return symmetricRowsFor<1>(nonNegative);
        case 2:
            return symmetricRowsFor<2>(nonNegative);
        case 3:
            return symmetricRowsFor<3>(nonNegative);
        case 4:
            return symmetricRowsFor<4>(nonNegative);
        case 5:
            return symmetricRowsFor<5>(nonNegative);
        case 6:
            return symmetricRowsFor<6>(nonNegative);
        case 8:
            return symmetricRowsFor<8>(nonNegative);
        case 9:
            return symmetricRowsFor<9>(nonNegative);
        case 10:
            return symmetricRowsFor<10>(nonNegative);
        case 12:
            return symmetricRowsFor<12>(nonNegative);
        case 15:
            return symmetricRowsFor<15>(nonNegative);
        case 16:
            return symmetricRowsFor<16>(nonNegative);
        case 20:
            return symmetricRowsFor<20>(nonNegative);
        default:
            return nullptr;
    }
}
#endif

// The denominators of the six filters and a few more that a kernel of simple fractions has.
template <int D, bool Symmetric>
SmallRow pickRow(bool avx2) {
    if (avx2 && Avx512BwPathsEnabled()) return &sumRowAvx512<D, Symmetric>;
    return avx2 ? &sumRowAvx2<D, Symmetric> : &sumRowPortable<D, Symmetric>;
}

template <int D>
SmallRow pickRow(bool avx2, bool symmetric) {
    return symmetric ? pickRow<D, true>(avx2) : pickRow<D, false>(avx2);
}

SmallRow smallRowFor(std::int64_t denominator, bool avx2, bool symmetric) {
    switch (denominator) {
        case 1:
            return pickRow<1>(avx2, symmetric);
        case 2:
            return pickRow<2>(avx2, symmetric);
        case 3:
            return pickRow<3>(avx2, symmetric);
        case 4:
            return pickRow<4>(avx2, symmetric);
        case 5:
            return pickRow<5>(avx2, symmetric);
        case 6:
            return pickRow<6>(avx2, symmetric);
        case 8:
            return pickRow<8>(avx2, symmetric);
        case 9:
            return pickRow<9>(avx2, symmetric);
        case 10:
            return pickRow<10>(avx2, symmetric);
        case 12:
            return pickRow<12>(avx2, symmetric);
        case 15:
            return pickRow<15>(avx2, symmetric);
        case 16:
            return pickRow<16>(avx2, symmetric);
        case 20:
            return pickRow<20>(avx2, symmetric);
        default:
            return nullptr;
    }
}

void checkKernel(const Kernel& kernel) {
    float total = 0;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const float w = kernel(i, j);
            if (!std::isfinite(w)) {
                throw Error("filter weight at (" + std::to_string(i) + ", " + std::to_string(j) +
                            ") is not a number");
            }
            if (w != 0 && std::fabs(w) < MinWeight) {
                throw Error("filter weight at (" + std::to_string(i) + ", " + std::to_string(j) +
                            ") is below 1/65536 in size; use 0 or a larger weight");
            }
            total += std::fabs(w);
        }
    }
    if (total > MaxTotalWeight) {
        throw Error("filter weights add up to " + std::to_string(total) +
                    " in size; at most 64 is allowed");
    }
}

}  // namespace

Kernel LowPassKernel(LowPassOption option) {
    Kernel k;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const bool centre = i == 0 && j == 0;
            const bool edge = (i == 0) != (j == 0);
            switch (option) {
                case LowPassOption::Uniform:
                    k(i, j) = 1.0f / 9.0f;
                    break;
                case LowPassOption::Peaked:
                    k(i, j) = (centre ? 3.0f : edge ? 2.0f : 1.0f) / 15.0f;
                    break;
                case LowPassOption::StronglyPeaked:
                    k(i, j) = (centre ? 12.0f : 1.0f) / 20.0f;
                    break;
            }
        }
    }
    return k;
}

Kernel HighPassKernel(HighPassOption option) {
    Kernel k;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const bool centre = i == 0 && j == 0;
            const bool edge = (i == 0) != (j == 0);
            switch (option) {
                case HighPassOption::VeryWeak:
                    k(i, j) = (centre ? 20.0f : -1.0f) / 12.0f;
                    break;
                case HighPassOption::Weak:
                    k(i, j) = centre ? 3.0f : -0.25f;
                    break;
                case HighPassOption::Strong:
                    k(i, j) = centre ? 5.0f : edge ? -1.0f : 0.0f;
                    break;
            }
        }
    }
    return k;
}

void ConvolveImage(const PixelGrid& in, const Kernel& kernel, PixelGrid& out) {
    checkKernel(kernel);
    if (&out == &in) {
        out = ConvolveImage(in, kernel);
        return;
    }
    const int width = in.width();
    const int height = in.height();
    // Reuse out's storage: a transform holds its input and output grids and nothing larger.
    out.reshape(width, height);
    if (width < 3 || height < 3) {
        std::fill_n(out.data(), out.pixelCount(), BitmapPixel{});
        return;
    }
    // The black frame; everything inside it is written below.
    std::fill_n(out.row(0), width, BitmapPixel{});
    std::fill_n(out.row(height - 1), width, BitmapPixel{});
    for (int y = 1; y < height - 1; ++y) out(0, y) = out(width - 1, y) = BitmapPixel{};

    const ExactKernel exact = exactKernel(kernel);
    std::int64_t size = 0;
    for (std::int64_t w : exact.weight) size += w < 0 ? -w : w;
    // The 16-bit loop needs every sum, and 2 x 256 D + 3 D, within 16 bits.
    const auto& n = exact.weight;
    const bool symmetric = n[1] == n[3] && n[1] == n[5] && n[1] == n[7] && n[0] == n[2] &&
                           n[0] == n[6] && n[0] == n[8];
    SmallRow smallRow = size * 255 <= 32767
                            ? smallRowFor(exact.denominator, Avx2PathsEnabled(), symmetric)
                            : nullptr;
    std::array<std::int16_t, 9> smallWeights{};
    for (std::size_t t = 0; t < 9; ++t)
        smallWeights[t] = static_cast<std::int16_t>(smallRow ? exact.weight[t] : 0);

    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t count = rowBytes - 6;
#if DIROV_HAVE_AVX2_PATHS
    // The vector rounding needs |sum| + D within 16 bits, which leaves the largest
    // denominator, 20, to spare.
    if (smallRow && symmetric && count >= 64 && size * 255 + 20 <= 32767 &&
        Avx512BwPathsEnabled()) {
        const bool nonNegative = std::all_of(n.begin(), n.end(), [](auto w) { return w >= 0; });
        if (SymmetricRows pass = symmetricRowsFor(exact.denominator, nonNegative)) {
            const std::int16_t w[3] = {smallWeights[0], smallWeights[1], smallWeights[4]};
            for (int y = 1; y < height - 1; y += 2) {
                const int rows = std::min(2, height - 1 - y);
                const std::uint8_t* inRows[4] = {};
                std::uint8_t* outRows[2] = {};
                for (int r = 0; r < rows + 2; ++r)
                    inRows[r] = in.bytes() + rowBytes * static_cast<std::size_t>(y - 1 + r) + 3;
                for (int j = 0; j < rows; ++j)
                    outRows[j] = out.bytes() + rowBytes * static_cast<std::size_t>(y + j) + 3;
                pass(inRows, rows, outRows, count, w);
            }
            return;
        }
    }
#endif
    const std::uint8_t* src[9];
    for (int y = 1; y < height - 1; ++y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // Output byte 3 + b reads neighbour byte 3 + b + 3 dx.
                src[termIndex(dx, dy)] = in.bytes() + rowBytes * static_cast<std::size_t>(y + dy) +
                                         static_cast<std::size_t>(3 + 3 * dx);
            }
        }
        std::uint8_t* target = out.bytes() + rowBytes * static_cast<std::size_t>(y) + 3;
        if (smallRow) {
            smallRow(src, smallWeights.data(), count, target);
        } else {
            sumRowExact(src, exact, count, target);
        }
    }
}

PixelGrid ConvolveImage(const PixelGrid& in, const Kernel& kernel) {
    PixelGrid out;
    ConvolveImage(in, kernel, out);
    return out;
}

PixelGrid LowPassFilter(const PixelGrid& in, LowPassOption option) {
    return ConvolveImage(in, LowPassKernel(option));
}

PixelGrid HighPassFilter(const PixelGrid& in, HighPassOption option) {
    return ConvolveImage(in, HighPassKernel(option));
}

}  // namespace dirov::imaging
