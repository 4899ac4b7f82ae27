/*
 * Checks SolveNormalEquations, which solves in place: System fills the 1-based NormalMatrix and
 * NormalRhs from row lists, the solver takes the system size, and the solution is read back from
 * NormalRhs. The cases are a system with zero diagonal entries, two singular systems, and the
 * sizes 0 and 51, which are rejected.
 */
#include "core/normal_equations.h"

#include <gtest/gtest.h>

#include "core/error.h"

using namespace dirov::core;

namespace {
// Rows and columns are filled from index 1, so the first listed value lands in NormalMatrix[1][1].
// Cells that are not listed keep the value a fresh NormalEquations holds.
NormalEquations System(std::initializer_list<std::initializer_list<double>> rows,
                       std::initializer_list<double> rhs) {
    NormalEquations eq;
    std::size_t i = 1;
    for (auto row : rows) {
        std::size_t j = 1;
        for (double v : row) eq.NormalMatrix[i][j++] = v;
        ++i;
    }
    i = 1;
    for (double v : rhs) eq.NormalRhs[i++] = v;
    return eq;
}
}  // namespace

TEST(SolveNormalEquations, SolvesWithTheSolutionInNaturalOrder) {
    // A zero on the diagonal needs pivoting; the answer must come back unpermuted.
    NormalEquations eq = System({{0, 2, 1}, {2, 0, 3}, {1, 3, 0}}, {7, 11, 7});
    // Worked check for (1, 2, 3): 0*1+2*2+1*3=7, 2*1+0*2+3*3=11 and 1*1+3*2+0*3=7.
    SolveNormalEquations(eq, 3);
    EXPECT_NEAR(eq.NormalRhs[1], 1, 1e-12);
    EXPECT_NEAR(eq.NormalRhs[2], 2, 1e-12);
    EXPECT_NEAR(eq.NormalRhs[3], 3, 1e-12);
}

TEST(SolveNormalEquations, ExactlySingularMatrixIsAnError) {
    // The second row is twice the first, so there is no unique solution.
    NormalEquations eq = System({{1, 2}, {2, 4}}, {1, 2});
    EXPECT_THROW(SolveNormalEquations(eq, 2), dirov::SingularMatrixError);
    NormalEquations zero;
    EXPECT_THROW(SolveNormalEquations(zero, 4), dirov::SingularMatrixError);
}

TEST(SolveNormalEquations, SizeOutsideTheTablesIsAnError) {
    NormalEquations eq;
    EXPECT_THROW(SolveNormalEquations(eq, 0), dirov::Error);
    EXPECT_THROW(SolveNormalEquations(eq, 51), dirov::Error);
}
