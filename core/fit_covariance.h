#pragma once
// Linear algebra of the fit's uncertainties, kept apart from SolveNormalEquations so that the
// fit itself stays exactly as it is: a Cholesky factor of a small symmetric positive definite
// matrix, and the normal sums of the fit split by fringe so that one fringe can be left out.
#include <vector>

#include "core/zernike_fit.h"

namespace dirov::core {

// a . b over n entries, in four interleaved sums: short dot products are bound by the latency
// of the additions, not by their number.
inline double Dot(const double* a, const double* b, std::size_t n) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        s0 += a[k] * b[k];
        s1 += a[k + 1] * b[k + 1];
        s2 += a[k + 2] * b[k + 2];
        s3 += a[k + 3] * b[k + 3];
    }
    for (; k < n; ++k) s0 += a[k] * b[k];
    return (s0 + s1) + (s2 + s3);
}

// out_v[k] = Dot(row k, vecs[v], n) for `count` rows of n values from `rows` and up to three
// vectors, bit for bit: a row is read once for all the vectors.
void RowDots(const double* rows, std::size_t count, std::size_t n, const double* const* vecs,
             int vecCount, double* const* outs);

// sums[i] += row k's i-th value for `count` rows of n values, the rows in order.
void AddRows(const double* rows, std::size_t count, std::size_t n, double* sums);

// g(i, j) -= row(i) row(j) over the upper triangle of the n x n g, the rows taken in order.
void SubtractRowProducts(const double* const* rows, std::size_t count, std::size_t n, double* g);

// G = L L^T for an n x n symmetric matrix held row-major (only the upper triangle is read).
class CholeskyFactor {
  public:
    // False when G is not numerically positive definite (a pivot at or below 1E-12 of the
    // largest diagonal element): the points do not determine every term.
    bool factor(const double* g, int n);
    int size() const { return m_n; }
    void solve(double* b) const;       // G x = b, in place
    void solveLower(double* b) const;  // L y = b, in place
    void solveUpper(double* b) const;  // L^T x = b, in place
    // Column j of L into out[0..n-1].
    void lowerColumn(std::size_t j, double* out) const {
        const std::size_t N = static_cast<std::size_t>(m_n);
        for (std::size_t i = 0; i < N; ++i) out[i] = i >= j ? m_l[i * N + j] : 0.0;
    }
    // L row-major n x n (zeros above the diagonal) and 1 / diag(L), for solves done elsewhere
    // in the same order on several right-hand sides at once.
    const double* lowerData() const { return m_l.data(); }
    const double* reciprocalDiagonal() const { return m_inv.data(); }
    // Diagonal of G^-1.
    std::vector<double> inverseDiagonal() const;

  private:
    int m_n = 0;
    std::vector<double> m_l;    // lower triangle, row-major n x n
    std::vector<double> m_inv;  // 1 / diagonal of L
    std::vector<double> m_lt;   // L column by column, while factoring
    std::vector<double> m_dots;
};

// The normal sums of the fit grouped by fringe. Every point of a fringe has the same target,
// so a fringe's right-hand side is its target times the sum of its Zernike rows.
struct FringeNormalSums {
    int terms = 0;
    struct Block {
        int fringe = 0;
        int first = 0;  // index of its first point in fit order
        int count = 0;
        double target = 0;  // fringe * WavesPerFringe, as the fit takes it
    };
    std::vector<Block> blocks;
    std::vector<double> blockG;     // blocks x n x n, upper triangle of each block's A^T A
    std::vector<double> blockZsum;  // blocks x n, sum of the block's Zernike rows
    std::vector<double> G;          // the whole A^T A, both triangles
    // sum_k target_k z_k over the points in order, one running sum per term (empty when the
    // sums were carried from another set of points).
    std::vector<double> targetRhs;

    const double* gOf(std::size_t b) const {
        return blockG.data() + b * static_cast<std::size_t>(terms * terms);
    }
    const double* zsumOf(std::size_t b) const {
        return blockZsum.data() + b * static_cast<std::size_t>(terms);
    }
};

// z holds the Zernike values of the points row by row (points.size() x n); the points are in
// fit order, so each fringe's points are contiguous.
FringeNormalSums BuildFringeNormalSums(const std::vector<FitPoint>& points,
                                       const std::vector<double>& z, int n);
// The same for points taken from those of `from` (point k is from's point origin[k]): a block
// whose points are one of from's blocks, in the same order, takes its sums from there.
FringeNormalSums BuildFringeNormalSums(const std::vector<FitPoint>& points,
                                       const std::vector<double>& z, int n,
                                       const FringeNormalSums& from,
                                       const std::vector<std::size_t>& origin);

}  // namespace dirov::core
