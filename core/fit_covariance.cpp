#include "core/fit_covariance.h"

#include <algorithm>
#include <cmath>

namespace dirov::core {

bool CholeskyFactor::factor(const double* g, int n) {
    m_n = n;
    const std::size_t N = static_cast<std::size_t>(n);
    m_l.assign(N * N, 0.0);
    double maxDiag = 0;
    for (std::size_t i = 0; i < N; ++i) maxDiag = std::max(maxDiag, std::fabs(g[i * N + i]));
    const double floor = 1e-12 * maxDiag;
    for (std::size_t j = 0; j < N; ++j) {
        double d = g[j * N + j];
        const double* lj = m_l.data() + j * N;
        for (std::size_t k = 0; k < j; ++k) d -= lj[k] * lj[k];
        if (!(d > floor)) return false;
        const double ljj = std::sqrt(d);
        m_l[j * N + j] = ljj;
        for (std::size_t i = j + 1; i < N; ++i) {
            double s = g[j * N + i];  // upper triangle: G(j, i) == G(i, j)
            const double* li = m_l.data() + i * N;
            for (std::size_t k = 0; k < j; ++k) s -= li[k] * lj[k];
            m_l[i * N + j] = s / ljj;
        }
    }
    return true;
}

void CholeskyFactor::solveLower(double* b) const {
    const std::size_t N = static_cast<std::size_t>(m_n);
    for (std::size_t i = 0; i < N; ++i) {
        double s = b[i];
        const double* li = m_l.data() + i * N;
        for (std::size_t k = 0; k < i; ++k) s -= li[k] * b[k];
        b[i] = s / li[i];
    }
}

void CholeskyFactor::solveUpper(double* b) const {
    const std::size_t N = static_cast<std::size_t>(m_n);
    for (std::size_t ii = N; ii-- > 0;) {
        double s = b[ii];
        for (std::size_t k = ii + 1; k < N; ++k) s -= m_l[k * N + ii] * b[k];
        b[ii] = s / m_l[ii * N + ii];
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

FringeNormalSums BuildFringeNormalSums(const std::vector<FitPoint>& points, const std::vector<double>& z, int n) {
    FringeNormalSums sums;
    sums.terms = n;
    const std::size_t N = static_cast<std::size_t>(n);
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (sums.blocks.empty() || sums.blocks.back().fringe != points[k].fringe) {
            FringeNormalSums::Block b;
            b.fringe = points[k].fringe;
            b.first = static_cast<int>(k);
            b.target = points[k].target;
            sums.blocks.push_back(b);
        }
        ++sums.blocks.back().count;
    }
    sums.blockG.assign(sums.blocks.size() * N * N, 0.0);
    sums.blockZsum.assign(sums.blocks.size() * N, 0.0);
    for (std::size_t b = 0; b < sums.blocks.size(); ++b) {
        double* g = sums.blockG.data() + b * N * N;
        double* zs = sums.blockZsum.data() + b * N;
        const auto& blk = sums.blocks[b];
        for (int k = blk.first; k < blk.first + blk.count; ++k) {
            const double* zk = z.data() + static_cast<std::size_t>(k) * N;
            for (std::size_t i = 0; i < N; ++i) {
                const double zi = zk[i];
                double* gi = g + i * N;
                for (std::size_t j = i; j < N; ++j) gi[j] += zi * zk[j];
                zs[i] += zi;
            }
        }
    }
    sums.G.assign(N * N, 0.0);
    for (std::size_t b = 0; b < sums.blocks.size(); ++b) {
        const double* g = sums.blockG.data() + b * N * N;
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = i; j < N; ++j) sums.G[i * N + j] += g[i * N + j];
    }
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < i; ++j) sums.G[i * N + j] = sums.G[j * N + i];
    return sums;
}

}  // namespace dirov::core
