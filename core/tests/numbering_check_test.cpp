/*
 * Checks the fringe-numbering check on synthetic interferograms. WavefrontFor scales a known
 * wavefront to a chosen number of fringes, ExactInterferogram places its fringe points, Exact
 * caches that per setup, and Interferogram adds noise and an optional central obstruction.
 * SampleOf builds the FitSample that LargestNumberingRatio and FindSuspects read. On clean data
 * the ratio must stay under the threshold. Each numbering mistake planted by Plant must raise the
 * ratio and be reported with the expected kind, fringes and reason. Applying the fixes must then
 * give the clean fit back.
 */
#include "core/numbering_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "core/progress.h"
#include "core/suspect_fixes.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike.h"
#include "core/zernike_fit.h"

namespace {

using namespace dirov::core;
using dirov::testing::PlaceFringePoints;
using dirov::testing::SyntheticWavefront;

// Terms run from 0 to kTop, so every fit and sample here uses kTop + 1 coefficients.
constexpr int kTop = 36;  // 37 terms
// The pupil centre is fixed at (400, 300) throughout this file.
constexpr double kRadiusPx = 250;

// An interferogram made from a known wavefront: about `fringes` fringes across the pupil at
// `wavesPerFringe`, the lowest fringe numbered 3.
struct Fringes {
    const char* name;
    int fringes;
    float wavesPerFringe;
    bool obstructed;
    // Passed to PlaceFringePoints as its spoke count.
    int spokes;
};

std::array<double, 51> WavefrontFor(const Fringes& s) {
    std::array<double, 51> c{};
    // Tilted, as fringes are usually set up, over defocus, astigmatism, coma and spherical.
    c[1] = 1.0, c[2] = 0.3, c[3] = 0.25, c[4] = 0.1, c[5] = -0.05, c[6] = 0.08, c[7] = -0.04,
    c[8] = 0.1, c[11] = 0.03, c[15] = 0.02;
    // The wavefront's range is sampled on an 81 by 81 grid, keeping only points within 0.97 of the
    // unit radius.
    double lo = 1e9, hi = -1e9;
    for (int i = -40; i <= 40; ++i)
        for (int j = -40; j <= 40; ++j) {
            const double x = i / 40.0, y = j / 40.0;
            if (x * x + y * y > 0.97 * 0.97) continue;
            const double w = SyntheticWavefront(c, kTop, x, y);
            lo = std::min(lo, w), hi = std::max(hi, w);
        }
    const double wpf = static_cast<double>(s.wavesPerFringe);
    // The peak-to-valley is scaled to fringes - 0.2 fringes. For example, 6 fringes at 0.5 waves
    // per fringe gives (6 - 0.2) * 0.5 = 2.9 waves.
    const double scale = (s.fringes - 0.2) * wpf / (hi - lo);
    for (double& v : c) v *= scale;
    // After scaling, the minimum moves to 2.6 * wpf. At 0.5 waves per fringe that is 1.3 waves.
    c[0] += (3 - 0.4) * wpf - lo * scale;  // lowest level below fringe 3
    return c;
}

Workspace ExactInterferogram(const Fringes& s) {
    Workspace ws;
    // Only the values 1 and 0.5 occur in kSetups, so the text matches the number.
    ws.wavesPerFringeText = s.wavesPerFringe == 1.0f ? "1" : "0.5";
    ws.WavesPerFringe = s.wavesPerFringe;
    ws.ZernikeTopIndex = kTop;
    PlaceFringePoints(ws, WavefrontFor(s), kTop, s.wavesPerFringe, s.spokes, 400, 300, kRadiusPx);
    return ws;
}

// The exact points with each coordinate scattered by up to noisePx.
Workspace Interferogram(const Fringes& s, const Workspace& exact, double noisePx,
                        std::mt19937& rng) {
    Workspace ws = exact;
    // The points are copied into fresh 1-based tables one at a time, so dropped points leave no
    // gaps in the counts.
    FringeTables kept;
    std::uniform_real_distribution<double> noise(-noisePx, noisePx);
    for (int f = 0; f <= kMaxFringeIndex; ++f)
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
            double x = ws.fringes.FringePointX(f, p), y = ws.fringes.FringePointY(f, p);
            if (s.obstructed && std::hypot(x - 400, y - 300) < 0.35 * kRadiusPx) continue;
            // Two draws are made for each kept point, so the rng state depends on how many points
            // survive the obstruction.
            if (noisePx > 0) x += noise(rng), y += noise(rng);
            const int n = kept.FringePointCount(f) + 1;
            kept.setFringePointCount(f, n);
            kept.FringePointX(f, n) = x;
            kept.FringePointY(f, n) = y;
        }
    ws.fringes = kept;
    return ws;
}

// z is row-major: point k's Zernike values start at k * terms. The coefficients start at zero.
FitSample SampleOf(const Workspace& ws) {
    FitSample s;
    s.terms = kTop + 1;
    s.wavesPerFringe = ws.WavesPerFringe;
    s.apertureCenterX = 400, s.apertureCenterY = 300, s.apertureRadiusPx = kRadiusPx;
    s.points = CollectFitPoints(ws, ws.WavesPerFringe);
    s.z.resize(s.points.size() * static_cast<std::size_t>(s.terms));
    for (std::size_t k = 0; k < s.points.size(); ++k)
        ZernikeValues(kTop, s.points[k].x, s.points[k].y,
                      s.z.data() + k * static_cast<std::size_t>(s.terms));
    s.coef.assign(static_cast<std::size_t>(s.terms), 0.0);
    return s;
}

// Runs the full fit with no progress reporting and keeps only the coefficients.
std::vector<double> Fit(const Workspace& ws) {
    NullProgress progress;
    return FitZernike(ws, CollectFitPoints(ws, ws.WavesPerFringe), kTop, ws.WavesPerFringe,
                      progress)
        .coef;
}

// Returns the fringe indices that hold any points, in ascending order.
std::vector<int> Used(const Workspace& ws) {
    std::vector<int> f;
    for (int i = 0; i <= kMaxFringeIndex; ++i)
        if (ws.fringes.FringePointCount(i) > 0) f.push_back(i);
    return f;
}

// Gives the points of fringe `from` to fringe `to`, after those already there.
void Renumber(FringeTables& t, int from, int to) {
    for (int p = 1; p <= t.FringePointCount(from); ++p) {
        const int n = t.FringePointCount(to) + 1;
        t.setFringePointCount(to, n);
        t.FringePointX(to, n) = t.FringePointX(from, p);
        t.FringePointY(to, n) = t.FringePointY(from, p);
    }
    t.setFringePointCount(from, 0);
}

// Each fringe count appears once open and once obstructed, with the waves per fringe swapped
// between the two.
const Fringes kSetups[] = {
    {"Six", 6, 0.5f, false, 72},         {"SixObstructed", 6, 1.0f, true, 72},
    {"Twelve", 12, 1.0f, false, 64},     {"TwelveObstructed", 12, 0.5f, true, 64},
    {"TwentyFive", 25, 0.5f, false, 64}, {"TwentyFiveObstructed", 25, 1.0f, true, 64},
};

// Placing the exact points is slow: once per interferogram.
const Workspace& Exact(const Fringes& s) {
    // The cache is indexed by the setup's position in kSetups, so s must be an element of that
    // array. A setup with zero points has not been built yet. The cache lives for the whole test
    // run.
    static std::vector<Workspace> made(std::size(kSetups));
    const std::size_t i = static_cast<std::size_t>(&s - kSetups);
    if (made[i].fringes.totalPoints() == 0) made[i] = ExactInterferogram(s);
    return made[i];
}

// No finding on clean measurements scattered by up to 0.25 or 0.5 px. The largest ratio is
// printed: it is what the threshold was set from.
TEST(NumberingCheck, CleanMeasurementsStayBelowTheThreshold) {
    // A fixed seed makes the draws, and so the printed worst ratios, repeatable.
    std::mt19937 rng(101);
    const ConfidenceOptions options;
    for (const Fringes& s : kSetups) {
        double worst = 0;
        const Workspace& exact = Exact(s);
        for (int draw = 0; draw < 200; ++draw) {
            // Draws alternate between 0.25 px and 0.5 px of scatter.
            const Workspace ws = Interferogram(s, exact, draw % 2 ? 0.5 : 0.25, rng);
            const FitSample sample = SampleOf(ws);
            // The search stops at once when the first round's best is below the threshold.
            const double ratio = LargestNumberingRatio(sample);
            worst = draw == 0 ? ratio : std::max(worst, ratio);
            ASSERT_LT(ratio, options.numberingThreshold) << s.name << " draw " << draw;
        }
        std::printf("%s: %zu fringes, largest ratio on clean data %.1f\n", s.name,
                    Used(exact).size(), worst);
    }
}

// FringeFree moves a fringe onto an unused number, FringeTaken moves it onto a used one, Swap
// exchanges two fringes, Skip shifts a tail of fringes up by one, and Repeat shifts it down by
// one.
enum class Mistake { FringeFree, FringeTaken, Swap, Skip, Repeat };
enum class Place { First, Middle, Last };

struct Expected {
    SuspectKind kind;
    int fringe, lastFringe;  // as planted
    std::string words;       // a part of the reason
};

std::string Shown(int f) { return std::to_string(f + 1); }

// Plants the mistake into `ws` (and for a free number in the middle, takes the fringe after it
// out of `clean` too, so that the number is free); returns what should be found.
Expected Plant(Mistake m, Place place, Workspace& ws, Workspace& clean) {
    const std::vector<int> u = Used(ws);
    const int B = static_cast<int>(u.size());
    // For example, 12 used fringes give mid = 5, the sixth used fringe.
    const int mid = B / 2 - 1;
    auto at = [&](int i) { return u[static_cast<std::size_t>(i)]; };
    FringeTables& t = ws.fringes;
    switch (m) {
        case Mistake::FringeFree: {
            const int i = place == Place::First ? 0 : place == Place::Last ? B - 1 : mid;
            const int shift = place == Place::First ? -1 : 1;
            if (place == Place::Middle) {
                // Emptying the next fringe in both workspaces frees its number for the shift and
                // keeps clean the same as the planted set apart from the numbering.
                t.setFringePointCount(at(mid + 1), 0);
                clean.fringes.setFringePointCount(at(mid + 1), 0);
            }
            Renumber(t, at(i), at(i) + shift);
            return {SuspectKind::Fringe, at(i) + shift, at(i) + shift,
                    "fringe " + Shown(at(i) + shift) + " looks numbered one too " +
                        (shift > 0 ? "high: it is fringe " : "low: it is fringe ") + Shown(at(i))};
        }
        case Mistake::FringeTaken: {
            const int i = place == Place::First ? 0 : place == Place::Last ? B - 1 : mid;
            // The last fringe merges into the one before it; every other place merges into the one
            // after.
            const int to = place == Place::Last ? at(i - 1) : at(i + 1);
            Renumber(t, at(i), to);
            return {SuspectKind::TwoFringes, to, to,
                    "fringe " + Shown(to) + " holds two fringes: points "};
        }
        case Mistake::Swap: {
            const int i = place == Place::First ? 0 : place == Place::Last ? B - 2 : mid;
            // Number 100 holds one fringe's points while the two exchange numbers.
            Renumber(t, at(i), 100);
            Renumber(t, at(i + 1), at(i));
            Renumber(t, 100, at(i + 1));
            return {SuspectKind::Swap, at(i), at(i + 1),
                    "fringes " + Shown(at(i)) + " and " + Shown(at(i + 1)) + " look swapped"};
        }
        case Mistake::Skip:
        case Mistake::Repeat: {
            // This is an index into the used fringes, not a fringe number.
            const int from = place == Place::First ? 2 : place == Place::Last ? B - 2 : B / 2;
            const int shift = m == Mistake::Skip ? 1 : -1;
            // Skip walks from the top down, so each target (for example at(B-1)+1) is empty when
            // points arrive. Repeat walks upward from `from`: its first move lands on at(from-1)'s
            // number and merges the two, and each later target was emptied one step before.
            for (int i = shift > 0 ? B - 1 : from; i >= from && i < B; i -= shift)
                Renumber(t, at(i), at(i) + shift);
            // The same fit comes from the fringes before the step numbered the other way: the
            // finding names the shorter side.
            const bool early = from > B - from;
            const std::string what = m == Mistake::Skip ? "skipped" : "repeated";
            if (early)
                return {SuspectKind::Step, at(0), at(from - 1),
                        "fringes " + Shown(at(0)) + " to " + Shown(at(from - 1)) +
                            " look numbered one too " + (shift > 0 ? "low" : "high") +
                            ": a number was " + what};
            // For example, Place::First with 12 used fringes gives from = 2, which is not more
            // than 10. The finding then spans the shifted numbers of at(2) through at(11).
            return {SuspectKind::Step, at(from) + shift, at(B - 1) + shift,
                    "fringes " + Shown(at(from) + shift) + " to " + Shown(at(B - 1) + shift) +
                        " look numbered one too " + (shift > 0 ? "high" : "low") +
                        ": a number was " + what};
        }
    }
    // Reached only for a Mistake value outside the cases above.
    return {};
}

struct PlantCase {
    Mistake mistake;
    Place place;
};

class Planted : public ::testing::TestWithParam<PlantCase> {};

// Every planting is found, described, and fixed: "Fix all" gives the points back their
// numbers, so the fit equals the unplanted one (up to a whole-fringe piston, which a step
// described from the other side leaves).
TEST_P(Planted, IsFoundDescribedAndFixed) {
    const PlantCase pc = GetParam();
    std::mt19937 rng(7);
    ConfidenceOptions options;
    for (const Fringes& s : kSetups) {
        SCOPED_TRACE(s.name);
        // One rng is shared across the setups, so each setup's noise depends on the order of
        // kSetups.
        Workspace clean = Interferogram(s, Exact(s), 0.5, rng);
        Workspace ws = clean;
        // Plant may also empty a fringe in clean, so clean is compared only after planting.
        const Expected e = Plant(pc.mistake, pc.place, ws, clean);
        const FitSample sample = SampleOf(ws);
        const ResidualAnalysis found = FindSuspects(sample, options);
        const double ratio = LargestNumberingRatio(sample);
        EXPECT_GT(ratio, options.numberingThreshold);
        ASSERT_FALSE(found.suspects.empty());
        std::string all;
        for (const Suspect& f : found.suspects) all += "\n  " + f.reason;
        if (pc.mistake == Mistake::Repeat) {
            // A repeated number merges two fringes as well: both are named.
            EXPECT_LE(found.suspects.size(), 2u) << all;
        } else {
            ASSERT_EQ(found.suspects.size(), 1u) << all;
            const Suspect& f = found.suspects[0];
            EXPECT_EQ(f.kind, e.kind) << all;
            EXPECT_EQ(f.fringe, e.fringe) << all;
            EXPECT_EQ(f.lastFringe, e.lastFringe) << all;
            EXPECT_NE(f.reason.find(e.words), std::string::npos) << f.reason << "\n" << e.words;
        }
        Workspace fixed = ws;
        // Only the fixes that CompatibleFixes keeps from the suspects are applied to the planted
        // tables.
        fixed.fringes = FixedFringes(ws.fringes, CompatibleFixes(found.suspects));
        const std::vector<double> want = Fit(clean), got = Fit(fixed);
        const double wpf = static_cast<double>(s.wavesPerFringe);
        // The piston difference is measured in fringes and must be a whole number.
        const double piston = (got[0] - want[0]) / wpf;
        EXPECT_NEAR(piston, std::round(piston), 1e-6) << all;
        double worst = 0;
        // Starts at 1 because term 0, the piston, is checked above.
        for (std::size_t i = 1; i < want.size(); ++i)
            worst = std::max(worst, std::fabs(got[i] - want[i]));
        EXPECT_LT(worst, 1e-6) << all;
    }
}

// Fifteen cases: each of the five mistakes at each of the three places.
INSTANTIATE_TEST_SUITE_P(
    NumberingCheck, Planted,
    ::testing::Values(
        PlantCase{Mistake::FringeFree, Place::First}, PlantCase{Mistake::FringeFree, Place::Middle},
        PlantCase{Mistake::FringeFree, Place::Last}, PlantCase{Mistake::FringeTaken, Place::First},
        PlantCase{Mistake::FringeTaken, Place::Middle},
        PlantCase{Mistake::FringeTaken, Place::Last}, PlantCase{Mistake::Swap, Place::First},
        PlantCase{Mistake::Swap, Place::Middle}, PlantCase{Mistake::Swap, Place::Last},
        PlantCase{Mistake::Skip, Place::First}, PlantCase{Mistake::Skip, Place::Middle},
        PlantCase{Mistake::Skip, Place::Last}, PlantCase{Mistake::Repeat, Place::First},
        PlantCase{Mistake::Repeat, Place::Middle}, PlantCase{Mistake::Repeat, Place::Last}));

}  // namespace
