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

// Solves G s = r in place for n unknowns (1..50); on return NormalRhs(1..n) holds s and
// NormalMatrix is overwritten. Throws SingularMatrixError on a pivot of exactly 0.
void SolveNormalEquations(NormalEquations& eq, int n);

}  // namespace dirov::core
