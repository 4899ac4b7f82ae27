#include "core/fit_covariance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dirov::core {

namespace {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DIROV_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DIROV_ROW_CLONES
#endif

typedef double V4 __attribute__((vector_size(32)));

// Dot(L row i, L row j, j) for the rows i = i0 .. i0 + 4 x groups - 1 at once, one row per
// lane: lt holds L column by column (lt[k * n + i] = L(i, k)), lj is row j. Each lane keeps
// Dot's four interleaved sums, its tail and its final additions, so the same bits.
DIROV_ROW_CLONES
void rowDotsBelow(const double* lt, const double* lj, std::size_t n, std::size_t j, std::size_t i0,
                  std::size_t groups, double* out) {
    for (std::size_t q = 0; q < groups; ++q) {
        const double* col = lt + i0 + 4 * q;
        V4 s0{0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0, x;
        std::size_t k = 0;
        for (; k + 4 <= j; k += 4) {
            std::memcpy(&x, col + k * n, sizeof x);
            s0 += x * lj[k];
            std::memcpy(&x, col + (k + 1) * n, sizeof x);
            s1 += x * lj[k + 1];
            std::memcpy(&x, col + (k + 2) * n, sizeof x);
            s2 += x * lj[k + 2];
            std::memcpy(&x, col + (k + 3) * n, sizeof x);
            s3 += x * lj[k + 3];
        }
        for (; k < j; ++k) {
            std::memcpy(&x, col + k * n, sizeof x);
            s0 += x * lj[k];
        }
        const V4 d = (s0 + s1) + (s2 + s3);
        std::memcpy(out + 4 * q, &d, sizeof d);
    }
}

// RowDots for D vectors: each dot keeps Dot's four interleaved sums as the lanes of a vector,
// its tail in the first sum and its final additions.
template <int D>
[[gnu::always_inline]] inline void rowDots(const double* rows, std::size_t count, std::size_t n,
                                           const double* const* vecs, double* const* outs) {
    const std::size_t whole = n / 4 * 4;
    for (std::size_t r = 0; r < count; ++r) {
        const double* z = rows + r * n;
        V4 acc[D];
        for (int d = 0; d < D; ++d) acc[d] = V4{0, 0, 0, 0};
        for (std::size_t k = 0; k < whole; k += 4) {
            V4 x, y;
            std::memcpy(&x, z + k, sizeof x);
            for (int d = 0; d < D; ++d) {
                std::memcpy(&y, vecs[d] + k, sizeof y);
                acc[d] += x * y;
            }
        }
        for (int d = 0; d < D; ++d) {
            double s0 = acc[d][0];
            for (std::size_t k = whole; k < n; ++k) s0 += z[k] * vecs[d][k];
            outs[d][r] = (s0 + acc[d][1]) + (acc[d][2] + acc[d][3]);
        }
    }
}

DIROV_ROW_CLONES
void rowDots1(const double* rows, std::size_t count, std::size_t n, const double* const* vecs,
              double* const* outs) {
    rowDots<1>(rows, count, n, vecs, outs);
}
DIROV_ROW_CLONES
void rowDots2(const double* rows, std::size_t count, std::size_t n, const double* const* vecs,
              double* const* outs) {
    rowDots<2>(rows, count, n, vecs, outs);
}
DIROV_ROW_CLONES
void rowDots3(const double* rows, std::size_t count, std::size_t n, const double* const* vecs,
              double* const* outs) {
    rowDots<3>(rows, count, n, vecs, outs);
}

// Runs of four sums held in registers while the rows go by.
template <std::size_t R>
[[gnu::always_inline]] inline void addRowsRuns(const double* rows, std::size_t count, std::size_t n,
                                               std::size_t j0, double* sums) {
    V4 acc[R];
    for (std::size_t q = 0; q < R; ++q) std::memcpy(&acc[q], sums + j0 + 4 * q, sizeof(V4));
    for (std::size_t k = 0; k < count; ++k)
        for (std::size_t q = 0; q < R; ++q) {
            V4 x;
            std::memcpy(&x, rows + k * n + j0 + 4 * q, sizeof x);
            acc[q] += x;
        }
    for (std::size_t q = 0; q < R; ++q) std::memcpy(sums + j0 + 4 * q, &acc[q], sizeof(V4));
}

DIROV_ROW_CLONES
void addRows(const double* rows, std::size_t count, std::size_t n, double* sums) {
    std::size_t j = 0;
    for (; j + 16 <= n; j += 16) addRowsRuns<4>(rows, count, n, j, sums);
    for (; j + 4 <= n; j += 4) addRowsRuns<1>(rows, count, n, j, sums);
    for (; j < n; ++j) {
        double s = sums[j];
        for (std::size_t k = 0; k < count; ++k) s += rows[k * n + j];
        sums[j] = s;
    }
}

// Runs of four entries of row i of g, from column j0, held in registers while the rows go by.
template <std::size_t R>
[[gnu::always_inline]] inline void subtractRuns(const double* const* rows, std::size_t count,
                                                std::size_t n, std::size_t i, std::size_t j0,
                                                double* g) {
    V4 acc[R];
    for (std::size_t q = 0; q < R; ++q) std::memcpy(&acc[q], g + i * n + j0 + 4 * q, sizeof(V4));
    for (std::size_t k = 0; k < count; ++k) {
        const double zi = rows[k][i];
        for (std::size_t q = 0; q < R; ++q) {
            V4 x;
            std::memcpy(&x, rows[k] + j0 + 4 * q, sizeof x);
            acc[q] -= zi * x;
        }
    }
    for (std::size_t q = 0; q < R; ++q) std::memcpy(g + i * n + j0 + 4 * q, &acc[q], sizeof(V4));
}

DIROV_ROW_CLONES
void subtractRowProducts(const double* const* rows, std::size_t count, std::size_t n, double* g) {
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = i;
        for (; j + 16 <= n; j += 16) subtractRuns<4>(rows, count, n, i, j, g);
        for (; j + 4 <= n; j += 4) subtractRuns<1>(rows, count, n, i, j, g);
        for (; j < n; ++j) {
            double s = g[i * n + j];
            for (std::size_t k = 0; k < count; ++k) s -= rows[k][i] * rows[k][j];
            g[i * n + j] = s;
        }
    }
}

}  // namespace

void SubtractRowProducts(const double* const* rows, std::size_t count, std::size_t n, double* g) {
    subtractRowProducts(rows, count, n, g);
}

void AddRows(const double* rows, std::size_t count, std::size_t n, double* sums) {
    addRows(rows, count, n, sums);
}

void RowDots(const double* rows, std::size_t count, std::size_t n, const double* const* vecs,
             int vecCount, double* const* outs) {
    if (vecCount == 1) rowDots1(rows, count, n, vecs, outs);
    if (vecCount == 2) rowDots2(rows, count, n, vecs, outs);
    if (vecCount == 3) rowDots3(rows, count, n, vecs, outs);
}

bool CholeskyFactor::factor(const double* g, int n) {
    m_n = n;
    const std::size_t N = static_cast<std::size_t>(n);
    m_l.assign(N * N, 0.0);
    m_inv.assign(N, 0.0);
    m_lt.assign(N * N, 0.0);
    m_dots.resize(N);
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
        m_lt[j * N + j] = ljj;
        m_inv[j] = inv;
        // The rows below, four at a time where four are left.
        const std::size_t groups = (N - j - 1) / 4;
        rowDotsBelow(m_lt.data(), lj, N, j, j + 1, groups, m_dots.data());
        for (std::size_t i = j + 1 + 4 * groups; i < N; ++i)
            m_dots[i - j - 1] = Dot(m_l.data() + i * N, lj, j);
        for (std::size_t i = j + 1; i < N; ++i) {
            // upper triangle: G(j, i) == G(i, j)
            const double lij = (g[j * N + i] - m_dots[i - j - 1]) * inv;
            m_l[i * N + j] = lij;
            m_lt[j * N + i] = lij;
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

// A block's sums are taken over its points two at a time: each sum keeps one partial sum over
// the block's even points and one over its odd points, added at the end, and the odd point left
// over joins after them (the column sums take it into the even partial sum first). The rows are
// read where they lie, so no transposed copy is made.
//
// Products come in tiles: A rows of the upper triangle from i0 by B runs of W columns from j0
// (entries left of the diagonal are computed and dropped). A tile's partial sums stay in
// registers while a pass runs over the even or the odd rows of a few dozen points; each point
// costs A + B loads for A x B vector products. No multiply-add is fused.
constexpr std::size_t kPairsPerChunk = 32;

struct SumsJob {
    const double* z = nullptr;  // all the rows, n each
    std::size_t rows = 0;       // in z
    std::size_t n = 0;
    const std::vector<FringeNormalSums::Block>* blocks = nullptr;
    const std::vector<char>* carried = nullptr;  // blocks whose sums are already there
    double* g = nullptr;                         // blocks x n x n
    double* zs = nullptr;                        // blocks x n
    const FitPoint* points = nullptr;            // for targetRhs, when it is wanted
    double* rhs = nullptr;                       // n
};

struct Tile {
    std::size_t i0 = 0, j0 = 0;
    int rows = 0, runs = 0;
};

// Continues the tile's partial sums acc (A x B x W) over count rows from r, stride apart.
template <int W, int A, int B>
[[gnu::always_inline]] inline void tilePass(const double* r, std::size_t stride, std::size_t count,
                                            std::size_t i0, std::size_t j0, double* acc) {
    typedef double V __attribute__((vector_size(8 * W)));
    V a[A][B];
    for (int q = 0; q < A; ++q)
        for (int c = 0; c < B; ++c) std::memcpy(&a[q][c], acc + (q * B + c) * W, sizeof(V));
    for (std::size_t k = 0; k < count; ++k, r += stride) {
        V x[B];
        for (int c = 0; c < B; ++c) std::memcpy(&x[c], r + j0 + c * W, sizeof(V));
        for (int q = 0; q < A; ++q) {
            const double zi = r[i0 + q];
            for (int c = 0; c < B; ++c) a[q][c] += zi * x[c];
        }
    }
    for (int q = 0; q < A; ++q)
        for (int c = 0; c < B; ++c) std::memcpy(acc + (q * B + c) * W, &a[q][c], sizeof(V));
}

// tilePass for a tile of `rows` <= A rows and `runs` <= B runs.
template <int W, int A, int B>
[[gnu::always_inline]] inline void tilePassSized(int rows, int runs, const double* r,
                                                 std::size_t stride, std::size_t count,
                                                 std::size_t i0, std::size_t j0, double* acc) {
    if constexpr (A > 1)
        if (rows < A) return tilePassSized<W, A - 1, B>(rows, runs, r, stride, count, i0, j0, acc);
    if constexpr (B > 1)
        if (runs < B) return tilePassSized<W, A, B - 1>(rows, runs, r, stride, count, i0, j0, acc);
    tilePass<W, A, B>(r, stride, count, i0, j0, acc);
}

// A tile of few partial sums has too few additions in flight to hide their latency in one
// parity's pass: it takes pairs of rows, the even and the odd partial sums side by side.
template <int W, int A, int B>
[[gnu::always_inline]] inline void tilePassPairs(const double* r, std::size_t n, std::size_t pairs,
                                                 std::size_t i0, std::size_t j0, double* even,
                                                 double* odd) {
    typedef double V __attribute__((vector_size(8 * W)));
    V e[A][B], o[A][B];
    for (int q = 0; q < A; ++q)
        for (int c = 0; c < B; ++c) {
            std::memcpy(&e[q][c], even + (q * B + c) * W, sizeof(V));
            std::memcpy(&o[q][c], odd + (q * B + c) * W, sizeof(V));
        }
    for (std::size_t p = 0; p < pairs; ++p, r += 2 * n) {
        V x[B], y[B];
        for (int c = 0; c < B; ++c) {
            std::memcpy(&x[c], r + j0 + c * W, sizeof(V));
            std::memcpy(&y[c], r + n + j0 + c * W, sizeof(V));
        }
        for (int q = 0; q < A; ++q) {
            const double zi = r[i0 + q], zo = r[n + i0 + q];
            for (int c = 0; c < B; ++c) {
                e[q][c] += zi * x[c];
                o[q][c] += zo * y[c];
            }
        }
    }
    for (int q = 0; q < A; ++q)
        for (int c = 0; c < B; ++c) {
            std::memcpy(even + (q * B + c) * W, &e[q][c], sizeof(V));
            std::memcpy(odd + (q * B + c) * W, &o[q][c], sizeof(V));
        }
}

constexpr int kSmallTile = 5;  // vectors of partial sums per parity

template <int W, int A, int B>
[[gnu::always_inline]] inline void tilePassPairsSized(int rows, int runs, const double* r,
                                                      std::size_t n, std::size_t pairs,
                                                      std::size_t i0, std::size_t j0, double* even,
                                                      double* odd) {
    if constexpr (A > 1)
        if (rows < A)
            return tilePassPairsSized<W, A - 1, B>(rows, runs, r, n, pairs, i0, j0, even, odd);
    if constexpr (B > 1)
        if (runs < B)
            return tilePassPairsSized<W, A, B - 1>(rows, runs, r, n, pairs, i0, j0, even, odd);
    if constexpr (A * B <= kSmallTile) tilePassPairs<W, A, B>(r, n, pairs, i0, j0, even, odd);
}

// Row groups of A from i0 = o on (rows 0..o-1 a group of their own), each with the runs of W
// columns that cover its first row's part of the upper triangle. The o that wastes the fewest
// lanes past the matrix's edge and left of its diagonal.
template <int W, int A, int B>
std::vector<Tile> tilesFor(std::size_t N) {
    std::vector<Tile> best;
    std::size_t bestLanes = 0;
    for (std::size_t o = 0; o < static_cast<std::size_t>(A) && o < N; ++o) {
        std::vector<Tile> tiles;
        std::size_t lanes = 0;
        for (std::size_t i0 = 0; i0 < N;) {
            const std::size_t rows = std::min<std::size_t>(i0 == 0 && o > 0 ? o : A, N - i0);
            for (std::size_t j0 = i0; j0 < N; j0 += B * W) {
                const std::size_t runs = std::min<std::size_t>(B, (N - j0 + W - 1) / W);
                tiles.push_back({i0, j0, static_cast<int>(rows), static_cast<int>(runs)});
                lanes += rows * runs * W;
            }
            i0 += rows;
        }
        if (best.empty() || lanes < bestLanes) best = std::move(tiles), bestLanes = lanes;
    }
    return best;
}

template <int W, int A, int B>
[[gnu::always_inline]] inline void blockSums(const SumsJob& job) {
    const std::size_t N = job.n;
    constexpr std::size_t TW = static_cast<std::size_t>(A * B * W);  // partial sums of a tile
    const std::vector<Tile> tiles = tilesFor<W, A, B>(N);
    std::vector<double> even(tiles.size() * TW), odd(tiles.size() * TW);
    std::vector<double> se(N), so(N), tail;
    for (std::size_t b = 0; b < job.blocks->size(); ++b) {
        if ((*job.carried)[b]) continue;
        const FringeNormalSums::Block& blk = (*job.blocks)[b];
        const std::size_t first = static_cast<std::size_t>(blk.first);
        const std::size_t m = static_cast<std::size_t>(blk.count);
        const double* rows = job.z + first * N;
        const std::size_t pairs = m / 2;
        // A read runs up to W - 1 values past its row's end: into the next rows, except at the
        // end of z, where the last pairs are read from a padded copy.
        std::size_t safe = pairs;
        while (safe > 0 && (job.rows - first - 2 * safe) * N < W - 1) --safe;
        tail.assign(2 * (pairs - safe) * N + W, 0.0);
        std::copy(rows + 2 * safe * N, rows + 2 * pairs * N, tail.begin());

        std::fill(even.begin(), even.end(), 0.0);
        std::fill(odd.begin(), odd.end(), 0.0);
        // A few dozen points at a time, so that every pass finds them in the first-level cache.
        for (std::size_t p0 = 0; p0 < pairs; p0 += kPairsPerChunk) {
            const std::size_t p1 = std::min(pairs, p0 + kPairsPerChunk);
            const std::size_t direct = p1 <= safe ? p1 - p0 : safe > p0 ? safe - p0 : 0;
            const double* padded = tail.data() + 2 * (std::max(p0, safe) - safe) * N;
            for (std::size_t t = 0; t < tiles.size(); ++t) {
                const Tile& tl = tiles[t];
                if (tl.rows * tl.runs <= kSmallTile) {
                    double* e = even.data() + t * TW;
                    double* d = odd.data() + t * TW;
                    tilePassPairsSized<W, A, B>(tl.rows, tl.runs, rows + 2 * p0 * N, N, direct,
                                                tl.i0, tl.j0, e, d);
                    if (p0 + direct < p1)
                        tilePassPairsSized<W, A, B>(tl.rows, tl.runs, padded, N, p1 - p0 - direct,
                                                    tl.i0, tl.j0, e, d);
                    continue;
                }
                for (std::size_t parity = 0; parity < 2; ++parity) {
                    double* acc = (parity ? odd : even).data() + t * TW;
                    const std::size_t off = parity * N;
                    tilePassSized<W, A, B>(tl.rows, tl.runs, rows + 2 * p0 * N + off, 2 * N, direct,
                                           tl.i0, tl.j0, acc);
                    if (p0 + direct < p1)
                        tilePassSized<W, A, B>(tl.rows, tl.runs, padded + off, 2 * N,
                                               p1 - p0 - direct, tl.i0, tl.j0, acc);
                }
            }
        }
        double* g = job.g + b * N * N;
        const double* last = m % 2 ? rows + (m - 1) * N : nullptr;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            const Tile& tl = tiles[t];
            const std::size_t runs = static_cast<std::size_t>(tl.runs);
            for (std::size_t q = 0; q < static_cast<std::size_t>(tl.rows); ++q)
                for (std::size_t c = 0; c < runs * W && tl.j0 + c < N; ++c) {
                    const std::size_t i = tl.i0 + q, j = tl.j0 + c;
                    if (j < i) continue;
                    const std::size_t at = t * TW + q * runs * W + c;
                    double v = even[at] + odd[at];
                    if (last) v += last[i] * last[j];
                    g[i * N + j] = v;
                }
        }

        std::fill(se.begin(), se.end(), 0.0);
        std::fill(so.begin(), so.end(), 0.0);
        if (job.rhs) {
            // The running sums of target x row go through the points in order, here while
            // the rows are at hand.
            double* rhs = job.rhs;
            for (std::size_t p = 0; p < pairs; ++p) {
                const double* r = rows + 2 * p * N;
                const double te = job.points[first + 2 * p].target;
                const double to = job.points[first + 2 * p + 1].target;
                for (std::size_t i = 0; i < N; ++i) {
                    se[i] += r[i];
                    so[i] += r[N + i];
                    rhs[i] += te * r[i];
                    rhs[i] += to * r[N + i];
                }
            }
            if (last)
                for (std::size_t i = 0; i < N; ++i)
                    rhs[i] += job.points[first + m - 1].target * last[i];
        } else {
            for (std::size_t p = 0; p < pairs; ++p) {
                const double* r = rows + 2 * p * N;
                for (std::size_t i = 0; i < N; ++i) {
                    se[i] += r[i];
                    so[i] += r[N + i];
                }
            }
        }
        if (last)
            for (std::size_t i = 0; i < N; ++i) se[i] += last[i];
        double* zs = job.zs + b * N;
        for (std::size_t i = 0; i < N; ++i) zs[i] = se[i] + so[i];
    }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// AVX-512 brings fused multiply-adds with it, which would round differently: kept apart.
[[gnu::target("avx512f"), gnu::optimize("fp-contract=off")]] void blockSumsAvx512(
    const SumsJob& job) {
    blockSums<8, 4, 5>(job);
}
[[gnu::target("avx2")]] void blockSumsAvx2(const SumsJob& job) { blockSums<4, 4, 2>(job); }
void allBlockSums(const SumsJob& job) {
    if (__builtin_cpu_supports("avx512f"))
        blockSumsAvx512(job);
    else if (__builtin_cpu_supports("avx2"))
        blockSumsAvx2(job);
    else
        blockSums<2, 2, 4>(job);
}
#else
void allBlockSums(const SumsJob& job) { blockSums<2, 2, 4>(job); }
#endif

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
    std::vector<char> carried(sums.blocks.size(), 0);
    for (std::size_t b = 0; b < sums.blocks.size() && !startsAt.empty(); ++b) {
        const FringeNormalSums::Block& blk = sums.blocks[b];
        const std::size_t m = static_cast<std::size_t>(blk.count);
        const std::size_t first = origin[static_cast<std::size_t>(blk.first)];
        const std::size_t src = startsAt[first];
        bool same = src > 0 && from.blocks[src - 1].count == blk.count;
        for (std::size_t k = 1; same && k < m; ++k)
            same = origin[static_cast<std::size_t>(blk.first) + k] == first + k;
        if (same) {
            std::copy_n(from.gOf(src - 1), N * N, sums.blockG.data() + b * N * N);
            std::copy_n(from.zsumOf(src - 1), N, sums.blockZsum.data() + b * N);
            carried[b] = 1;
        }
    }
    SumsJob job;
    job.z = z.data();
    job.rows = N ? z.size() / N : 0;
    job.n = N;
    job.blocks = &sums.blocks;
    job.carried = &carried;
    job.g = sums.blockG.data();
    job.zs = sums.blockZsum.data();
    if (std::find(carried.begin(), carried.end(), 1) == carried.end() &&
        points.size() * N == z.size()) {
        sums.targetRhs.assign(N, 0.0);
        job.points = points.data();
        job.rhs = sums.targetRhs.data();
    }
    if (N > 0) allBlockSums(job);
    sums.G = wholeMatrix(sums, N);
    return sums;
}

}  // namespace dirov::core
