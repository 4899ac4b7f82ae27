#pragma once
// Fringe numbering mistakes: a fringe numbered one off, two neighbours' numbers swapped, every
// fringe from one place on numbered one off (a number skipped or repeated), and one number
// holding the points of two fringes.
//
// Each possible mistake is a change of the levels the points are fitted to. The sum of squared
// residuals of the least-squares surface is a quadratic in those levels, so the drop that
// fixing a mistake would give follows from the residual sums and Zernike row sums of the points
// it touches, without a refit. The largest drop is taken as a finding when it exceeds
// `threshold` times the residual variance left after it (a likelihood ratio for Gaussian
// scatter); the levels are then changed and the search repeated until nothing passes.
// The surface used has at most 4 + 2 x (number of fringes) terms: with few fringes a full
// 37-term surface can fold to pass a misnumbered fringe.
#include <vector>

#include "core/confidence.h"

namespace dirov::core {

struct FringeNormalSums;

// The findings in the order they were found, each with its fix as point moves. `sums`, when
// given, are BuildFringeNormalSums of the sample (they are built otherwise).
std::vector<Suspect> FindNumberingMistakes(const FitSample& sample, double threshold,
                                           const FringeNormalSums* sums = nullptr);

// The largest drop of the first round over the residual variance left after it: what the
// threshold is compared with (0 when nothing can be judged). For setting the threshold.
double LargestNumberingRatio(const FitSample& sample);

}  // namespace dirov::core
