#include "core/fit_covariance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dirov::core {

namespace {

typedef double V2 __attribute__((vector_size(16)));

V2 load2(const double* p) {
    V2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

bool CholeskyFactor::factor(const double* g, int n) {
    m_n = n;
    const std::size_t N = static_cast<std::size_t>(n);
    m_l.assign(N * N, 0.0);
    m_inv.assign(N, 0.0);
    double maxDiag = 0;
    for (std::size_t i = 0; i < N; ++i) maxDiag = std::max(maxDiag, std::fabs(g[i * N + i]));
    const double floor = 1e-12 * maxDiag;
    for (std::size_t j = 0; j < N; ++j) {
        const double* lj = m_l.data() + j * N;
        const double d = g[j * N + j] - Dot(lj, lj, j);
        if (!(d > floor)) return false;
        const double ljj = std::sqrt(d);
        const double inv = 1 / ljj;  // one division per column, not per element
        m_l[j * N + j] = ljj;
        m_inv[j] = inv;
        for (std::size_t i = j + 1; i < N; ++i) {
            // upper triangle: G(j, i) == G(i, j)
            m_l[i * N + j] = (g[j * N + i] - Dot(m_l.data() + i * N, lj, j)) * inv;
        }
    }
    return true;
}

void CholeskyFactor::solveLower(double* b) const {
    const std::size_t N = static_cast<std::size_t>(m_n);
    for (std::size_t i = 0; i < N; ++i) {
        const double* li = m_l.data() + i * N;
        b[i] = (b[i] - Dot(li, b, i)) * m_inv[i];
    }
}

void CholeskyFactor::solveUpper(double* b) const {
    const std::size_t N = static_cast<std::size_t>(m_n);
    for (std::size_t ii = N; ii-- > 0;) {
        double s = b[ii];
        for (std::size_t k = ii + 1; k < N; ++k) s -= m_l[k * N + ii] * b[k];
        b[ii] = s * m_inv[ii];
    }
}

void CholeskyFactor::solve(double* b) const {
    solveLower(b);
    solveUpper(b);
}

std::vector<double> CholeskyFactor::inverseDiagonal() const {
    // G^-1 = L^-T L^-1, so (G^-1)_ii is the squared norm of column i of L^-1.
    const std::size_t N = static_cast<std::size_t>(m_n);
    std::vector<double> diag(N, 0.0), e(N);
    for (std::size_t i = 0; i < N; ++i) {
        std::fill(e.begin(), e.end(), 0.0);
        e[i] = 1;
        solveLower(e.data());
        double s = 0;
        for (std::size_t k = i; k < N; ++k) s += e[k] * e[k];
        diag[i] = s;
    }
    return diag;
}

namespace {

// The fringes as runs of consecutive points (the points are in fit order).
std::vector<FringeNormalSums::Block> fringeBlocks(const std::vector<FitPoint>& points) {
    std::vector<FringeNormalSums::Block> blocks;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (blocks.empty() || blocks.back().fringe != points[k].fringe) {
            FringeNormalSums::Block b;
            b.fringe = points[k].fringe;
            b.first = static_cast<int>(k);
            b.target = points[k].target;
            blocks.push_back(b);
        }
        ++blocks.back().count;
    }
    return blocks;
}

// The block's Zernike rows as n columns of m values, so that its sums run along memory.
void blockColumns(const std::vector<double>& z, const FringeNormalSums::Block& blk, std::size_t N,
                  std::vector<double>& cols) {
    const std::size_t m = static_cast<std::size_t>(blk.count);
    cols.resize(N * m);
    for (std::size_t k = 0; k < m; ++k) {
        const double* zk = z.data() + (static_cast<std::size_t>(blk.first) + k) * N;
        for (std::size_t i = 0; i < N; ++i) cols[i * m + k] = zk[i];
    }
}

// zs[i] = sum of column i.
void columnSums(const double* cols, std::size_t m, std::size_t N, double* zs) {
    for (std::size_t i = 0; i < N; ++i) {
        const double* ci = cols + i * m;
        double s0 = 0, s1 = 0;
        std::size_t k = 0;
        for (; k + 2 <= m; k += 2) {
            s0 += ci[k];
            s1 += ci[k + 1];
        }
        for (; k < m; ++k) s0 += ci[k];
        zs[i] = s0 + s1;
    }
}

// The upper triangle of A^T A as dot products of the columns: long, independent sums that the
// processor can overlap, instead of one short triangular update per point. Two rows by two
// columns at a time: four sums share every load. Out of line: inlined into the block loop,
// GCC 12 schedules it about a third slower.
[[gnu::noinline]] void columnProducts(const double* cols, std::size_t m, std::size_t N, double* g) {
    for (std::size_t i = 0; i < N; i += 2) {
        const std::size_t i1 = std::min(i + 1, N - 1);
        const double* a0 = cols + i * m;
        const double* a1 = cols + i1 * m;
        for (std::size_t j = i; j < N; j += 2) {
            const std::size_t j1 = std::min(j + 1, N - 1);
            const double* b0 = cols + j * m;
            const double* b1 = cols + j1 * m;
            // Pairs of points at once in two-lane vectors; the compiler does not reorder
            // floating-point sums by itself.
            V2 v00{0, 0}, v01{0, 0}, v10{0, 0}, v11{0, 0};
            std::size_t k = 0;
            for (; k + 2 <= m; k += 2) {
                const V2 x0 = load2(a0 + k), x1 = load2(a1 + k), y0 = load2(b0 + k),
                         y1 = load2(b1 + k);
                v00 += x0 * y0;
                v01 += x0 * y1;
                v10 += x1 * y0;
                v11 += x1 * y1;
            }
            double d00 = v00[0] + v00[1], d01 = v01[0] + v01[1], d10 = v10[0] + v10[1],
                   d11 = v11[0] + v11[1];
            for (; k < m; ++k) {
                d00 += a0[k] * b0[k];
                d01 += a0[k] * b1[k];
                d10 += a1[k] * b0[k];
                d11 += a1[k] * b1[k];
            }
            g[i * N + j] = d00;
            g[i * N + j1] = d01;
            if (i1 <= j) g[i1 * N + j] = d10;
            g[i1 * N + j1] = d11;
        }
    }
}

// The whole A^T A: the blocks' upper triangles added, then mirrored.
std::vector<double> wholeMatrix(const FringeNormalSums& sums, std::size_t N) {
    std::vector<double> G(N * N, 0.0);
    for (std::size_t b = 0; b < sums.blocks.size(); ++b) {
        const double* g = sums.blockG.data() + b * N * N;
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = i; j < N; ++j) G[i * N + j] += g[i * N + j];
    }
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < i; ++j) G[i * N + j] = G[j * N + i];
    return G;
}

}  // namespace

FringeNormalSums BuildFringeNormalSums(const std::vector<FitPoint>& points,
                                       const std::vector<double>& z, int n) {
    return BuildFringeNormalSums(points, z, n, FringeNormalSums{}, {});
}

FringeNormalSums BuildFringeNormalSums(const std::vector<FitPoint>& points,
                                       const std::vector<double>& z, int n,
                                       const FringeNormalSums& from,
                                       const std::vector<std::size_t>& origin) {
    FringeNormalSums sums;
    sums.terms = n;
    const std::size_t N = static_cast<std::size_t>(n);
    sums.blocks = fringeBlocks(points);
    sums.blockG.assign(sums.blocks.size() * N * N, 0.0);
    sums.blockZsum.assign(sums.blocks.size() * N, 0.0);
    // from's block starting at each point, +1 (0: none).
    std::vector<std::size_t> startsAt;
    if (from.terms == n && !origin.empty()) {
        startsAt.assign(origin.size(), 0);
        for (std::size_t b = 0; b < from.blocks.size(); ++b)
            startsAt[static_cast<std::size_t>(from.blocks[b].first)] = b + 1;
    }
    std::vector<double> cols;
    for (std::size_t b = 0; b < sums.blocks.size(); ++b) {
        const FringeNormalSums::Block& blk = sums.blocks[b];
        const std::size_t m = static_cast<std::size_t>(blk.count);
        if (!startsAt.empty()) {
            const std::size_t first = origin[static_cast<std::size_t>(blk.first)];
            const std::size_t src = startsAt[first];
            bool same = src > 0 && from.blocks[src - 1].count == blk.count;
            for (std::size_t k = 1; same && k < m; ++k)
                same = origin[static_cast<std::size_t>(blk.first) + k] == first + k;
            if (same) {
                std::copy_n(from.gOf(src - 1), N * N, sums.blockG.data() + b * N * N);
                std::copy_n(from.zsumOf(src - 1), N, sums.blockZsum.data() + b * N);
                continue;
            }
        }
        blockColumns(z, blk, N, cols);
        columnSums(cols.data(), m, N, sums.blockZsum.data() + b * N);
        columnProducts(cols.data(), m, N, sums.blockG.data() + b * N * N);
    }
    sums.G = wholeMatrix(sums, N);
    return sums;
}

}  // namespace dirov::core
