#include "imaging/convolution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/error.h"

namespace dirov::imaging {

namespace {

constexpr float MaxWeight = 1000.0f;

// Term order of the running sum: column offset outer, row offset inner.
struct Term {
    int dx;
    int dy;
    std::size_t weight;  // index into the distinct weights
};

// Adding p * w to an integer sum and rounding half to even gives sum + step[p], plus one more
// when tie[p] is set and that result is odd. step and tie depend on p and w only, so the exact
// running sum becomes integer adds over tabulated rows.
struct WeightTable {
    std::array<std::int32_t, 256> step{};
    std::array<std::int32_t, 256> tie{};
    bool anyTie = false;
};

WeightTable tabulate(float weight) {
    WeightTable table;
    for (int p = 0; p < 256; ++p) {
        const double product = p * static_cast<double>(weight);  // exact in double
        const double whole = std::floor(product);
        const double fraction = product - whole;
        const auto i = static_cast<std::size_t>(p);
        table.step[i] = static_cast<std::int32_t>(whole) + (fraction > 0.5 ? 1 : 0);
        table.tie[i] = fraction == 0.5 ? 1 : 0;
        table.anyTie = table.anyTie || fraction == 0.5;
    }
    return table;
}

std::uint8_t clampToByte(std::int32_t sum) {
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(sum, 0, 255));
}

// Nine tabulated neighbours per output byte; the pointers are already offset to the term's
// neighbour, so the loop is plain integer adds that the compiler vectorises.
template <bool Ties>
void sumRow(const std::int32_t* const* steps, const std::int32_t* const* ties, std::size_t count, std::uint8_t* out) {
    const std::int32_t *s0 = steps[0], *s1 = steps[1], *s2 = steps[2], *s3 = steps[3], *s4 = steps[4],
                       *s5 = steps[5], *s6 = steps[6], *s7 = steps[7], *s8 = steps[8];
    if constexpr (!Ties) {
        (void)ties;
        for (std::size_t b = 0; b < count; ++b) {
            const std::int32_t sum = s0[b] + s1[b] + s2[b] + s3[b] + s4[b] + s5[b] + s6[b] + s7[b] + s8[b];
            out[b] = clampToByte(sum);
        }
    } else {
        for (std::size_t b = 0; b < count; ++b) {
            std::int32_t sum = 0;
            for (int k = 0; k < 9; ++k) {
                sum += steps[k][b];
                sum += ties[k][b] & sum;
            }
            out[b] = clampToByte(sum);
        }
    }
}

void checkKernel(const Kernel& kernel) {
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const float w = kernel(i, j);
            if (!std::isfinite(w) || std::fabs(w) > MaxWeight) {
                throw Error("filter weight " + std::to_string(w) + " at (" + std::to_string(i) + ", " +
                            std::to_string(j) + ") is outside -1000 to 1000");
            }
        }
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
            case LowPassOption::Uniform: k(i, j) = 1.0f / 9.0f; break;
            case LowPassOption::Peaked: k(i, j) = (centre ? 3.0f : edge ? 2.0f : 1.0f) / 15.0f; break;
            case LowPassOption::StronglyPeaked: k(i, j) = (centre ? 12.0f : 1.0f) / 20.0f; break;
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
            case HighPassOption::VeryWeak: k(i, j) = (centre ? 20.0f : -1.0f) / 12.0f; break;
            case HighPassOption::Weak: k(i, j) = centre ? 3.0f : -0.25f; break;
            case HighPassOption::Strong: k(i, j) = centre ? 5.0f : edge ? -1.0f : 0.0f; break;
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
    out = PixelGrid(width, height);  // black, so the frame is done
    if (width < 3 || height < 3) return;

    std::vector<float> weights;
    std::vector<WeightTable> tables;
    std::vector<Term> terms;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const float w = kernel(dy, dx);
            auto found = std::find(weights.begin(), weights.end(), w);
            if (found == weights.end()) {
                weights.push_back(w);
                tables.push_back(tabulate(w));
                found = weights.end() - 1;
            }
            terms.push_back({dx, dy, static_cast<std::size_t>(found - weights.begin())});
        }
    }
    const bool anyTie = std::any_of(tables.begin(), tables.end(), [](const WeightTable& t) { return t.anyTie; });

    // Three rows of tabulated values per distinct weight, reused as the window moves down.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t distinct = weights.size();
    std::vector<std::int32_t> stepRows(distinct * 3 * rowBytes);
    std::vector<std::int32_t> tieRows(anyTie ? distinct * 3 * rowBytes : 0);
    const auto slot = [&](std::size_t weight, int y) { return (weight * 3 + static_cast<std::size_t>(y % 3)) * rowBytes; };
    const auto tabulateRow = [&](int y) {
        const std::uint8_t* src = in.bytes() + rowBytes * static_cast<std::size_t>(y);
        for (std::size_t d = 0; d < distinct; ++d) {
            std::int32_t* step = stepRows.data() + slot(d, y);
            for (std::size_t b = 0; b < rowBytes; ++b) step[b] = tables[d].step[src[b]];
            if (anyTie) {
                std::int32_t* tie = tieRows.data() + slot(d, y);
                for (std::size_t b = 0; b < rowBytes; ++b) tie[b] = tables[d].tie[src[b]];
            }
        }
    };

    tabulateRow(0);
    tabulateRow(1);
    const std::size_t count = rowBytes - 6;
    const std::int32_t* steps[9];
    const std::int32_t* ties[9];
    for (int y = 1; y < height - 1; ++y) {
        tabulateRow(y + 1);
        for (std::size_t k = 0; k < 9; ++k) {
            const Term& t = terms[k];
            // Output byte 3 + b reads neighbour byte 3 + b + 3 dx.
            const std::size_t offset = slot(t.weight, y + t.dy) + static_cast<std::size_t>(3 + 3 * t.dx);
            steps[k] = stepRows.data() + offset;
            ties[k] = anyTie ? tieRows.data() + offset : nullptr;
        }
        std::uint8_t* dst = out.bytes() + rowBytes * static_cast<std::size_t>(y) + 3;
        if (anyTie) {
            sumRow<true>(steps, ties, count, dst);
        } else {
            sumRow<false>(steps, ties, count, dst);
        }
    }
}

PixelGrid ConvolveImage(const PixelGrid& in, const Kernel& kernel) {
    PixelGrid out;
    ConvolveImage(in, kernel, out);
    return out;
}

PixelGrid LOW_PASS(const PixelGrid& in, LowPassOption option) { return ConvolveImage(in, LowPassKernel(option)); }

PixelGrid HIGH_PASS(const PixelGrid& in, HighPassOption option) { return ConvolveImage(in, HighPassKernel(option)); }

}  // namespace dirov::imaging
