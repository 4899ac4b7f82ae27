#include "imaging/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/number_format.h"
#include "imaging/cpu_paths.h"
#include "imaging/transforms.h"

#if DIROV_HAVE_AVX2_PATHS
#include <immintrin.h>
#endif

namespace dirov::imaging {

namespace {

constexpr float Pi = 3.14159265f;
constexpr BitmapPixel White{255, 255, 255};
static_assert(sizeof(BitmapPixel) == 3);

int roundedLength(double value) {
    const double rounded = RoundHalfEven(value);
    if (!(rounded > 0)) return 0;
    if (rounded > 2147483647.0) return 2147483647;  // PixelGrid refuses it with a clear message
    return static_cast<int>(rounded);
}

// Where one output column or row samples the input: the two neighbours and the weight of the
// second, mapping pixel centres onto pixel centres.
struct Sample {
    int first;
    int second;
    double weight;
};

std::vector<Sample> samples(int inLength, int outLength) {
    std::vector<Sample> result(static_cast<std::size_t>(outLength));
    const double scale = static_cast<double>(inLength) / outLength;
    for (int i = 0; i < outLength; ++i) {
        const double position =
            std::clamp((i + 0.5) * scale - 0.5, 0.0, static_cast<double>(inLength - 1));
        const int first = static_cast<int>(position);
        result[static_cast<std::size_t>(i)] = {first, std::min(first + 1, inLength - 1),
                                               position - first};
    }
    return result;
}

std::uint8_t blend(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, double fx,
                   double fy) {
    const double top = a + (b - a) * fx;
    const double bottom = c + (d - c) * fx;
    return static_cast<std::uint8_t>(
        std::clamp(RoundHalfEven(top + (bottom - top) * fy), 0.0, 255.0));
}

}  // namespace

void FlipVertical(const PixelGrid& in, PixelGrid& out) {
    out.reshape(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y)
        std::copy_n(in.row(y), in.width(), out.row(in.height() - 1 - y));
}

PixelGrid FlipVertical(const PixelGrid& in) {
    PixelGrid out;
    FlipVertical(in, out);
    return out;
}

namespace {

// Byte by byte: a loop over three-byte records does not vectorise.
void flipRowPortable(const std::uint8_t* src, std::uint8_t* dst, std::size_t width,
                     std::size_t from) {
    for (std::size_t x = from; x < width; ++x) {
        const std::size_t p = 3 * (width - 1 - x);
        dst[3 * x] = src[p];
        dst[3 * x + 1] = src[p + 1];
        dst[3 * x + 2] = src[p + 2];
    }
}

#if DIROV_HAVE_AVX2_PATHS
// Five pixels per shuffle. Each load starts one byte before its five source pixels and each
// store writes one byte past its five target pixels (overwritten by the next store), so both
// stay inside the row while six or more pixels remain.
DIROV_TARGET_AVX2 void flipRowAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t width) {
    const __m128i reverse = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, 0);
    std::size_t x = 0;
    for (; x + 6 <= width; x += 5) {
        const std::size_t p = 3 * (width - 5 - x);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + p - 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(v, reverse));
    }
    flipRowPortable(src, dst, width, x);
}

// Twenty-one pixels per byte permute: each load starts one byte before its 21 source pixels
// and each store writes one byte past its 21 target pixels (overwritten by the next store),
// so both stay inside the row while 22 or more pixels remain.
DIROV_TARGET_VBMI void flipRowVbmi(const std::uint8_t* src, std::uint8_t* dst, std::size_t width) {
    alignas(64) std::uint8_t order[64] = {};
    for (int k = 0; k < 21; ++k)
        for (int c = 0; c < 3; ++c)
            order[3 * k + c] = static_cast<std::uint8_t>(1 + 3 * (20 - k) + c);
    const __m512i reverse = _mm512_load_si512(order);
    std::size_t x = 0;
    for (; x + 22 <= width; x += 21) {
        const std::size_t p = 3 * (width - 21 - x);
        const __m512i v = _mm512_loadu_si512(src + p - 1);
        // Masked with the loaded bytes as the source: the unmasked form trips a false
        // "may be used uninitialized" in GCC 12's header.
        _mm512_storeu_si512(dst + 3 * x,
                            _mm512_mask_permutexvar_epi8(v, ~__mmask64{0}, reverse, v));
    }
    // The rest, five pixels at a time where they fit.
    const __m128i reverse5 = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, 0);
    for (; x + 6 <= width; x += 5) {
        const std::size_t p = 3 * (width - 5 - x);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + p - 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(v, reverse5));
    }
    flipRowPortable(src, dst, width, x);
}
#endif

}  // namespace

void FlipHorizontal(const PixelGrid& in, PixelGrid& out) {
    out.reshape(in.width(), in.height());
    const auto width = static_cast<std::size_t>(in.width());
    const bool avx2 = Avx2PathsEnabled();
    const bool vbmi = VbmiPathsEnabled();
    for (int y = 0; y < in.height(); ++y) {
        const std::uint8_t* src = reinterpret_cast<const std::uint8_t*>(in.row(y));
        std::uint8_t* dst = reinterpret_cast<std::uint8_t*>(out.row(y));
#if DIROV_HAVE_AVX2_PATHS
        if (vbmi) {
            flipRowVbmi(src, dst, width);
            continue;
        }
        if (avx2) {
            flipRowAvx2(src, dst, width);
            continue;
        }
#endif
        flipRowPortable(src, dst, width, 0);
    }
    (void)avx2;
    (void)vbmi;
}

PixelGrid FlipHorizontal(const PixelGrid& in) {
    PixelGrid out;
    FlipHorizontal(in, out);
    return out;
}

PixelGrid StretchImage(const PixelGrid& in, int width, int height) {
    PixelGrid out = PixelGrid::forOverwrite(width, height);
    if (out.empty()) return out;
    if (in.empty()) return PixelGrid(width, height);
    const std::vector<Sample> columns = samples(in.width(), width);
    const std::vector<Sample> rows = samples(in.height(), height);
    for (int y = 0; y < height; ++y) {
        const Sample& r = rows[static_cast<std::size_t>(y)];
        const BitmapPixel* upper = in.row(r.first);
        const BitmapPixel* lower = in.row(r.second);
        BitmapPixel* dst = out.row(y);
        for (int x = 0; x < width; ++x) {
            const Sample& c = columns[static_cast<std::size_t>(x)];
            const BitmapPixel& a = upper[c.first];
            const BitmapPixel& b = upper[c.second];
            const BitmapPixel& p = lower[c.first];
            const BitmapPixel& q = lower[c.second];
            dst[x] = {blend(a.Blue, b.Blue, p.Blue, q.Blue, c.weight, r.weight),
                      blend(a.Green, b.Green, p.Green, q.Green, c.weight, r.weight),
                      blend(a.Red, b.Red, p.Red, q.Red, c.weight, r.weight)};
        }
    }
    return out;
}

double ScaleFactor(std::string_view text, const core::NumberLocale& locale) {
    // The leading number as the program's other boxes read it.
    const double value = core::parseLenient(text, locale);
    if (!std::isfinite(value)) return 1.0;
    return value / 100.0;
}

int ScaledLength(int length, double factor) { return roundedLength(factor * length); }

float RotationAngle(int degrees) { return static_cast<float>(degrees * 3.14159265 / 180.0); }

ImageSize RotatedSize(int width, int height, float a) {
    const double c = std::cos(static_cast<double>(a));
    const double s = std::sin(static_cast<double>(a));
    return {roundedLength(std::fabs(width * c) + std::fabs(height * s)),
            roundedLength(std::fabs(width * s) + std::fabs(height * c))};
}

float ATan2(float y, float x) {
    if (std::fabs(x) >= 0.01f) {
        auto t = static_cast<float>(std::atan(static_cast<double>(y / x)));
        if (x < 0) t = t + Pi;
        return t;
    }
    return y < 0 ? -Pi / 2 : Pi / 2;
}

namespace {

#if DIROV_HAVE_AVX2_PATHS
// Eight pixels of a run at a time, with the same double arithmetic as the scalar loop (no fused
// multiply-add) and a gather of four bytes per pixel: the fourth belongs to the next source
// pixel, which exists because the source's last column and row are never sampled. Each store
// writes four bytes past its pixels, into pixels a later store or the scalar rest writes, so it
// stops ten pixels short of the run's end. Returns where the scalar rest starts.
DIROV_TARGET_AVX2 int sampleAvx2(const PixelGrid& source, double cxt, double ca, double sa,
                                 double xRow, double yRow, BitmapPixel* dst, int from, int to) {
    const auto* src = reinterpret_cast<const int*>(source.bytes());
    auto* out = reinterpret_cast<std::uint8_t*>(dst);
    const __m256d cxtV = _mm256_set1_pd(cxt), caV = _mm256_set1_pd(ca), saV = _mm256_set1_pd(sa);
    const __m256d xRowV = _mm256_set1_pd(xRow), yRowV = _mm256_set1_pd(yRow);
    const __m256i width = _mm256_set1_epi32(source.width());
    const __m256i three = _mm256_set1_epi32(3);
    // Drops every fourth byte in each 16-byte half: four pixels of three bytes.
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                          1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // Eight target rows down, the same column reads about 8 cos a source rows lower and
    // 8 sin a pixels to the left.
    const std::ptrdiff_t ahead =
        3 *
        (std::lround(8 * ca) * static_cast<std::ptrdiff_t>(source.width()) - std::lround(8 * sa));
    int x = from;
    for (; x + 10 <= to; x += 8) {
        const __m256d x0 = _mm256_setr_pd(x, x + 1, x + 2, x + 3);
        const __m256d x1 = _mm256_setr_pd(x + 4, x + 5, x + 6, x + 7);
        const __m256d d0 = _mm256_sub_pd(x0, cxtV), d1 = _mm256_sub_pd(x1, cxtV);
        const __m256i ix =
            _mm256_set_m128i(_mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(d1, caV), xRowV)),
                             _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(d0, caV), xRowV)));
        const __m256i iy =
            _mm256_set_m128i(_mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(d1, saV), yRowV)),
                             _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(d0, saV), yRowV)));
        const __m256i offset =
            _mm256_mullo_epi32(_mm256_add_epi32(_mm256_mullo_epi32(iy, width), ix), three);
        // The source rows a few target rows further down are not in a pattern the hardware
        // prefetcher follows.
        // Integer arithmetic: the address may lie outside the picture, which a prefetch
        // allows but a pointer may not.
        _mm_prefetch(reinterpret_cast<const char*>(
                         reinterpret_cast<std::uintptr_t>(src) +
                         static_cast<std::uintptr_t>(_mm256_cvtsi256_si32(offset) + ahead)),
                     _MM_HINT_T0);
        const __m256i pixels = _mm256_shuffle_epi8(_mm256_i32gather_epi32(src, offset, 1), pack);
        std::uint8_t* at = out + 3 * static_cast<std::size_t>(x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(pixels));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 12), _mm256_extracti128_si256(pixels, 1));
    }
    return x;
}
#endif

#if DIROV_HAVE_AVX2_PATHS
// Sixteen pixels of a run at a time, with the same double arithmetic as the scalar loop: the
// explicitly rounded forms keep the compiler from fusing the multiply and the add. The gather
// reads four bytes per pixel as in sampleAvx2; a byte permute packs them to 48. Returns where
// the rest starts.
// GCC 12 warns falsely about the undefined upper lanes these intrinsics start from.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// trunc(d c + row) for eight lanes, the product and the sum each rounded to nearest on its
// own, as the scalar loop rounds them.
DIROV_TARGET_VBMI inline __m256i truncatedStep(__m512d d, __m512d c, __m512d row) {
    constexpr int Nearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    return _mm512_cvtt_roundpd_epi32(
        _mm512_add_round_pd(_mm512_mul_round_pd(d, c, Nearest), row, Nearest), _MM_FROUND_NO_EXC);
}

DIROV_TARGET_VBMI int sampleVbmi(const PixelGrid& source, double cxt, double ca, double sa,
                                 double xRow, double yRow, BitmapPixel* dst, int from, int to) {
    const auto* src = reinterpret_cast<const int*>(source.bytes());
    auto* out = reinterpret_cast<std::uint8_t*>(dst);
    const __m512d caV = _mm512_set1_pd(ca), saV = _mm512_set1_pd(sa);
    const __m512d xRowV = _mm512_set1_pd(xRow), yRowV = _mm512_set1_pd(yRow);
    const __m512d sixteen = _mm512_set1_pd(16);
    const __m512i stride = _mm512_set1_epi32(source.width());
    alignas(64) std::uint8_t packBytes[64] = {};
    for (unsigned k = 0; k < 16; ++k) {
        for (unsigned c = 0; c < 3; ++c)
            packBytes[3 * k + c] = static_cast<std::uint8_t>(4 * k + c);
    }
    const __m512i pack = _mm512_load_si512(packBytes);
    const __mmask64 pixelBytes = (__mmask64{1} << 48) - 1;
    // x - cxt for lanes 0..7 and 8..15; whole or half numbers, so the steps of 16 stay exact.
    const double start = from - cxt;
    __m512d d0 = _mm512_setr_pd(start, start + 1, start + 2, start + 3, start + 4, start + 5,
                                start + 6, start + 7);
    __m512d d1 = _mm512_add_pd(d0, _mm512_set1_pd(8));
    const std::ptrdiff_t ahead =
        3 *
        (std::lround(8 * ca) * static_cast<std::ptrdiff_t>(source.width()) - std::lround(8 * sa));
    int x = from;
    for (; x + 16 <= to; x += 16) {
        const __m256i ix0 = truncatedStep(d0, caV, xRowV);
        const __m256i ix1 = truncatedStep(d1, caV, xRowV);
        const __m256i iy0 = truncatedStep(d0, saV, yRowV);
        const __m256i iy1 = truncatedStep(d1, saV, yRowV);
        const __m512i ix = _mm512_inserti64x4(_mm512_zextsi256_si512(ix0), ix1, 1);
        const __m512i iy = _mm512_inserti64x4(_mm512_zextsi256_si512(iy0), iy1, 1);
        const __m512i pixel = _mm512_add_epi32(_mm512_mullo_epi32(iy, stride), ix);
        const __m512i offset = _mm512_add_epi32(_mm512_add_epi32(pixel, pixel), pixel);
        // As in sampleAvx2, for the first and the ninth pixel.
        const auto base = reinterpret_cast<std::uintptr_t>(src);
        _mm_prefetch(reinterpret_cast<const char*>(
                         base + static_cast<std::uintptr_t>(_mm512_cvtsi512_si32(offset) + ahead)),
                     _MM_HINT_T0);
        _mm_prefetch(
            reinterpret_cast<const char*>(
                base + static_cast<std::uintptr_t>(
                           _mm512_cvtsi512_si32(_mm512_alignr_epi32(offset, offset, 8)) + ahead)),
            _MM_HINT_T0);
        const __m512i pixels =
            _mm512_permutexvar_epi8(pack, _mm512_i32gather_epi32(offset, src, 1));
        _mm512_mask_storeu_epi8(out + 3 * static_cast<std::size_t>(x), pixelBytes, pixels);
        d0 = _mm512_add_pd(d0, sixteen);
        d1 = _mm512_add_pd(d1, sixteen);
    }
    return x;
}
#pragma GCC diagnostic pop
#endif

// n bytes of white. The white margins are about half of a turned picture and are never read
// back, so their whole cache lines are written past the cache: no reading of each line
// before it is overwritten. The caller fences once after the last fill.
void fillWhite(std::uint8_t* at, std::size_t n) {
#if DIROV_HAVE_AVX2_PATHS
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    const std::size_t head = (64 - address % 64) % 64;
    if (n >= head + 64) {
        std::memset(at, 0xFF, head);
        const std::size_t lines = (n - head) / 64;
        const __m128i white = _mm_set1_epi8(-1);
        auto* line = reinterpret_cast<__m128i*>(at + head);
        for (std::size_t i = 0; i < 4 * lines; ++i) _mm_stream_si128(line + i, white);
        const std::size_t done = head + 64 * lines;
        std::memset(at + done, 0xFF, n - done);
        return;
    }
#endif
    std::memset(at, 0xFF, n);
}

// One target row of the turn: source position xs = dx cos a + xRow, ys = dx sin a + yRow for
// dx = x - cxt, sampled where 0 <= xs < xLimit and 0 <= ys < yLimit (so the cells of the
// source's last column and row are never used), white elsewhere.
class RowTurn {
  public:
    RowTurn(const PixelGrid& source, double cxt, double ca, double sa, double xRow, double yRow)
        : m_source(source),
          m_cxt(cxt),
          m_ca(ca),
          m_sa(sa),
          m_xRow(xRow),
          m_yRow(yRow),
          m_xLimit(source.width() - 1),
          m_yLimit(source.height() - 1) {}

    bool inside(int x) const {
        const double dx = x - m_cxt;
        const double xs = dx * m_ca + m_xRow;
        const double ys = dx * m_sa + m_yRow;
        return xs >= 0 && xs < m_xLimit && ys >= 0 && ys < m_yLimit;
    }

    // Rounding is monotone, so xs and ys are monotone in x and the sampled pixels of the row
    // form one run [first, last). It is estimated, then its ends are settled with the exact
    // test, so that sample() needs no test at all. false when the estimate found no run: the
    // row is then filled with the test on every pixel.
    bool findRun(int width, int& first, int& last) const {
        first = 0;
        last = width;
        estimateRun(width, first, last);
        while (first < last && !inside(first)) ++first;
        while (last > first && !inside(last - 1)) --last;
        if (first == last) return false;
        while (first > 0 && inside(first - 1)) --first;
        while (last < width && inside(last)) ++last;
        return true;
    }

    // Pixels [from, to) of a run found by findRun.
    void sample(BitmapPixel* dst, int from, int to, bool vector, bool vbmi) const {
        // Locals: the byte stores below may alias anything, which would reload every member.
        const BitmapPixel* src = m_source.data();
        const auto stride = static_cast<std::ptrdiff_t>(m_source.width());
        const double cxt = m_cxt, ca = m_ca, sa = m_sa, xRow = m_xRow, yRow = m_yRow;
#if DIROV_HAVE_AVX2_PATHS
        if (vbmi) from = sampleVbmi(m_source, cxt, ca, sa, xRow, yRow, dst, from, to);
        if (vector) from = sampleAvx2(m_source, cxt, ca, sa, xRow, yRow, dst, from, to);
#else
        (void)vector;
        (void)vbmi;
#endif
        for (int x = from; x < to; ++x) {
            const double dx = x - cxt;
            const auto ix = static_cast<std::ptrdiff_t>(dx * ca + xRow);
            const auto iy = static_cast<std::ptrdiff_t>(dx * sa + yRow);
            dst[x] = src[iy * stride + ix];
        }
    }

    void checkedFill(BitmapPixel* dst, int from, int to) const {
        for (int x = from; x < to; ++x) {
            const double dx = x - m_cxt;
            const double xs = dx * m_ca + m_xRow;
            const double ys = dx * m_sa + m_yRow;
            dst[x] = (xs >= 0 && xs < m_xLimit && ys >= 0 && ys < m_yLimit)
                         ? m_source(static_cast<int>(xs), static_cast<int>(ys))
                         : White;
        }
    }

  private:
    // Narrows [first, last) to where lower <= dx k + offset < upper, in real arithmetic.
    void narrow(double k, double offset, double lower, double upper, double& from,
                double& to) const {
        if (k == 0) {
            if (!(offset >= lower && offset < upper)) to = from;
            return;
        }
        double a = m_cxt + (lower - offset) / k;
        double b = m_cxt + (upper - offset) / k;
        if (k < 0) std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
    }

    void estimateRun(int width, int& first, int& last) const {
        double from = 0;
        double to = width;
        narrow(m_ca, m_xRow, 0, m_xLimit, from, to);
        narrow(m_sa, m_yRow, 0, m_yLimit, from, to);
        if (!(from < to)) {
            first = last = 0;
            return;
        }
        first = static_cast<int>(std::clamp(std::ceil(from), 0.0, static_cast<double>(width)));
        last = static_cast<int>(std::clamp(std::ceil(to), 0.0, static_cast<double>(width)));
    }

    const PixelGrid& m_source;
    double m_cxt, m_ca, m_sa, m_xRow, m_yRow, m_xLimit, m_yLimit;
};

}  // namespace

void RotateImage(const PixelGrid& source, PixelGrid& target, float a) {
    if (&source == &target) {
        PixelGrid turned = PixelGrid::forOverwrite(target.width(), target.height());
        RotateImage(source, turned, a);
        target = std::move(turned);
        return;
    }
    // The target pixel at (dx, dy) from its centre lies at distance r and angle t, and takes
    // the source pixel at r (cos(t + a), sin(t + a)) from the source centre. That is the
    // plain turn dx cos a - dy sin a, dx sin a + dy cos a, evaluated here in double without
    // a square root and an arctangent per pixel.
    const float cxs = static_cast<float>(source.width()) / 2;
    const float cys = static_cast<float>(source.height()) / 2;
    const float cxt = static_cast<float>(target.width()) / 2;
    const float cyt = static_cast<float>(target.height()) / 2;
    const double ca = std::cos(static_cast<double>(a));
    const double sa = std::sin(static_cast<double>(a));
    const auto rowTurn = [&](int y) {
        const double dy = y - static_cast<double>(cyt);
        return RowTurn(source, cxt, ca, sa, cxs - dy * sa, cys + dy * ca);
    };
    const int width = target.width();
    std::vector<int> first(static_cast<std::size_t>(target.height()));
    std::vector<int> last(first.size());
    for (int y = 0; y < target.height(); ++y) {
        const RowTurn row = rowTurn(y);
        BitmapPixel* dst = target.row(y);
        auto& f = first[static_cast<std::size_t>(y)];
        auto& l = last[static_cast<std::size_t>(y)];
        if (!row.findRun(width, f, l)) {
            row.checkedFill(dst, 0, width);
            f = l = 0;
            continue;
        }
        // White is all bytes 255: a byte fill, which a loop of three-byte records is not.
        auto* bytes = reinterpret_cast<std::uint8_t*>(dst);
        fillWhite(bytes, 3 * static_cast<std::size_t>(f));
        fillWhite(bytes + 3 * static_cast<std::size_t>(l), 3 * static_cast<std::size_t>(width - l));
    }
#if DIROV_HAVE_AVX2_PATHS
    // The streamed white reaches memory in no set order until fenced.
    _mm_sfence();
#endif
    // The gather's byte offsets are 32-bit.
    const bool vector = Avx2PathsEnabled() && source.pixelCount() < (std::size_t{1} << 29);
    const bool vbmi = vector && VbmiPathsEnabled();
    // Sampled in strips of target columns: a strip's source pixels stay in the cache from one
    // target row to the next, whatever the angle.
    constexpr int Strip = 512;
    for (int x0 = 0; x0 < width; x0 += Strip) {
        for (int y = 0; y < target.height(); ++y) {
            const int from = std::max(first[static_cast<std::size_t>(y)], x0);
            const int to = std::min(last[static_cast<std::size_t>(y)], x0 + Strip);
            if (from < to) rowTurn(y).sample(target.row(y), from, to, vector, vbmi);
        }
    }
}

PixelGrid RotateImage(const PixelGrid& source, float a) {
    const ImageSize size = RotatedSize(source.width(), source.height(), a);
    PixelGrid target = PixelGrid::forOverwrite(size.width, size.height);
    RotateImage(source, target, a);
    return target;
}

}  // namespace dirov::imaging
