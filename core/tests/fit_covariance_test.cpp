// The vector kernels of the fit's uncertainties against the plain loops whose bits they must
// keep: the normal sums by fringe, the Cholesky factor, the row dot products, sums and products.
#include "core/fit_covariance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace dirov::core;

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::vector<double> RandomValues(std::size_t count, std::mt19937_64& rng) {
    std::normal_distribution<double> normal;
    std::vector<double> v(count);
    // Magnitudes far apart, so that a sum taken in another order rounds differently.
    for (double& x : v) x = normal(rng) * (rng() % 3 == 0 ? 1e4 : 1);
    return v;
}

// A block's sums as the plain loops take them: an even and an odd partial sum per entry,
// then the odd point left over (into the even partial sum first for the column sums).
void ReferenceBlock(const std::vector<double>& z, std::size_t first, std::size_t m, std::size_t n,
                    double* g, double* zs) {
    const double* r = z.data() + first * n;
    for (std::size_t i = 0; i < n; ++i) {
        double s0 = 0, s1 = 0;
        std::size_t k = 0;
        for (; k + 2 <= m; k += 2) s0 += r[k * n + i], s1 += r[(k + 1) * n + i];
        if (k < m) s0 += r[k * n + i];
        zs[i] = s0 + s1;
        for (std::size_t j = i; j < n; ++j) {
            double e = 0, o = 0;
            for (k = 0; k + 2 <= m; k += 2) {
                e += r[k * n + i] * r[k * n + j];
                o += r[(k + 1) * n + i] * r[(k + 1) * n + j];
            }
            double d = e + o;
            if (k < m) d += r[k * n + i] * r[k * n + j];
            g[i * n + j] = d;
        }
    }
}

// Term counts below and above a vector's width, blocks of one point, odd and even counts,
// and the last block ending at the end of the rows (where a vector read may not run over).
TEST(FitCovariance, NormalSumsByFringeKeepThePlainLoopsBits) {
    std::mt19937_64 rng(7);
    for (std::size_t n : {1u, 3u, 7u, 8u, 9u, 21u, 37u}) {
        for (const std::vector<int>& counts :
             {std::vector<int>{1}, {2, 1, 5}, {64, 65, 3}, {130, 1, 77, 2}}) {
            std::vector<FitPoint> points;
            for (std::size_t b = 0; b < counts.size(); ++b)
                for (int k = 0; k < counts[b]; ++k) {
                    FitPoint p;
                    p.fringe = static_cast<int>(2 * b);
                    p.target = 0.5 * static_cast<double>(2 * b);
                    points.push_back(p);
                }
            const std::vector<double> z = RandomValues(points.size() * n, rng);
            const FringeNormalSums sums = BuildFringeNormalSums(points, z, static_cast<int>(n));
            ASSERT_EQ(sums.blocks.size(), counts.size());
            std::vector<double> g(counts.size() * n * n, 0.0), zs(counts.size() * n);
            std::vector<double> rhs(n, 0.0);
            for (std::size_t b = 0; b < counts.size(); ++b)
                ReferenceBlock(z, static_cast<std::size_t>(sums.blocks[b].first),
                               static_cast<std::size_t>(counts[b]), n, g.data() + b * n * n,
                               zs.data() + b * n);
            for (std::size_t k = 0; k < points.size(); ++k)
                for (std::size_t i = 0; i < n; ++i) rhs[i] += points[k].target * z[k * n + i];
            EXPECT_TRUE(SameBits(sums.blockG, g)) << n << " terms, " << counts.size() << " blocks";
            EXPECT_TRUE(SameBits(sums.blockZsum, zs)) << n << " terms";
            EXPECT_TRUE(SameBits(sums.targetRhs, rhs)) << n << " terms";
        }
    }
}

// The factor as the textbook loop takes it, every element one Dot of rows of L.
bool ReferenceFactor(const std::vector<double>& g, std::size_t n, std::vector<double>& l) {
    l.assign(n * n, 0.0);
    double maxDiag = 0;
    for (std::size_t i = 0; i < n; ++i) maxDiag = std::max(maxDiag, std::fabs(g[i * n + i]));
    for (std::size_t j = 0; j < n; ++j) {
        const double d = g[j * n + j] - Dot(&l[j * n], &l[j * n], j);
        if (!(d > 1e-12 * maxDiag)) return false;
        l[j * n + j] = std::sqrt(d);
        const double inv = 1 / l[j * n + j];
        for (std::size_t i = j + 1; i < n; ++i)
            l[i * n + j] = (g[j * n + i] - Dot(&l[i * n], &l[j * n], j)) * inv;
    }
    return true;
}

TEST(FitCovariance, CholeskyFactorKeepsThePlainLoopsBitsAndRefusesASingularMatrix) {
    std::mt19937_64 rng(11);
    for (std::size_t n : {1u, 2u, 5u, 6u, 13u, 37u}) {
        const std::vector<double> a = RandomValues((n + 4) * n, rng);
        std::vector<double> g(n * n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                for (std::size_t k = 0; k < n + 4; ++k) g[i * n + j] += a[k * n + i] * a[k * n + j];
        CholeskyFactor chol;
        std::vector<double> l;
        ASSERT_TRUE(chol.factor(g.data(), static_cast<int>(n)));
        ASSERT_TRUE(ReferenceFactor(g, n, l));
        EXPECT_TRUE(SameBits(std::vector<double>(chol.lowerData(), chol.lowerData() + n * n), l))
            << n << " terms";
        // The last term made a copy of the first: no longer positive definite.
        if (n < 2) continue;
        for (std::size_t i = 0; i < n; ++i) {
            g[i * n + n - 1] = g[i * n];
            g[(n - 1) * n + i] = g[i];
        }
        g[(n - 1) * n + n - 1] = g[0];
        EXPECT_FALSE(chol.factor(g.data(), static_cast<int>(n))) << n << " terms";
    }
}

TEST(FitCovariance, RowDotsSumsAndProductsKeepThePlainLoopsBits) {
    std::mt19937_64 rng(13);
    for (std::size_t n : {1u, 3u, 4u, 5u, 16u, 17u, 37u}) {
        const std::size_t rows = 9;
        const std::vector<double> z = RandomValues(rows * n, rng);
        const std::vector<double> a = RandomValues(n, rng), b = RandomValues(n, rng),
                                  c = RandomValues(n, rng);
        for (int count = 1; count <= 3; ++count) {
            std::vector<double> out[3] = {std::vector<double>(rows), std::vector<double>(rows),
                                          std::vector<double>(rows)};
            const double* vecs[3] = {a.data(), b.data(), c.data()};
            double* outs[3] = {out[0].data(), out[1].data(), out[2].data()};
            RowDots(z.data(), rows, n, vecs, count, outs);
            for (int v = 0; v < count; ++v)
                for (std::size_t k = 0; k < rows; ++k) {
                    const double want = Dot(z.data() + k * n, vecs[v], n);
                    EXPECT_EQ(std::memcmp(&out[v][k], &want, sizeof want), 0)
                        << n << " terms, vector " << v << ", row " << k;
                }
        }
        std::vector<double> sums = a, want = a;
        AddRows(z.data(), rows, n, sums.data());
        for (std::size_t k = 0; k < rows; ++k)
            for (std::size_t i = 0; i < n; ++i) want[i] += z[k * n + i];
        EXPECT_TRUE(SameBits(sums, want)) << n << " terms";

        // Rows named one by one, out of order and one twice.
        const std::vector<const double*> picked = {z.data() + 5 * n, z.data(), z.data() + 5 * n,
                                                   z.data() + 8 * n};
        std::vector<double> g = RandomValues(n * n, rng), gWant = g;
        SubtractRowProducts(picked.data(), picked.size(), n, g.data());
        for (const double* r : picked)
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = i; j < n; ++j) gWant[i * n + j] -= r[i] * r[j];
        EXPECT_TRUE(SameBits(g, gWant)) << n << " terms";
    }
}

}  // namespace
