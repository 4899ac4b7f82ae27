#include "imaging/transforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/cpu_paths.h"

#if DIROV_HAVE_AVX2_PATHS
#include <immintrin.h>
#endif

namespace dirov::imaging {

namespace {

// Each transform is a function of one channel (or of the channel sum), so it is tabulated once
// per call with the exact formula and then applied by lookup: exact and fast on large pictures.
using ChannelTable = std::array<std::uint8_t, 256>;
// Indexed by R + G + B (0..765).
using SumTable = std::array<std::uint8_t, 766>;

std::uint8_t clampToByte(double value) {
    const double rounded = RoundHalfEven(value);
    if (rounded <= 0) return 0;
    if (rounded >= 255) return 255;
    return static_cast<std::uint8_t>(rounded);
}

template <typename Formula>
ChannelTable tabulate(Formula formula) {
    ChannelTable table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = clampToByte(formula(static_cast<double>(c)));
    return table;
}

// c + (255 - c) k towards white for k > 0, c + c k towards black otherwise.
ChannelTable brightnessTable(float factor) {
    const double k = factor;
    if (factor > 0) return tabulate([k](double c) { return c + (255 - c) * k; });
    return tabulate([k](double c) { return c + c * k; });
}

// The branches the other way round, as the green and blue balance sliders use them.
ChannelTable reversedBrightnessTable(float factor) {
    const double k = factor;
    if (factor < 0) return tabulate([k](double c) { return c + (255 - c) * k; });
    return tabulate([k](double c) { return c + c * k; });
}

// The rounded grey mean of a pixel from its channel sum; (R + G + B) / 3 is never a half.
SumTable greyTable() {
    SumTable table{};
    for (int sum = 0; sum <= 765; ++sum)
        table[static_cast<std::size_t>(sum)] = clampToByte(sum / 3.0);
    return table;
}

int channelSum(const BitmapPixel& p) { return p.Red + p.Green + p.Blue; }

#if DIROV_HAVE_AVX2_PATHS
// The 256-entry table in four registers; a byte's top bit picks the half, its low seven bits
// the entry within the half.
struct VbmiTable {
    __m512i t0, t1, t2, t3;
};

DIROV_TARGET_VBMI inline VbmiTable loadTable(const ChannelTable& table) {
    return {_mm512_loadu_si512(table.data()), _mm512_loadu_si512(table.data() + 64),
            _mm512_loadu_si512(table.data() + 128), _mm512_loadu_si512(table.data() + 192)};
}

DIROV_TARGET_VBMI inline __m512i lookUp(const VbmiTable& t, __m512i bytes) {
    const __m512i low = _mm512_permutex2var_epi8(t.t0, bytes, t.t1);
    const __m512i high = _mm512_permutex2var_epi8(t.t2, bytes, t.t3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), low, high);
}

// How far ahead the streamed loops ask for their source: the hardware's own prefetching kept
// them waiting on their loads while the stores bypassed the cache.
constexpr std::uintptr_t PrefetchBytes = 4096;

// Bytes [0, count) through the tables of their channels, byte i being channel i % 3;
// returns how many bytes it did (whole 64-byte blocks). With stream, the blocks start where
// dst meets a 64-byte line (the bytes before it are looked up one by one) and go past the
// cache, which spares reading each line of a large output before overwriting it.
DIROV_TARGET_VBMI std::size_t mapBytesVbmi(const std::uint8_t* src, std::uint8_t* dst,
                                           std::size_t count, const ChannelTable& blue,
                                           const ChannelTable& green, const ChannelTable& red,
                                           bool stream) {
    const VbmiTable b = loadTable(blue), g = loadTable(green), r = loadTable(red);
    const bool oneTable = &blue == &green && &green == &red;
    // Which bytes of a block are green and red, for the block's start modulo 3.
    __mmask64 greenMask[3] = {}, redMask[3] = {};
    for (unsigned phase = 0; phase < 3; ++phase) {
        for (unsigned j = 0; j < 64; ++j) {
            const unsigned channel = (phase + j) % 3;
            if (channel == 1) greenMask[phase] |= __mmask64{1} << j;
            if (channel == 2) redMask[phase] |= __mmask64{1} << j;
        }
    }
    std::size_t i = 0;
    if (stream) {
        const ChannelTable* tables[3] = {&blue, &green, &red};
        for (; i < count && reinterpret_cast<std::uintptr_t>(dst + i) % 64 != 0; ++i)
            dst[i] = (*tables[i % 3])[src[i]];
    }
    unsigned phase = static_cast<unsigned>(i % 3);
    for (; i + 64 <= count; i += 64) {
        const __m512i bytes = _mm512_loadu_si512(src + i);
        __m512i mapped = lookUp(b, bytes);
        if (!oneTable) {
            mapped = _mm512_mask_blend_epi8(greenMask[phase], mapped, lookUp(g, bytes));
            mapped = _mm512_mask_blend_epi8(redMask[phase], mapped, lookUp(r, bytes));
            phase = (phase + 1) % 3;  // 64 bytes are 21 pixels and one byte
        }
        if (stream) {
            // Integer arithmetic: the address may lie past the picture, which a prefetch
            // allows but a pointer may not.
            _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(src + i) +
                                                       PrefetchBytes),
                         _MM_HINT_T0);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + i), mapped);
        } else {
            _mm512_storeu_si512(dst + i, mapped);
        }
    }
    if (stream) _mm_sfence();
    return i;
}

// The pixels [first, last) a vector loop did.
struct PixelRange {
    std::size_t first = 0, last = 0;
};

// The constants of greyBlock.
struct GreySetup {
    VbmiTable table;
    __m512i pickBlue, pickGreen, pickRed, spreadGrey;
};

DIROV_TARGET_VBMI inline GreySetup greySetup(const ChannelTable& fromGrey) {
    alignas(64) std::uint8_t pick[3][64] = {};
    alignas(64) std::uint8_t spread[64] = {};
    for (unsigned k = 0; k < 16; ++k) {
        for (unsigned c = 0; c < 3; ++c) {
            pick[c][2 * k] = static_cast<std::uint8_t>(3 * k + c);  // into 16-bit lane k
            spread[3 * k + c] = static_cast<std::uint8_t>(2 * k);   // lane k's low byte
        }
    }
    return {loadTable(fromGrey), _mm512_load_si512(pick[0]), _mm512_load_si512(pick[1]),
            _mm512_load_si512(pick[2]), _mm512_load_si512(spread)};
}

// 16 pixels from src (which reads 64 bytes) through fromGrey of their rounded grey mean,
// floor((2 sum + 3) / 6) = (2 sum + 3) x 10923 >> 16 (exact for sums up to 765), in the low 48
// bytes of the result.
DIROV_TARGET_VBMI inline __m512i greyBlock(const GreySetup& s, const std::uint8_t* src) {
    const __mmask64 lowBytes = 0x55555555;  // the low bytes of lanes 0..15
    const __mmask64 block = (__mmask64{1} << 48) - 1;
    // Masked with an explicit zero rather than maskz: GCC 12's maskz header warns falsely.
    const __m512i zero = _mm512_setzero_si512();
    const __m512i v = _mm512_loadu_si512(src);
    const __m512i sum = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_mask_permutexvar_epi8(zero, lowBytes, s.pickBlue, v),
                         _mm512_mask_permutexvar_epi8(zero, lowBytes, s.pickGreen, v)),
        _mm512_mask_permutexvar_epi8(zero, lowBytes, s.pickRed, v));
    const __m512i twice = _mm512_add_epi16(_mm512_add_epi16(sum, sum), _mm512_set1_epi16(3));
    const __m512i grey = _mm512_mulhi_epu16(twice, _mm512_set1_epi16(10923));
    const __m512i mapped = lookUp(s.table, grey);
    return _mm512_mask_permutexvar_epi8(zero, block, s.spreadGrey, mapped);
}

// Pixels through fromGrey of their rounded grey mean, written to all three channels. Does the
// pixels [first, last) it returns and leaves the rest to the caller. With stream, whole 64-byte
// lines go past the cache (64 pixels, 192 bytes, at a time from the first pixel that starts a
// line), which spares reading each line of a large output before overwriting it.
DIROV_TARGET_VBMI PixelRange greyVbmi(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                                      const ChannelTable& fromGrey, bool stream) {
    const GreySetup setup = greySetup(fromGrey);
    if (!stream) {
        std::size_t p = 0;
        // A block reads 64 bytes from its first pixel, so 22 pixels must remain.
        for (; p + 22 <= count; p += 16) {
            _mm512_mask_storeu_epi8(dst + 3 * p, (__mmask64{1} << 48) - 1,
                                    greyBlock(setup, src + 3 * p));
        }
        return {0, p};
    }
    // Line l of the 192 bytes is bytes 16 l .. 47 of block l, then bytes 0 .. 16 l + 15 of
    // block l + 1.
    alignas(64) std::uint8_t join[3][64] = {};
    for (unsigned l = 0; l < 3; ++l) {
        for (unsigned i = 0; i < 64; ++i) {
            const unsigned b = 16 * l + i;
            join[l][i] = static_cast<std::uint8_t>(b < 48 ? b : 64 + b - 48);
        }
    }
    const __m512i join0 = _mm512_load_si512(join[0]);
    const __m512i join1 = _mm512_load_si512(join[1]);
    const __m512i join2 = _mm512_load_si512(join[2]);
    std::size_t first = 0;
    while (first < 64 && reinterpret_cast<std::uintptr_t>(dst + 3 * first) % 64 != 0) ++first;
    std::size_t p = first;
    // The last block reads 64 bytes from pixel p + 48, so 70 pixels must remain.
    for (; p + 70 <= count; p += 64) {
        const std::uint8_t* at = src + 3 * p;
        // Integer arithmetic: the address may lie past the picture, which a prefetch allows
        // but a pointer may not.
        const auto ahead = reinterpret_cast<std::uintptr_t>(at) + PrefetchBytes;
        _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(ahead + 64), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(ahead + 128), _MM_HINT_T0);
        const __m512i b0 = greyBlock(setup, at);
        const __m512i b1 = greyBlock(setup, at + 48);
        const __m512i b2 = greyBlock(setup, at + 96);
        const __m512i b3 = greyBlock(setup, at + 144);
        auto* line = reinterpret_cast<__m512i*>(dst + 3 * p);
        _mm512_stream_si512(line, _mm512_permutex2var_epi8(b0, join0, b1));
        _mm512_stream_si512(line + 1, _mm512_permutex2var_epi8(b1, join1, b2));
        _mm512_stream_si512(line + 2, _mm512_permutex2var_epi8(b2, join2, b3));
    }
    _mm_sfence();
    if (p == first) return {0, 0};
    return {first, p};
}

// c + ((c - grey) k + 2^14 >> 15) in 16-bit lanes, not yet clamped (-255..510).
DIROV_TARGET_VBMI inline __m512i saturate(__m512i c, __m512i grey, __m512i k) {
    return _mm512_add_epi16(c, _mm512_mulhrs_epi16(_mm512_sub_epi16(c, grey), k));
}

// The constants of saturateBlock.
struct SaturationSetup {
    __m512i pickBlue, pickGreen, pickRed, mergeLow, mergeHigh, k;
};

DIROV_TARGET_VBMI inline SaturationSetup saturationSetup(std::int16_t factor) {
    // The 96 bytes sit in two registers, bytes 0..63 and 32..95: permute index b for b < 64,
    // 64 + (b - 32) above.
    const auto source = [](unsigned b) { return static_cast<std::uint8_t>(b < 64 ? b : b + 32); };
    alignas(64) std::uint8_t pick[3][64] = {};
    alignas(64) std::uint8_t merge[128] = {};  // output bytes 0..63, then 64..95
    for (unsigned k = 0; k < 32; ++k) {
        for (unsigned c = 0; c < 3; ++c) pick[c][2 * k] = source(3 * k + c);
        // Each 16-byte lane of a pack holds eight blue then eight green words (first pack)
        // or eight red twice (second pack) of pixels 8 L .. 8 L + 7.
        const unsigned lane = 16 * (k / 8), i = k % 8;
        merge[3 * k] = static_cast<std::uint8_t>(lane + i);
        merge[3 * k + 1] = static_cast<std::uint8_t>(lane + 8 + i);
        merge[3 * k + 2] = static_cast<std::uint8_t>(64 + lane + i);
    }
    return {_mm512_load_si512(pick[0]), _mm512_load_si512(pick[1]),    _mm512_load_si512(pick[2]),
            _mm512_load_si512(merge),   _mm512_load_si512(merge + 64), _mm512_set1_epi16(factor)};
}

// 32 pixels (96 bytes) from src, which fill all 32 lanes of a channel's register: output bytes
// 0..63 in low, 64..95 in the lower half of high. The saturating packs clamp to 0..255, and
// two permutes put the packed bytes back in pixel order.
DIROV_TARGET_VBMI inline void saturateBlock(const SaturationSetup& s, const std::uint8_t* src,
                                            __m512i& low, __m512i& high) {
    const __m512i lowByte = _mm512_set1_epi16(0xFF);
    const __m512i v0 = _mm512_loadu_si512(src);
    const __m512i v1 = _mm512_loadu_si512(src + 32);
    // The high byte of each lane is whatever the index picks; the mask clears it.
    const __m512i blue = _mm512_and_si512(_mm512_permutex2var_epi8(v0, s.pickBlue, v1), lowByte);
    const __m512i green = _mm512_and_si512(_mm512_permutex2var_epi8(v0, s.pickGreen, v1), lowByte);
    const __m512i red = _mm512_and_si512(_mm512_permutex2var_epi8(v0, s.pickRed, v1), lowByte);
    const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(blue, green), red);
    const __m512i grey =
        _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_add_epi16(sum, sum), _mm512_set1_epi16(3)),
                           _mm512_set1_epi16(10923));
    const __m512i blueGreen =
        _mm512_packus_epi16(saturate(blue, grey, s.k), saturate(green, grey, s.k));
    const __m512i redMoved = saturate(red, grey, s.k);
    const __m512i reds = _mm512_packus_epi16(redMoved, redMoved);
    low = _mm512_permutex2var_epi8(blueGreen, s.mergeLow, reds);
    high = _mm512_permutex2var_epi8(blueGreen, s.mergeHigh, reds);
}

// Saturation as c + ((c - g) K + 2^14 >> 15), clamped, g the rounded grey mean; the caller has
// checked that this gives the exact table for every channel and grey. Does the pixels
// [first, last) it returns and leaves the rest to the caller. With stream, whole 64-byte
// lines go past the cache (192 bytes, 64 pixels, at a time from the first pixel that starts
// a line), which spares reading each line of a large output before overwriting it.
DIROV_TARGET_VBMI PixelRange saturateVbmi(const std::uint8_t* src, std::uint8_t* dst,
                                          std::size_t count, std::int16_t factor, bool stream) {
    const SaturationSetup setup = saturationSetup(factor);
    __m512i low, high;
    if (!stream) {
        std::size_t p = 0;
        for (; p + 32 <= count; p += 32) {
            saturateBlock(setup, src + 3 * p, low, high);
            _mm512_storeu_si512(dst + 3 * p, low);
            // A masked store: GCC 12's 256-bit casts of a 512-bit register warn falsely.
            _mm512_mask_storeu_epi8(dst + 3 * p + 64, 0xFFFFFFFF, high);
        }
        return {0, p};
    }
    std::size_t first = 0;
    while (first < 64 && reinterpret_cast<std::uintptr_t>(dst + 3 * first) % 64 != 0) ++first;
    std::size_t p = first;
    for (; p + 64 <= count; p += 64) {
        __m512i nextLow, nextHigh;
        // Integer arithmetic: the address may lie past the picture, which a prefetch allows
        // but a pointer may not.
        const auto ahead = reinterpret_cast<std::uintptr_t>(src + 3 * p) + PrefetchBytes;
        _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(ahead + 64), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(ahead + 128), _MM_HINT_T0);
        saturateBlock(setup, src + 3 * p, low, high);
        saturateBlock(setup, src + 3 * p + 96, nextLow, nextHigh);
        auto* line = reinterpret_cast<__m512i*>(dst + 3 * p);
        _mm512_stream_si512(line, low);
        // Line 1: high's lanes 0, 1, nextLow's 0, 1; line 2: nextLow's 2, 3, nextHigh's 0, 1.
        _mm512_stream_si512(line + 1, _mm512_mask_shuffle_i64x2(high, 0xFF, high, nextLow, 0x44));
        _mm512_stream_si512(line + 2,
                            _mm512_mask_shuffle_i64x2(nextLow, 0xFF, nextLow, nextHigh, 0x4E));
    }
    _mm_sfence();
    if (p == first) return {0, 0};
    return {first, p};
}
#endif

#if DIROV_HAVE_AVX2_PATHS
// 255 - c for the bytes before dst's first 64-byte line and then for whole lines, which go
// past the cache: a large output is not read before it is overwritten. Returns how many
// bytes it did.
DIROV_TARGET_AVX512BW std::size_t invertStreamed(const std::uint8_t* src, std::uint8_t* dst,
                                                 std::size_t count) {
    std::size_t i = 0;
    for (; i < count && reinterpret_cast<std::uintptr_t>(dst + i) % 64 != 0; ++i)
        dst[i] = static_cast<std::uint8_t>(255 - src[i]);
    const __m512i ones = _mm512_set1_epi8(-1);
    for (; i + 64 <= count; i += 64) {
        // Integer arithmetic: the address may lie past the picture, which a prefetch allows
        // but a pointer may not.
        _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(src + i) +
                                                   PrefetchBytes),
                     _MM_HINT_T0);
        _mm512_stream_si512(reinterpret_cast<__m512i*>(dst + i),
                            _mm512_xor_si512(_mm512_loadu_si512(src + i), ones));
    }
    _mm_sfence();
    return i;
}
#endif

// Looks up two bytes at a time in a 65536-entry table built from the one-byte table: half the
// lookups, and the table (128 KiB) still sits in the second-level cache.
void applyToBytes(const PixelGrid& in, const ChannelTable& table, PixelGrid& out) {
    if (&out != &in) out.reshape(in.width(), in.height());
    const std::uint8_t* src = in.bytes();
    std::uint8_t* dst = out.bytes();
    const std::size_t count = in.pixelCount() * 3;
    std::size_t i = 0;
#if DIROV_HAVE_AVX2_PATHS
    if (VbmiPathsEnabled()) {
        i = mapBytesVbmi(src, dst, count, table, table, table, count >= StreamingBytes());
        for (; i < count; ++i) dst[i] = table[src[i]];
        return;
    }
#endif
    std::vector<std::uint16_t> pairs(65536);
    for (std::size_t high = 0; high < 256; ++high) {
        for (std::size_t low = 0; low < 256; ++low) {
            // Byte order in memory does not matter: each byte maps through the same table.
            pairs[high << 8 | low] = static_cast<std::uint16_t>(table[high] << 8 | table[low]);
        }
    }
    for (; i + 2 <= count; i += 2) {
        std::uint16_t word;
        std::memcpy(&word, src + i, 2);
        const std::uint16_t mapped = pairs[word];
        std::memcpy(dst + i, &mapped, 2);
    }
    if (i < count) dst[i] = table[src[i]];
}

void applyPerChannel(const PixelGrid& in, const ChannelTable& red, const ChannelTable& green,
                     const ChannelTable& blue, PixelGrid& out) {
    if (&out != &in) out.reshape(in.width(), in.height());
    const BitmapPixel* src = in.data();
    BitmapPixel* dst = out.data();
    const std::size_t count = in.pixelCount();
    std::size_t first = 0;
#if DIROV_HAVE_AVX2_PATHS
    if (VbmiPathsEnabled()) {
        std::size_t done = mapBytesVbmi(in.bytes(), out.bytes(), count * 3, blue, green, red,
                                        count * 3 >= StreamingBytes());
        // The blocks may end inside a pixel: its remaining bytes one by one, since in place
        // its first bytes are already mapped and must not be mapped again.
        const ChannelTable* tables[3] = {&blue, &green, &red};
        for (; done % 3 != 0; ++done) out.bytes()[done] = (*tables[done % 3])[in.bytes()[done]];
        first = done / 3;
    }
#endif
    for (std::size_t i = first; i < count; ++i) {
        const BitmapPixel p = src[i];
        dst[i] = {blue[p.Blue], green[p.Green], red[p.Red]};
    }
}

// Each pixel's three channels become fromGrey of its rounded grey mean.
void applyToGrey(const PixelGrid& in, const ChannelTable& fromGrey, PixelGrid& out) {
    if (&out != &in) out.reshape(in.width(), in.height());
    const SumTable grey = greyTable();
    SumTable table{};
    for (std::size_t sum = 0; sum < table.size(); ++sum) table[sum] = fromGrey[grey[sum]];
    const BitmapPixel* src = in.data();
    BitmapPixel* dst = out.data();
    const std::size_t count = in.pixelCount();
    PixelRange done;
#if DIROV_HAVE_AVX2_PATHS
    if (VbmiPathsEnabled())
        done = greyVbmi(in.bytes(), out.bytes(), count, fromGrey, count * 3 >= StreamingBytes());
#endif
    const auto byTable = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const std::uint8_t v = table[static_cast<std::size_t>(channelSum(src[i]))];
            dst[i] = {v, v, v};
        }
    };
    byTable(0, done.first);
    byTable(done.last, count);
}

template <typename Transform>
PixelGrid intoNewGrid(const PixelGrid& in, Transform transform) {
    PixelGrid out = PixelGrid::forOverwrite(in.width(), in.height());
    transform(out);
    return out;
}

}  // namespace

double RoundHalfEven(double value) {
    // nearbyint rounds in the current mode, which the program never changes from
    // round-to-nearest-even.
    return std::nearbyint(value);
}

float SliderFactor(int position) { return static_cast<float>(position) / 100.0f; }

void AdjustBrightness(const PixelGrid& in, int position, PixelGrid& out) {
    applyToBytes(in, brightnessTable(SliderFactor(position)), out);
}

PixelGrid AdjustBrightness(const PixelGrid& in, int position) {
    return intoNewGrid(in, [&](PixelGrid& out) { AdjustBrightness(in, position, out); });
}

void AdjustContrast(const PixelGrid& in, int position, PixelGrid& out) {
    const double k = SliderFactor(position);
    applyToBytes(in, tabulate([k](double c) { return (c - 128) * k + 128; }), out);
}

PixelGrid AdjustContrast(const PixelGrid& in, int position) {
    return intoNewGrid(in, [&](PixelGrid& out) { AdjustContrast(in, position, out); });
}

void ThresholdImage(const PixelGrid& in, float threshold, PixelGrid& out) {
    ChannelTable table{};
    for (std::size_t g = 0; g < table.size(); ++g)
        table[g] = static_cast<double>(g) < static_cast<double>(threshold) ? 0 : 255;
    applyToGrey(in, table, out);
}

PixelGrid ThresholdImage(const PixelGrid& in, float threshold) {
    return intoNewGrid(in, [&](PixelGrid& out) { ThresholdImage(in, threshold, out); });
}

void BalanceColour(const PixelGrid& in, int redPosition, int greenPosition, int bluePosition,
                   PixelGrid& out) {
    applyPerChannel(in, brightnessTable(SliderFactor(redPosition)),
                    reversedBrightnessTable(SliderFactor(greenPosition)),
                    reversedBrightnessTable(SliderFactor(bluePosition)), out);
}

PixelGrid BalanceColour(const PixelGrid& in, int redPosition, int greenPosition, int bluePosition) {
    return intoNewGrid(in, [&](PixelGrid& out) {
        BalanceColour(in, redPosition, greenPosition, bluePosition, out);
    });
}

void AdjustSaturation(const PixelGrid& in, int position, PixelGrid& out) {
    const double k = SliderFactor(position);
    const SumTable grey = greyTable();
    // The result depends on the channel and the grey mean only: one 256 x 256 table.
    std::vector<std::uint8_t> table(256 * 256);
    for (int g = 0; g < 256; ++g) {
        for (int c = 0; c < 256; ++c) {
            table[static_cast<std::size_t>(g * 256 + c)] = clampToByte(c + k * (c - g));
        }
    }
    if (&out != &in) out.reshape(in.width(), in.height());
    const BitmapPixel* src = in.data();
    BitmapPixel* dst = out.data();
    const std::size_t count = in.pixelCount();
    std::size_t i = 0;
    std::size_t tail = 0;  // pixels [0, tail) too, where the vector loop began later
#if DIROV_HAVE_AVX2_PATHS
    if (VbmiPathsEnabled()) {
        // A 16-bit fixed-point factor, used only where it reproduces the whole table (it
        // cannot where k (c - g) falls on exact halves, as for k = 0.5).
        const auto factor =
            static_cast<std::int16_t>(std::clamp(std::lround(k * 32768), -32768L, 32767L));
        bool exact = true;
        for (int g = 0; g < 256 && exact; ++g) {
            for (int c = 0; c < 256 && exact; ++c) {
                const int moved = c + (((c - g) * factor + 16384) >> 15);
                exact = std::clamp(moved, 0, 255) == table[static_cast<std::size_t>(g * 256 + c)];
            }
        }
        if (exact) {
            const PixelRange done =
                saturateVbmi(in.bytes(), out.bytes(), count, factor, count * 3 >= StreamingBytes());
            tail = done.first;
            i = done.last;
        }
    }
#endif
    // A local pointer: byte stores may alias the vector's own, which would reload it per pixel.
    const std::uint8_t* byGrey = table.data();
    const auto byTable = [&](std::size_t from, std::size_t to) {
        for (std::size_t n = from; n < to; ++n) {
            const BitmapPixel p = src[n];
            const std::uint8_t* row =
                byGrey + 256 * std::size_t{grey[static_cast<std::size_t>(channelSum(p))]};
            dst[n] = {row[p.Blue], row[p.Green], row[p.Red]};
        }
    };
    byTable(0, tail);
    byTable(i, count);
}

PixelGrid AdjustSaturation(const PixelGrid& in, int position) {
    return intoNewGrid(in, [&](PixelGrid& out) { AdjustSaturation(in, position, out); });
}

void ConvertToGreyScale(const PixelGrid& in, PixelGrid& out) {
    ChannelTable same{};
    for (std::size_t g = 0; g < same.size(); ++g) same[g] = static_cast<std::uint8_t>(g);
    applyToGrey(in, same, out);
}

PixelGrid ConvertToGreyScale(const PixelGrid& in) {
    return intoNewGrid(in, [&](PixelGrid& out) { ConvertToGreyScale(in, out); });
}

void InvertColours(const PixelGrid& in, PixelGrid& out) {
    if (&out != &in) out.reshape(in.width(), in.height());
    const std::uint8_t* src = in.bytes();
    std::uint8_t* dst = out.bytes();
    const std::size_t count = in.pixelCount() * 3;
    std::size_t i = 0;
#if DIROV_HAVE_AVX2_PATHS
    if (count >= StreamingBytes() && Avx512BwPathsEnabled()) i = invertStreamed(src, dst, count);
#endif
    for (; i < count; ++i) dst[i] = static_cast<std::uint8_t>(255 - src[i]);
}

PixelGrid InvertColours(const PixelGrid& in) {
    return intoNewGrid(in, [&](PixelGrid& out) { InvertColours(in, out); });
}

}  // namespace dirov::imaging
