#pragma once
// Square two-dimensional transform on split real and imaginary planes, row-major
// (element (a, b) at a*n + b). It applies the one-dimensional transform of VBFFT first along
// the first index for every b, then along the second index for every a, with the same
// twiddle recurrence, so each value equals that of the line-by-line transform to the last bit.
// The lines of one pass are transformed together, element by element across whole rows, so
// memory is walked contiguously; the second pass runs on the transposed planes.
#include <cstdint>
#include <vector>

namespace dirov::optics {

class Fft2d {
  public:
    // n must be a power of two of at least 2 (throws VBFFT::LengthError otherwise).
    explicit Fft2d(int n);
    int size() const { return m_n; }

    // In place; the result is left transposed: element (b, a) holds X(a, b). Saves the
    // transposition back when the caller reads every element anyway.
    void transformTransposed(double* re, double* im) const;

    // The same for planes whose columns outside first .. first + count - 1 are all zero (a
    // pupil narrower than the array): the first pass leaves those columns alone, as they
    // would stay zero. Every value is that of transformTransposed, but a zero may differ in sign.
    void transformTransposedColumns(double* re, double* im, int first, int count) const;

    // In place, result in the natural layout.
    void transform(double* re, double* im) const;

  private:
    // Along the first index for columns first .. first + count - 1; the lines outside
    // lineFirst .. lineFirst + lineCount - 1 are known to be zero.
    void passAlongFirstIndex(double* re, double* im, int first, int count, int lineFirst,
                             int lineCount) const;
    // Columns outside first .. first + count - 1 are known to be zero.
    void transpose(double* plane, int first, int count) const;

    int m_n = 0;
    std::vector<std::uint32_t> m_reverse;  // bit-reversed index of each line
    std::vector<double> m_twiddleRe;       // stage with half-size h at offsets h-1 .. 2h-2
    std::vector<double> m_twiddleIm;
};

}  // namespace dirov::optics
