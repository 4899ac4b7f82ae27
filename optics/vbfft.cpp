/*
 * Computes a radix-2 complex discrete Fourier transform by the iterative Cooley-Tukey scheme, with
 * the bit helpers it needs. FFT checks the length, scatters the input into bit-reversed order,
 * then merges butterflies in blocks of doubling size, using a recurrence for the twiddle factors.
 */
#include "optics/vbfft.h"

#include <cmath>
#include <string>

namespace dirov::optics::VBFFT {

// x & (x-1) clears the lowest set bit, so it is zero only for a single set bit. Values below 2,
// including 1, fail the check.
bool IsPowerOfTwo(std::int64_t x) { return x >= 2 && (x & (x - 1)) == 0; }

// Returns the position of the lowest set bit among bits 0 to 16, which is log2 for a power of two;
// for example 8 gives 3. Above 65536 it returns 0.
int NumberOfBitsNeeded(std::int64_t p) {
    for (int i = 0; i <= 16; ++i)
        if ((p & (std::int64_t{1} << i)) != 0) return i;
    return 0;
}

// For example, index 1 with 3 bits is 001, which reverses to 100, or 4.
std::uint32_t ReverseBits(std::uint32_t index, int numBits) {
    std::uint32_t rev = 0;
    for (int i = 0; i < numBits; ++i) {
        rev = (rev << 1) | (index & 1u);
        index >>= 1;
    }
    return rev;
}

void CheckLength(std::int64_t numSamples) {
    // This throws LengthError for 0, 1, negative values and any length that is not a power of two.
    if (!IsPowerOfTwo(numSamples))
        throw LengthError("Error in procedure Fourier:\n NumSamples is " +
                          std::to_string(numSamples) +
                          ", which is not a positive integer power of two.");
}

void FFT(const double* realIn, const double* imagIn, double* realOut, double* imagOut,
         int numSamples) {
    CheckLength(numSamples);
    const int numBits = NumberOfBitsNeeded(numSamples);
    // The scatter reads the inputs while writing the outputs, so the output arrays must be
    // distinct from the inputs, each holding numSamples values.
    for (int i = 0; i < numSamples; ++i) {
        const std::uint32_t j = ReverseBits(static_cast<std::uint32_t>(i), numBits);
        realOut[j] = realIn[i];
        imagOut[j] = imagIn[i];
    }
    int blockEnd = 1;
    for (int blockSize = 2; blockSize <= numSamples; blockSize *= 2) {
        // delta is 2π divided by the block size.
        const double delta = 6.28318530717958 / blockSize;
        const double s = std::sin(0.5 * delta);
        // alpha is 1 - cos(delta) and beta is sin(delta). The update in the inner loop uses them
        // to rotate (ar, ai) by +delta each step without calling sin or cos again.
        const double alpha = 2 * s * s;
        const double beta = std::sin(delta);
        for (int i = 0; i < numSamples; i += blockSize) {
            double ar = 1, ai = 0;
            for (int j = 0; j < blockEnd; ++j) {
                // k is the partner half a block away. For example, with blockSize 4 and blockEnd
                // 2, the pairs are (i, i+2) and (i+1, i+3).
                const int n = i + j, k = n + blockEnd;
                const double tr = ar * realOut[k] - ai * imagOut[k];
                const double ti = ar * imagOut[k] + ai * realOut[k];
                realOut[k] = realOut[n] - tr;
                imagOut[k] = imagOut[n] - ti;
                realOut[n] = realOut[n] + tr;
                imagOut[n] = imagOut[n] + ti;
                const double t = alpha * ar + beta * ai;
                ai = ai - (alpha * ai - beta * ar);
                ar = ar - t;
            }
        }
        blockEnd = blockSize;
    }
}

}  // namespace dirov::optics::VBFFT
