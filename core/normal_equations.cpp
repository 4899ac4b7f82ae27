/*
 * Solves the normal equations in place by Gauss-Jordan elimination with full pivoting. Each of n
 * passes takes the largest entry left among unpivoted rows and columns, swaps its row onto that
 * column's diagonal, scales the row and clears the column from every other row. NormalRhs is
 * carried along through all of this, so it ends holding the solution.
 */
#include "core/normal_equations.h"

#include <cmath>
#include <utility>

#include "core/error.h"

namespace dirov::core {

void SolveNormalEquations(NormalEquations& eq, int n) {
    if (n < 1 || n >= kNormalSize)
        throw Error("cannot solve for " + std::to_string(n) + " unknowns (1 to 50)");
    auto& G = eq.NormalMatrix;
    auto& r = eq.NormalRhs;
    std::array<int, kNormalSize> ipiv{};
    // The pivot of an unknown, once the others chosen before it are eliminated, is its
    // diagonal times the share of it they do not explain; compared against the original
    // diagonal it does not depend on the scale of the unknown.
    std::array<double, kNormalSize> diagonal{};
    for (int c = 1; c <= n; ++c)
        diagonal[static_cast<std::size_t>(c)] =
            std::fabs(G[static_cast<std::size_t>(c)][static_cast<std::size_t>(c)]);
    for (int pass = 1; pass <= n; ++pass) {
        double big = 0;
        int irow = 0, icol = 0;
        for (int j = 1; j <= n; ++j) {
            // ipiv counts the columns already pivoted. A row whose index was pivoted is skipped as
            // well, because the swap put that pivot row at that index.
            if (ipiv[static_cast<std::size_t>(j)] == 1) continue;
            for (int c = 1; c <= n; ++c) {
                if (ipiv[static_cast<std::size_t>(c)] != 0) continue;
                double a = std::fabs(G[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)]);
                if (a >= big) {  // the last of equal candidates wins
                    big = a;
                    irow = j;
                    icol = c;
                }
            }
        }
        // Candidates are compared by >= starting from 0, so any finite entry qualifies. icol stays
        // 0 only when no entry qualified at all, as when every remaining place holds NaN.
        if (icol == 0) throw SingularMatrixError("the normal matrix is singular");
        const auto ir = static_cast<std::size_t>(irow), ic = static_cast<std::size_t>(icol);
        ++ipiv[ic];
        if (irow != icol) {
            for (int c = 1; c <= n; ++c)
                std::swap(G[ir][static_cast<std::size_t>(c)], G[ic][static_cast<std::size_t>(c)]);
            std::swap(r[ir], r[ic]);
        }
        // As an example, an original diagonal of 4 and a pivot of 3E-10 give 3E-10 <= 4E-10, so
        // this throws. The relative test catches near-dependent layouts that an exact-zero test
        // would pass.
        if (G[ic][ic] == 0 || std::fabs(G[ic][ic]) <= kMinRelativePivot * diagonal[ic])
            throw SingularMatrixError(
                "the fit has no unique solution: the points do not determine every term "
                "(too few points, or all on a line or a circle)");
        const double pivinv = 1.0 / G[ic][ic];
        // Writing 1 here and then scaling leaves 1/pivot in this place. Zeroing G[l][ic] before
        // the subtraction likewise leaves -dum/pivot. The matrix therefore no longer holds G
        // afterwards.
        G[ic][ic] = 1.0;
        for (int c = 1; c <= n; ++c) G[ic][static_cast<std::size_t>(c)] *= pivinv;
        r[ic] *= pivinv;
        for (int l = 1; l <= n; ++l) {
            if (l == icol) continue;
            const auto ll = static_cast<std::size_t>(l);
            const double dum = G[ll][ic];
            G[ll][ic] = 0.0;
            for (int c = 1; c <= n; ++c)
                G[ll][static_cast<std::size_t>(c)] -= G[ic][static_cast<std::size_t>(c)] * dum;
            r[ll] -= r[ic] * dum;
        }
    }
}

}  // namespace dirov::core
