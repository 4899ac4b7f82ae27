#include "imaging/convolution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"

namespace dirov::imaging {

namespace {

// Keeps every tabulated term and running sum within 16 bits: 2 x 255 x 64 + 1 < 32767.
constexpr float MaxTotalWeight = 64.0f;

// Term order of the running sum: column offset outer, row offset inner.
struct Term {
    int dx;
    int dy;
    std::size_t weight;  // index into the distinct weights
};

// Adding p * w to an integer sum and rounding half to even gives sum + step, plus one more
// when p * w ends in exactly .5 (a tie) and sum + step is odd. step and tie depend on p and w
// only, so the exact running sum becomes integer adds over tabulated rows.
std::int16_t encode(int step, bool tie) {
    return static_cast<std::int16_t>(2 * step + (tie ? 1 : 0));
}

std::int16_t exactCode(int p, float weight) {
    const double product = p * static_cast<double>(weight);  // exact in double
    const double whole = std::floor(product);
    const double fraction = product - whole;
    return encode(static_cast<int>(whole) + (fraction > 0.5 ? 1 : 0), fraction == 0.5);
}

// The same code from a single-precision product: rounded to the nearest integer r by the
// 1.5 x 2^23 trick (which the compiler vectorises), a tie where the product is r +- 0.5.
// Right whenever the product is exact or never near a half; checked per weight below.
constexpr float RoundingMagic = 12582912.0f;

inline std::int16_t floatCode(std::uint8_t p, float weight) {
    const float v = static_cast<float>(p) * weight;
    const float r = (v + RoundingMagic) - RoundingMagic;
    const float d = v - r;
    const auto whole = static_cast<int>(r);
    return d == 0.5f    ? encode(whole, true)
           : d == -0.5f ? encode(whole - 1, true)
                        : encode(whole, false);
}

struct WeightTable {
    float weight = 0;
    bool useFloat = false;  // floatCode gives exactCode for every byte
    bool anyTie = false;
    std::array<std::int16_t, 256> code{};
};

WeightTable tabulate(float weight) {
    WeightTable table;
    table.weight = weight;
    table.useFloat = true;
    for (int p = 0; p < 256; ++p) {
        const std::int16_t code = exactCode(p, weight);
        table.code[static_cast<std::size_t>(p)] = code;
        table.anyTie = table.anyTie || (code & 1) != 0;
        table.useFloat = table.useFloat && floatCode(static_cast<std::uint8_t>(p), weight) == code;
    }
    return table;
}

// The two hot loops are built twice, for AVX2 and for plain x86-64, and the loader picks one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DIROV_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DIROV_VECTOR_CLONES
#endif

// Coded rows hold 2 step + tie when the kernel has ties anywhere, otherwise just step.
DIROV_VECTOR_CLONES void codeRow(const WeightTable& table, bool ties, const std::uint8_t* src,
                                 std::size_t count, std::int16_t* out) {
    const float w = table.weight;
    if (!table.useFloat) {
        for (std::size_t b = 0; b < count; ++b) {
            const std::int16_t code = table.code[src[b]];
            out[b] = ties ? code : static_cast<std::int16_t>(code >> 1);
        }
    } else if (ties) {
        for (std::size_t b = 0; b < count; ++b) out[b] = floatCode(src[b], w);
    } else {
        for (std::size_t b = 0; b < count; ++b) {
            const float v = static_cast<float>(src[b]) * w;
            out[b] = static_cast<std::int16_t>((v + RoundingMagic) - RoundingMagic);
        }
    }
}

inline std::uint8_t clampToByte(std::int16_t sum) {
    return static_cast<std::uint8_t>(sum < 0 ? 0 : sum > 255 ? 255 : sum);
}

inline std::int16_t add16(std::int16_t a, std::int16_t b) {
    return static_cast<std::int16_t>(a + b);
}

// Nine coded neighbours per output byte; the pointers are already offset to the term's
// neighbour, so the loops are plain 16-bit integer work that the compiler vectorises.
DIROV_VECTOR_CLONES void sumRow(const std::int16_t* const* rows, bool ties, std::size_t count,
                                std::uint8_t* out) {
    const std::int16_t *c0 = rows[0], *c1 = rows[1], *c2 = rows[2], *c3 = rows[3], *c4 = rows[4],
                       *c5 = rows[5], *c6 = rows[6], *c7 = rows[7], *c8 = rows[8];
    if (!ties) {
        for (std::size_t b = 0; b < count; ++b) {
            const std::int16_t sum = add16(add16(add16(add16(c0[b], c1[b]), add16(c2[b], c3[b])),
                                                 add16(add16(c4[b], c5[b]), add16(c6[b], c7[b]))),
                                           c8[b]);
            out[b] = clampToByte(sum);
        }
        return;
    }
    const auto add = [](std::int16_t sum, std::int16_t code) {
        const auto s = static_cast<std::int16_t>(sum + (code >> 1));
        return static_cast<std::int16_t>(s + (code & s & 1));
    };
    for (std::size_t b = 0; b < count; ++b) {
        std::int16_t sum = 0;
        sum = add(sum, c0[b]);
        sum = add(sum, c1[b]);
        sum = add(sum, c2[b]);
        sum = add(sum, c3[b]);
        sum = add(sum, c4[b]);
        sum = add(sum, c5[b]);
        sum = add(sum, c6[b]);
        sum = add(sum, c7[b]);
        sum = add(sum, c8[b]);
        out[b] = clampToByte(sum);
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

    std::vector<WeightTable> tables;
    std::vector<Term> terms;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const float w = kernel(dy, dx);
            auto found = std::find_if(tables.begin(), tables.end(),
                                      [w](const WeightTable& t) { return t.weight == w; });
            if (found == tables.end()) {
                tables.push_back(tabulate(w));
                found = tables.end() - 1;
            }
            terms.push_back({dx, dy, static_cast<std::size_t>(found - tables.begin())});
        }
    }
    const bool ties =
        std::any_of(tables.begin(), tables.end(), [](const WeightTable& t) { return t.anyTie; });

    // Three coded rows per distinct weight, reused as the window moves down; rows of a zero
    // weight stay 0.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::int16_t> codes(tables.size() * 3 * rowBytes, 0);
    const auto slot = [&](std::size_t weight, int y) {
        return (weight * 3 + static_cast<std::size_t>(y % 3)) * rowBytes;
    };
    const auto codeInputRow = [&](int y) {
        const std::uint8_t* src = in.bytes() + rowBytes * static_cast<std::size_t>(y);
        for (std::size_t d = 0; d < tables.size(); ++d) {
            if (tables[d].weight != 0)
                codeRow(tables[d], ties, src, rowBytes, codes.data() + slot(d, y));
        }
    };

    codeInputRow(0);
    codeInputRow(1);
    const std::size_t count = rowBytes - 6;
    const std::int16_t* rows[9];
    for (int y = 1; y < height - 1; ++y) {
        codeInputRow(y + 1);
        for (std::size_t k = 0; k < 9; ++k) {
            const Term& t = terms[k];
            // Output byte 3 + b reads neighbour byte 3 + b + 3 dx.
            rows[k] =
                codes.data() + slot(t.weight, y + t.dy) + static_cast<std::size_t>(3 + 3 * t.dx);
        }
        sumRow(rows, ties, count, out.bytes() + rowBytes * static_cast<std::size_t>(y) + 3);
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
