#pragma once
// 3 x 3 filters. The result keeps a one-pixel black frame; inside it each channel is the exact
// sum of the nine weighted neighbours, rounded once (halves to even) and clamped to 0..255. A
// filter whose weights add up to 1 therefore keeps a flat area flat at every value.
//
// Single-precision weights stand for the simplest fractions they were made from: the sum is
// taken in integers over the smallest common denominator up to 4096 for which every weight is
// the float nearest its fraction (1/9, x/15, x/20, x/12, x/4, whole numbers for the six
// filters); weights that are no such fraction are taken at their exact binary value.
#include <array>
#include <cstddef>

#include "imaging/pixel_grid.h"

namespace dirov::imaging {

// Single-precision weights K(i, j), i and j from -1 to 1, K(0, 0) the centre. The pixel at
// column offset dx and row offset dy is weighted by K(dy, dx).
class Kernel {
  public:
    float& operator()(int i, int j) { return m_weights[index(i, j)]; }
    float operator()(int i, int j) const { return m_weights[index(i, j)]; }

  private:
    static std::size_t index(int i, int j) {
        return static_cast<std::size_t>((i + 1) * 3 + (j + 1));
    }
    std::array<float, 9> m_weights{};
};

enum class LowPassOption {
    Uniform,
    Peaked,
    StronglyPeaked
};  // "3x3 Uniform", "3x3 Peaked", "3x3 Strongly Peaked"
enum class HighPassOption {
    VeryWeak,
    Weak,
    Strong
};  // "3x3  Very Weak", "3x3  Weak", "3x3  Strong"

Kernel LowPassKernel(LowPassOption option);
Kernel HighPassKernel(HighPassOption option);

// Weights must be finite, each 0 or at least 1/65536 in size, and add up to at most 64 in size
// (the six filters stay below 10); others throw dirov::Error. When out is in, the result is built
// aside first.
void ConvolveImage(const PixelGrid& in, const Kernel& kernel, PixelGrid& out);
PixelGrid ConvolveImage(const PixelGrid& in, const Kernel& kernel);

PixelGrid LowPassFilter(const PixelGrid& in, LowPassOption option);
PixelGrid HighPassFilter(const PixelGrid& in, HighPassOption option);

}  // namespace dirov::imaging
