#pragma once
// The shared least-squares solver: Gauss-Jordan elimination with full pivoting on the
// 51 x 51 NormalMatrix and NormalRhs, rows and columns 1..n (index 0 unused).
#include <array>

namespace dirov::core {

inline constexpr int kNormalSize = 51;

struct NormalEquations {
    std::array<std::array<double, kNormalSize>, kNormalSize> NormalMatrix{};
    std::array<double, kNormalSize> NormalRhs{};
};

// A pivot at most this share of its unknown's original diagonal means the unknown is (to
// rounding) a combination of the others: the matrix is numerically singular. Exactly
// dependent layouts give 1E-15 or less; real, near-dependent ones (hand-placed points on a
// few straight fringes) 1E-9 or more.
inline constexpr double kMinRelativePivot = 1e-10;

// Solves G s = r in place for n unknowns (1..50); on return NormalRhs(1..n) holds s and
// NormalMatrix is overwritten. Throws SingularMatrixError on a pivot of 0 or one at most
// kMinRelativePivot of its original diagonal. The arithmetic of a solvable system is
// untouched by the check.
void SolveNormalEquations(NormalEquations& eq, int n);

}  // namespace dirov::core
