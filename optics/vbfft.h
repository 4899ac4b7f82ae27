#pragma once
// Radix-2 complex FFT, decimation in time. Sign convention: X(k) = sum x(n) exp(+2 pi i n k / N),
// with no scaling in either direction (a constant 1 gives X(0) = N). The twiddle factors come
// from a two-sine recurrence per stage, not from one sine per factor, so results agree to the
// last bit with every other transform of this program built on the same recurrence.
#include <cstdint>

#include "core/error.h"

namespace dirov::optics::VBFFT {

// A transform length that is not a power of two of at least 2. The window reports it in a
// box titled kTitle and carries on.
class LengthError : public Error {
  public:
    static constexpr const char* kTitle = "Error!";
    using Error::Error;
};

// x >= 2 with a single bit set.
bool IsPowerOfTwo(std::int64_t x);

// The lowest set bit of p among bits 0..16 (log2 for a power of two); 0 if none is set.
int NumberOfBitsNeeded(std::int64_t p);

// The lowest numBits bits of index in reverse order.
std::uint32_t ReverseBits(std::uint32_t index, int numBits);

// Throws LengthError ("Error in procedure Fourier:" ...) when numSamples is not a power of
// two of at least 2.
void CheckLength(std::int64_t numSamples);

// Transforms realIn + i*imagIn (numSamples values each) into realOut + i*imagOut. The inputs
// are left unchanged; the output arrays must not overlap them.
void FFT(const double* realIn, const double* imagIn, double* realOut, double* imagOut,
         int numSamples);

}  // namespace dirov::optics::VBFFT
