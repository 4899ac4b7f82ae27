/*
 * Tests the fit confidence judgement on fringe points placed exactly on a known surface, with or
 * without pixel noise, then spoiled in controlled ways. The spoilings are misnumbered, swapped or
 * merged fringes, points moved to the next fringe, a single displaced point, and thin or missing
 * sampling. Checks cover residuals, coefficient and figure sigmas against the spread over noisy
 * repeats, suspects and their fixes, and sampling warnings. They also cover reuse of the fit's own
 * sample, carried-over normal sums and the locale of the report lines.
 */
#include "core/confidence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "core/aberrations.h"
#include "core/error.h"
#include "core/fit_covariance.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"

namespace {

using namespace dirov::core;
using dirov::testing::PlaceFringePoints;

// Tilt, power, astigmatism, coma and spherical on a piston that keeps every level positive:
// fringes 19 to 36 at half a wave per fringe.
std::array<double, 51> TestCoefficients() {
    std::array<double, 51> c{};
    // 12 waves of piston is 24 fringes at 0.5 waves per fringe, lifting every level above 0.
    c[0] = 12;
    c[1] = 3;
    c[2] = -1.5;
    c[3] = 2.5;
    c[4] = 0.6;
    c[5] = -0.4;
    c[6] = 0.3;
    c[7] = 0.2;
    c[8] = 0.3;
    return c;
}

// Places points for terms up to 24 at 0.5 waves per fringe along the given number of spokes. It
// marks the image loaded and the term choice "Auto", which gives the 25 terms the tests expect.
Workspace MakeWorkspace(const std::array<double, 51>& coef = TestCoefficients(), int spokes = 48) {
    Workspace ws;
    ws.ImageLoaded = true;
    ws.wavesPerFringeText = "0.5";
    ws.zernikeNumberChoice = "Auto";
    PlaceFringePoints(ws, coef, 24, 0.5f, spokes);
    return ws;
}

void Apply(Workspace& ws) {
    NullProgress progress;
    ApplyFit(ws, progress);
}

// draws sets how many coefficient samples spread the figures. With 0, residuals, suspects and
// coefficient sigmas are still checked by the tests that use it.
FitConfidence Judge(const Workspace& ws, int draws = 300) {
    NullProgress progress;
    ConfidenceOptions options;
    options.draws = draws;
    return ComputeFitConfidence(ws, progress, options);
}

// Draws x then y noise for every point in fringe and point order, so a seeded rng gives repeatable
// positions.
void AddPositionNoise(Workspace& ws, double sigmaPx, std::mt19937& rng) {
    std::normal_distribution<double> noise(0, sigmaPx);
    for (int f = 0; f <= kMaxFringeIndex; ++f)
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
            ws.fringes.FringePointX(f, p) += noise(rng);
            ws.fringes.FringePointY(f, p) += noise(rng);
        }
}

// Moves the listed points (ascending numbers) of fringe `from` to the end of fringe `to`;
// returns their new point numbers.
std::vector<int> MovePoints(Workspace& ws, int from, int to, const std::vector<int>& numbers) {
    auto& t = ws.fringes;
    std::vector<int> moved;
    // Copies are appended first, while the given numbers still refer to the original points.
    for (int p : numbers) {
        const int q = t.FringePointCount(to) + 1;
        t.setFringePointCount(to, q);
        t.FringePointX(to, q) = t.FringePointX(from, p);
        t.FringePointY(to, q) = t.FringePointY(from, p);
        moved.push_back(q);
    }
    // Deleting from the highest number down keeps the numbers still to delete valid, since each
    // removal slides the later points down one slot.
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        const int count = t.FringePointCount(from);
        for (int p = *it; p < count; ++p) {
            t.FringePointX(from, p) = t.FringePointX(from, p + 1);
            t.FringePointY(from, p) = t.FringePointY(from, p + 1);
        }
        t.setFringePointCount(from, count - 1);
    }
    return moved;
}

std::vector<int> AllNumbers(const Workspace& ws, int f) {
    std::vector<int> v;
    // Point numbers run from 1 to the count.
    for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) v.push_back(p);
    return v;
}

int FirstFringe(const Workspace& ws) {
    // Returns -1 when no fringe holds a point.
    for (int f = 0; f <= kMaxFringeIndex; ++f)
        if (ws.fringes.FringePointCount(f) > 0) return f;
    return -1;
}

int LastFringe(const Workspace& ws) {
    // Returns -1 when no fringe holds a point.
    for (int f = kMaxFringeIndex; f >= 0; --f)
        if (ws.fringes.FringePointCount(f) > 0) return f;
    return -1;
}

std::vector<Suspect> OfKind(const FitConfidence& c, SuspectKind kind) {
    std::vector<Suspect> v;
    for (const Suspect& s : c.suspects)
        if (s.kind == kind) v.push_back(s);
    return v;
}

TEST(Confidence, ExactPointsGiveRoundingResidualsAndTinySpreads) {
    Workspace ws = MakeWorkspace();
    Apply(ws);
    const FitConfidence c = Judge(ws);

    // Every point gets a residual, listed from point 1 of the first marked fringe.
    ASSERT_EQ(c.pointCount, ws.fringes.totalPoints());
    ASSERT_EQ(c.residuals.size(), static_cast<std::size_t>(c.pointCount));
    EXPECT_EQ(c.termCount, 25);
    // Exact points fit to rounding, so residuals stay under 1e-9 waves and no suspect or warning
    // arises.
    for (const PointResidual& r : c.residuals) EXPECT_LT(std::fabs(r.residualWaves), 1e-9);
    EXPECT_EQ(c.residuals.front().fringe, FirstFringe(ws));
    EXPECT_EQ(c.residuals.front().point, 1);
    const int f0 = FirstFringe(ws);
    EXPECT_NEAR(c.residuals.front().imageX, ws.fringes.FringePointX(f0, 1), 1e-9);
    EXPECT_NEAR(c.residuals.front().imageY, ws.fringes.FringePointY(f0, 1), 1e-9);
    EXPECT_LT(c.residualSigma, 1e-9);
    EXPECT_TRUE(c.suspects.empty());
    EXPECT_TRUE(c.warnings.empty());

    ASSERT_TRUE(c.uncertaintiesAvailable);
    ASSERT_EQ(c.coefficientSigma.size(), 25u);
    for (double s : c.coefficientSigma) EXPECT_LT(s, 1e-9);
    EXPECT_EQ(c.draws, 300);
    const FigureSigmas& f = c.figures;
    for (const FigureSpread* s :
         {&f.peakToValley, &f.rms, &f.strehl, &f.tilt, &f.defocus, &f.astigmatism, &f.coma,
          &f.spherical, &f.tiltAngle, &f.astigmatismAngle, &f.comaAngle})
        EXPECT_LT(s->sigma, 1e-7);
    // The nominal figures are those of the report.
    EXPECT_DOUBLE_EQ(f.peakToValley.value, ws.PeakToValley);
    EXPECT_DOUBLE_EQ(f.rms.value, ws.RmsError);
    EXPECT_DOUBLE_EQ(f.strehl.value, ws.StrehlRatio);
    // The astigmatism figure is 2 * hypot(c4, c5) = 2 * hypot(0.6, 0.4).
    EXPECT_NEAR(f.astigmatism.value, 2 * std::hypot(0.6, 0.4), 1e-9);
    EXPECT_FALSE(f.bestFitConic.has_value());
}

TEST(Confidence, ResidualsAreThoseOfTheRmsFitErrorButSuspectsIgnoreTheReference) {
    Workspace ws = MakeWorkspace();
    ws.referenceTable.setCell(4, 1, "0.2");  // term 3, in fringes
    Apply(ws);
    // The reference shifts the residuals and the RMS fit error, but suspects and the residual
    // sigma stay as for exact points.
    const FitConfidence c = Judge(ws, 0);
    double sumSq = 0;
    for (const PointResidual& r : c.residuals) sumSq += r.residualWaves * r.residualWaves;
    const double rms = std::sqrt(sumSq / static_cast<double>(c.residuals.size()));
    EXPECT_GT(rms, 0.01);
    EXPECT_NEAR(c.rmsFitError, rms, 1e-12);
    // The shown RMS fit error is the same value formatted to 3 decimals in the workspace locale.
    EXPECT_EQ(formatFixed(rms, 3, ws.locale), ws.shown.rmsFitError);
    EXPECT_TRUE(c.suspects.empty());
    EXPECT_LT(c.residualSigma, 1e-9);
}

// The spread of the coefficients over many noisy measurements of one surface is what the
// covariance of a single measurement predicts.
TEST(Confidence, CoefficientSigmasMatchTheSpreadOfNoisyRepeats) {
    Workspace exact = MakeWorkspace();
    // Tilt and power are removed so the PV, RMS and Strehl collected below are the report's usual
    // figures.
    exact.removeGroups[static_cast<std::size_t>(RemoveGroup::Tilt)] = true;
    exact.removeGroups[static_cast<std::size_t>(RemoveGroup::Power)] = true;
    std::mt19937 rng(11);
    constexpr int kRepeats = 300;
    constexpr int kTerms = 25;
    std::vector<double> sum(kTerms, 0.0), sumSq(kTerms, 0.0), predictedSq(kTerms, 0.0);
    // PV, RMS and Strehl as the report computes them (tilt and power removed, as usual), and
    // the astigmatism, coma and spherical figures.
    std::vector<std::vector<double>> figures(6);
    for (int r = 0; r < kRepeats; ++r) {
        Workspace ws = exact;
        // Each repeat adds fresh 0.4 px noise per coordinate from the one rng stream.
        AddPositionNoise(ws, 0.4, rng);
        Apply(ws);
        const FitConfidence c = Judge(ws, 0);
        ASSERT_TRUE(c.uncertaintiesAvailable);
        for (int i = 0; i < kTerms; ++i) {
            const double v = ws.ZernikeCoef[static_cast<std::size_t>(i)];
            sum[static_cast<std::size_t>(i)] += v;
            sumSq[static_cast<std::size_t>(i)] += v * v;
            predictedSq[static_cast<std::size_t>(i)] +=
                c.coefficientSigma[static_cast<std::size_t>(i)] *
                c.coefficientSigma[static_cast<std::size_t>(i)];
        }
        figures[0].push_back(ws.PeakToValley);
        figures[1].push_back(ws.RmsError);
        figures[2].push_back(ws.StrehlRatio);
        const LowOrderFigures low = ComputeLowOrderFigures(ws);
        figures[3].push_back(low.astigmatism);
        figures[4].push_back(low.coma);
        figures[5].push_back(low.spherical);
    }
    // Term 0, piston, is not compared.
    for (int i = 1; i < kTerms; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double mean = sum[k] / kRepeats;
        // The sample standard deviation over the repeats is (sumSq - n mean²) / (n - 1).
        const double observed = std::sqrt((sumSq[k] - kRepeats * mean * mean) / (kRepeats - 1));
        // The prediction is the RMS of the per-repeat sigmas and must match within 20 %.
        const double predicted = std::sqrt(predictedSq[k] / kRepeats);
        EXPECT_NEAR(predicted / observed, 1.0, 0.2)
            << "term " << i << ": predicted " << predicted << ", observed " << observed;
    }

    // The figure spreads of one noisy measurement against the spread over the repeats.
    Workspace one = exact;
    AddPositionNoise(one, 0.4, rng);
    Apply(one);
    const FitConfidence c = Judge(one);
    const FigureSpread* predicted[6] = {&c.figures.peakToValley, &c.figures.rms,
                                        &c.figures.strehl,       &c.figures.astigmatism,
                                        &c.figures.coma,         &c.figures.spherical};
    for (int k = 0; k < 6; ++k) {
        const auto& v = figures[static_cast<std::size_t>(k)];
        double m = 0, s = 0;
        for (double x : v) m += x;
        m /= static_cast<double>(v.size());
        for (double x : v) s += (x - m) * (x - m);
        const double observed = std::sqrt(s / static_cast<double>(v.size() - 1));
        // Figure sigmas from one measurement are allowed 30 %, looser than the coefficients' 20 %.
        EXPECT_NEAR(predicted[k]->sigma / observed, 1.0, 0.3)
            << "figure " << k << ": predicted " << predicted[k]->sigma << ", observed " << observed;
    }
}

// Misnumbered fringes. Only even fringe numbers are marked here, so a fringe numbered one off
// lands on an empty slot instead of merging with its neighbour.
struct RenumberCase {
    const char* name;
    int from;  // 0 and 1 stand for the first and last marked fringe, else the index itself
    int shift;
    double noisePx;
};

class MisnumberedFringe : public ::testing::TestWithParam<RenumberCase> {};

TEST_P(MisnumberedFringe, IsFlaggedAsThatFringe) {
    const RenumberCase& rc = GetParam();
    Workspace ws = MakeWorkspace();
    for (int f = 1; f <= kMaxFringeIndex; f += 2) ws.fringes.setFringePointCount(f, 0);
    std::mt19937 rng(5);
    if (rc.noisePx > 0) AddPositionNoise(ws, rc.noisePx, rng);
    const int from = rc.from == 0 ? FirstFringe(ws) : rc.from == 1 ? LastFringe(ws) : rc.from;
    const int to = from + rc.shift;
    // The target slot must be empty, so the move only renumbers the fringe.
    ASSERT_EQ(ws.fringes.FringePointCount(to), 0);
    MovePoints(ws, from, to, AllNumbers(ws, from));
    Apply(ws);
    const FitConfidence c = Judge(ws, 0);

    const auto fringes = OfKind(c, SuspectKind::Fringe);
    ASSERT_EQ(fringes.size(), 1u) << (fringes.empty() ? "" : fringes[1].reason);
    const Suspect& s = fringes[0];
    EXPECT_EQ(s.fringe, to);
    EXPECT_EQ(s.point, 0);
    EXPECT_EQ(s.likelyFringe, from);
    // One fringe is 0.5 waves here, so a shift of ±1 gives an offset of about ±0.5 waves.
    EXPECT_NEAR(s.offsetWaves, 0.5 * rc.shift, 0.05);
    // The text numbers fringes from 1, so index `to` appears as to + 1.
    const std::string expected = "fringe " + std::to_string(to + 1) + " looks numbered one too " +
                                 (rc.shift > 0 ? "high" : "low") + ": it is fringe " +
                                 std::to_string(from + 1);
    EXPECT_EQ(s.reason, expected);
    // The fix moves every point now on the misnumbered fringe.
    EXPECT_EQ(s.fix.moves.size(), static_cast<std::size_t>(ws.fringes.FringePointCount(to)));
    // Renumbered, its points agree with the surface again; with noise a 3.5-sigma rule may
    // still catch one ordinary point among hundreds, but none of the renumbered fringe.
    const auto points = OfKind(c, SuspectKind::Point);
    EXPECT_LE(points.size(), rc.noisePx > 0 ? 1u : 0u) << points.front().reason;
    for (const Suspect& p : points) EXPECT_NE(p.fringe, to) << p.reason;
}

// The noisy cases shift fringes 28 and 24 with 0.4 px of noise; the others are exact.
INSTANTIATE_TEST_SUITE_P(Confidence, MisnumberedFringe,
                         ::testing::Values(RenumberCase{"MiddleUp", 26, +1, 0},
                                           RenumberCase{"MiddleDown", 26, -1, 0},
                                           RenumberCase{"FirstDown", 0, -1, 0},
                                           RenumberCase{"LastUp", 1, +1, 0},
                                           RenumberCase{"MiddleUpNoisy", 28, +1, 0.4},
                                           RenumberCase{"MiddleDownNoisy", 24, -1, 0.4}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Confidence, TwoSwappedNeighbourFringesAreBothFlagged) {
    Workspace ws = MakeWorkspace();
    auto& t = ws.fringes;
    // Coordinates are swapped up to the larger count, then the counts are swapped, so each number
    // now holds the other's curve.
    for (int p = 1; p <= std::max(t.FringePointCount(25), t.FringePointCount(26)); ++p) {
        std::swap(t.FringePointX(25, p), t.FringePointX(26, p));
        std::swap(t.FringePointY(25, p), t.FringePointY(26, p));
    }
    const int c25 = t.FringePointCount(25), c26 = t.FringePointCount(26);
    t.setFringePointCount(25, c26);
    t.setFringePointCount(26, c25);
    Apply(ws);
    const FitConfidence c = Judge(ws, 0);
    ASSERT_EQ(c.suspects.size(), 1u);
    EXPECT_EQ(c.suspects[0].kind, SuspectKind::Swap);
    EXPECT_EQ(c.suspects[0].fringe, 25);
    EXPECT_EQ(c.suspects[0].lastFringe, 26);
    // Indices 25 and 26 appear as 26 and 27.
    EXPECT_EQ(c.suspects[0].reason, "fringes 26 and 27 look swapped");
}

class PointsOnTheWrongFringe : public ::testing::TestWithParam<double> {};

TEST_P(PointsOnTheWrongFringe, FlagsExactlyThosePoints) {
    Workspace ws = MakeWorkspace();
    std::mt19937 rng(3);
    if (GetParam() > 0) AddPositionNoise(ws, GetParam(), rng);
    ASSERT_GE(ws.fringes.FringePointCount(25), 12);
    // Points 2, 7 and 12 of fringe 25 go to the end of fringe 26. The returned numbers are where
    // they landed, which the suspects must name.
    const std::vector<int> moved = MovePoints(ws, 25, 26, {2, 7, 12});
    Apply(ws);
    const FitConfidence c = Judge(ws, 0);

    EXPECT_TRUE(OfKind(c, SuspectKind::Fringe).empty());
    const auto points = OfKind(c, SuspectKind::Point);
    ASSERT_EQ(points.size(), 3u);
    std::vector<int> numbers;
    for (const Suspect& s : points) {
        EXPECT_EQ(s.fringe, 26);
        EXPECT_EQ(s.likelyFringe, 25);
        // Half a wave is one fringe at 0.5 waves per fringe.
        EXPECT_NEAR(s.offsetWaves, 0.5, 0.1);
        EXPECT_NE(s.reason.find(" of fringe 27 sits 0."), std::string::npos) << s.reason;
        EXPECT_NE(s.reason.find("above the fitted surface: belongs to fringe 26?"),
                  std::string::npos)
            << s.reason;
        numbers.push_back(s.point);
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, moved);
}

INSTANTIATE_TEST_SUITE_P(Confidence, PointsOnTheWrongFringe, ::testing::Values(0.0, 0.4));

// A whole fringe given its neighbour's number merges into it: one number holds two curves, and
// the fix moves exactly the merged points back.
TEST(Confidence, AFringeMergedIntoItsNeighbourIsReportedAsTwoFringes) {
    Workspace ws = MakeWorkspace();
    // moved holds the new numbers on fringe 26, which the fix must send back to 25.
    const std::vector<int> moved = MovePoints(ws, 25, 26, AllNumbers(ws, 25));
    Apply(ws);
    const FitConfidence c = Judge(ws, 0);
    ASSERT_EQ(c.suspects.size(), 1u) << c.suspects[1].reason;
    const Suspect& s = c.suspects[0];
    EXPECT_EQ(s.kind, SuspectKind::TwoFringes);
    EXPECT_EQ(s.fringe, 26);
    EXPECT_EQ(s.likelyFringe, 25);
    EXPECT_EQ(s.reason.rfind("fringe 27 holds two fringes: points ", 0), 0u) << s.reason;
    std::vector<int> numbers;
    for (const PointMove& m : s.fix.moves) {
        EXPECT_EQ(m.fringe, 26);
        EXPECT_EQ(m.toFringe, 25);
        numbers.push_back(m.point);
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, moved);
}

TEST(Confidence, OneMisplacedPointIsFlaggedWithoutAFringeToBlame) {
    Workspace ws = MakeWorkspace();
    std::mt19937 rng(9);
    AddPositionNoise(ws, 0.4, rng);
    // A 6 px shift is less than a fringe spacing, so no likelyFringe is expected.
    ws.fringes.FringePointX(27, 4) += 6;  // part of the way to the next fringe
    Apply(ws);
    const FitConfidence c = Judge(ws, 0);
    const auto points = OfKind(c, SuspectKind::Point);
    ASSERT_GE(points.size(), 1u);
    EXPECT_LE(points.size(), 2u) << points.back().reason;  // one ordinary point may pass 3.5 sigma
    EXPECT_EQ(points[0].fringe, 27);
    EXPECT_EQ(points[0].point, 4);
    EXPECT_FALSE(points[0].likelyFringe.has_value());
    EXPECT_NEAR(points[0].offsetPixels, -6,
                1.5);  // x moved 6 px; the slope there points mostly along x
    EXPECT_NE(points[0].reason.find(" px off where the points scatter by 0.4 px: misplaced?"),
              std::string::npos)
        << points[0].reason;
    // The scatter is measured across the fringes, in pixels: it is the noise put in.
    EXPECT_NEAR(c.robustSigmaPixels, 0.4, 0.08);
}

struct SamplingCase {
    const char* name;
    // spoil changes the placed points before the fit; issue and text name the warning it must
    // raise.
    void (*spoil)(Workspace&);
    SamplingIssue issue;
    const char* text;
};

class Sampling : public ::testing::TestWithParam<SamplingCase> {};

TEST_P(Sampling, WarnsOfWhatIsMissing) {
    Workspace ws = MakeWorkspace();
    GetParam().spoil(ws);
    Apply(ws);
    const FitConfidence c = Judge(ws, 0);
    const auto it =
        std::find_if(c.warnings.begin(), c.warnings.end(),
                     [](const SamplingWarning& w) { return w.issue == GetParam().issue; });
    ASSERT_NE(it, c.warnings.end());
    EXPECT_EQ(it->text, GetParam().text);
}

// Five spokes give 50 points, under the 5 per term needed for 25 terms.
void KeepFiveSpokes(Workspace& ws) { PlaceFringePoints(ws, TestCoefficients(), 24, 0.5f, 5); }

// Drops points beyond 0.9 of the radius within 45 degrees of -x. They are moved to fringe 100 in
// ascending order, as MovePoints requires, and that fringe is then emptied.
void ClearLeftEdge(Workspace& ws) {
    const Circle a = ws.ApertureCircle;
    for (int f = 0; f <= kMaxFringeIndex; ++f) {
        std::vector<int> drop;
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
            const double x = (ws.fringes.FringePointX(f, p) - a.CenterX) / a.Radius;
            const double y = (ws.fringes.FringePointY(f, p) - a.CenterY) / a.Radius;
            if (std::hypot(x, y) > 0.9 && x < 0 && std::fabs(x) >= std::fabs(y)) drop.push_back(p);
        }
        if (!drop.empty()) MovePoints(ws, f, 100, drop);
    }
    ws.fringes.setFringePointCount(100, 0);
}

// Fringes 27 and 30 are cut to 2 and 1 points; the warning shows them as 28 and 31.
void ThinFringes(Workspace& ws) {
    ws.fringes.setFringePointCount(27, 2);
    ws.fringes.setFringePointCount(30, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Confidence, Sampling,
    ::testing::Values(
        SamplingCase{"FewPoints", KeepFiveSpokes, SamplingIssue::TooFewPoints,
                     "Only 50 points for 25 terms: at least 125 (5 per term) are needed for a "
                     "trustworthy fit."},
        SamplingCase{
            "LeftEdge", ClearLeftEdge, SamplingIssue::EdgeGap,
            "No point beyond 90 % of the radius on the left side: the edge of the pupil is "
            "not sampled there."},
        SamplingCase{"SparseFringes", ThinFringes, SamplingIssue::SparseFringe,
                     "Fringes 28, 31 have fewer than 3 points each."}),
    [](const auto& param) { return std::string(param.param.name); });

// Tilt along -x and astigmatism with c4 < 0 put both directions on the wrap (180 / -180 and
// 90 / -90): the spread must be measured across it, not as a half turn.
TEST(Confidence, AngleSpreadsAreMeasuredAcrossTheWrap) {
    auto coef = TestCoefficients();
    coef[1] = -3;
    coef[2] = 2 * coef[7];  // no tilt left in the y direction
    coef[4] = -0.4;
    coef[5] = 0;
    Workspace ws = MakeWorkspace(coef);
    std::mt19937 rng(1);
    AddPositionNoise(ws, 0.4, rng);
    Apply(ws);
    const FitConfidence c = Judge(ws);
    // fabs accepts either side of the wrap, 180 or -180.
    EXPECT_NEAR(std::fabs(c.figures.tiltAngle.value), 180, 2);
    EXPECT_NEAR(std::fabs(c.figures.astigmatismAngle.value), 90, 2);
    EXPECT_GT(c.figures.tiltAngle.sigma, 0);
    // A spread measured as a half turn would be near 180 degrees; under 2 shows it is taken across
    // the wrap.
    EXPECT_LT(c.figures.tiltAngle.sigma, 2);
    EXPECT_GT(c.figures.astigmatismAngle.sigma, 0);
    EXPECT_LT(c.figures.astigmatismAngle.sigma, 2);
}

TEST(Confidence, BestFitConicSpreadFollowsTheSphericalTerm) {
    Workspace ws = MakeWorkspace();
    std::mt19937 rng(2);
    AddPositionNoise(ws, 0.4, rng);
    Apply(ws);
    ws.analysisMode = AnalysisMode::Aspheric;
    // Set after the fit: an ideal c8 of 0.25 and a target K of -1, in aspheric mode.
    ws.IdealConicCoef.assign(25, 0.0);
    ws.IdealConicCoef[8] = 0.25;
    ws.targetConicText = "-1";
    // 2000 draws keep the sampling error inside the 5 % bounds below.
    const FitConfidence c = Judge(ws, 2000);
    ASSERT_TRUE(c.figures.bestFitConic.has_value());
    // The best-fit conic is c8 / ideal c8 * K, which is -c8 / 0.25 here.
    EXPECT_NEAR(c.figures.bestFitConic->value, -ws.ZernikeCoef[8] / 0.25, 1e-6);
    // Linear in c8: its spread is sigma(c8) / IdealConicCoef(8) * |K|, to sampling error.
    EXPECT_NEAR(c.figures.bestFitConic->sigma / (c.coefficientSigma[8] / 0.25), 1.0, 0.05);
    // The spherical figure is 6 * c8, so its sigma is 6 sigma(c8).
    EXPECT_NEAR(c.figures.spherical.sigma / (6 * c.coefficientSigma[8]), 1.0, 0.05);
}

TEST(Confidence, SpreadsRepeatExactly) {
    Workspace ws = MakeWorkspace();
    std::mt19937 rng(4);
    AddPositionNoise(ws, 0.4, rng);
    Apply(ws);
    // Two judgements with the same draws must give identical sigmas, so the sampling repeats
    // exactly.
    const FitConfidence a = Judge(ws, 50), b = Judge(ws, 50);
    EXPECT_EQ(a.figures.peakToValley.sigma, b.figures.peakToValley.sigma);
    EXPECT_EQ(a.figures.comaAngle.sigma, b.figures.comaAngle.sigma);
}

// The fit keeps its points, term values and normal matrix for the judgement: taken only while
// they are still exactly what gathering them again would give, and judging by them changes
// no bit of any result.
TEST(Confidence, TheFitsOwnSampleIsUsedOnlyWhileItMatches) {
    Workspace ws = MakeWorkspace();
    std::mt19937 rng(5);
    AddPositionNoise(ws, 0.4, rng);
    Apply(ws);
    ASSERT_TRUE(ws.fitSample);
    // Right after the fit the kept sample is current and is returned as the same pointer.
    EXPECT_EQ(CurrentFitSample(ws), ws.fitSample);
    const FitSample gathered = GatherFitSample(ws);
    EXPECT_EQ(ws.fitSample->z, gathered.z);
    // A gathered sample carries no normal matrix.
    EXPECT_TRUE(gathered.normalMatrix.empty());

    Workspace fresh = ws;
    fresh.fitSample.reset();
    // Judging with the kept sample and with none must match bit for bit.
    const FitConfidence kept = Judge(ws, 40), again = Judge(fresh, 40);
    EXPECT_EQ(kept.coefficientSigma, again.coefficientSigma);
    EXPECT_EQ(kept.figures.rms.sigma, again.figures.rms.sigma);
    EXPECT_EQ(kept.robustSigma, again.robustSigma);
    ASSERT_EQ(kept.residuals.size(), again.residuals.size());
    for (std::size_t k = 0; k < kept.residuals.size(); ++k)
        EXPECT_EQ(kept.residuals[k].residualWaves, again.residuals[k].residualWaves);

    // Anything the sample depends on, changed after the fit, makes it gathered anew.
    const std::vector<std::function<void(Workspace&)>> edits = {
        [](Workspace& w) { w.fringes.FringePointX(20, 1) += 0.5; },
        [](Workspace& w) { w.fringes.setFringePointCount(20, 3); },
        [](Workspace& w) { w.ApertureCircle.Radius += 1; },
        [](Workspace& w) { w.ZernikeCoef[4] += 1e-9; },
        [](Workspace& w) { w.locale.decimalPoint = ","; },
        [](Workspace& w) {  // the same places, the last point of one fringe on the next
            const int n = w.fringes.FringePointCount(20);
            const double x = w.fringes.FringePointX(20, n), y = w.fringes.FringePointY(20, n);
            w.fringes.setFringePointCount(20, n - 1);
            const int m = w.fringes.FringePointCount(21) + 1;
            w.fringes.setFringePointCount(21, m);
            // Fringe 21's points move up one slot to free point 1 for the moved point.
            for (int p = m; p > 1; --p) {
                w.fringes.FringePointX(21, p) = w.fringes.FringePointX(21, p - 1);
                w.fringes.FringePointY(21, p) = w.fringes.FringePointY(21, p - 1);
            }
            w.fringes.FringePointX(21, 1) = x;
            w.fringes.FringePointY(21, 1) = y;
        },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        Workspace edited = ws;
        edits[i](edited);
        const std::shared_ptr<const FitSample> s = CurrentFitSample(edited);
        // A new sample must come back, equal in size and coefficients to one gathered afresh.
        EXPECT_NE(s, ws.fitSample) << "edit " << i;
        EXPECT_EQ(s->points.size(), GatherFitSample(edited).points.size()) << "edit " << i;
        EXPECT_EQ(s->coef, GatherFitSample(edited).coef) << "edit " << i;
    }
    // Circles that gathering refuses are refused with the kept sample too.
    Workspace covered = ws;
    // An obstruction of twice the aperture radius covers the pupil, and both paths must throw.
    covered.ObstructionCircle = covered.ApertureCircle;
    covered.ObstructionCircle.Radius *= 2;
    EXPECT_THROW(GatherFitSample(covered), dirov::InputError);
    EXPECT_THROW(CurrentFitSample(covered), dirov::InputError);
}

// After a renumbering, fringes left whole take their sums from the earlier numbering: the
// result must be what summing them again gives, bit for bit, whatever moved.
TEST(Confidence, NormalSumsCarriedOverFromAnEarlierNumberingEqualFreshOnes) {
    Workspace ws = MakeWorkspace();
    Apply(ws);
    const FitSample s = GatherFitSample(ws);
    const FringeNormalSums from = BuildFringeNormalSums(s.points, s.z, s.terms);
    ASSERT_GE(from.blocks.size(), 6u);
    // Fringes 2 and 3 (as blocks) swapped, the last point of block 4 moved to block 5, and
    // block 0 split by moving its first two points to the end.
    std::vector<int> dest(s.points.size());
    for (std::size_t k = 0; k < s.points.size(); ++k) dest[k] = s.points[k].fringe;
    auto blockOf = [&](std::size_t b) { return from.blocks[b]; };
    for (int k = 0; k < blockOf(2).count; ++k) dest[blockOf(2).first + k] = blockOf(3).fringe;
    for (int k = 0; k < blockOf(3).count; ++k) dest[blockOf(3).first + k] = blockOf(2).fringe;
    dest[blockOf(4).first + blockOf(4).count - 1] = blockOf(5).fringe;
    // Block 0's first two points go to the last fringe index, so the stable sort puts them at the
    // end.
    dest[0] = dest[1] = kMaxFringeIndex;
    std::vector<std::size_t> order(s.points.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // The stable sort keeps the original order within each destination; order maps each new
    // position to its old index.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return dest[a] < dest[b]; });
    std::vector<FitPoint> points(order.size());
    std::vector<double> z(s.z.size());
    const std::size_t N = static_cast<std::size_t>(s.terms);
    for (std::size_t i = 0; i < order.size(); ++i) {
        points[i] = s.points[order[i]];
        points[i].fringe = dest[order[i]];
        // z holds N term values per point, copied in the new order.
        std::copy_n(s.z.begin() + static_cast<std::ptrdiff_t>(order[i] * N), N,
                    z.begin() + static_cast<std::ptrdiff_t>(i * N));
    }
    const FringeNormalSums fresh = BuildFringeNormalSums(points, z, s.terms);
    // The carried build takes the earlier sums and the order map, and all three outputs must equal
    // the fresh ones exactly.
    const FringeNormalSums carried = BuildFringeNormalSums(points, z, s.terms, from, order);
    EXPECT_EQ(carried.blockG, fresh.blockG);
    EXPECT_EQ(carried.blockZsum, fresh.blockZsum);
    EXPECT_EQ(carried.G, fresh.G);
}

// Points deleted after "APPLY" can leave fewer points than terms: the residuals are still
// given, but nothing that needs the points to determine the surface.
TEST(Confidence, TooFewPointsLeftForTheTermsGiveResidualsOnly) {
    Workspace ws = MakeWorkspace();
    Apply(ws);
    // Cutting each fringe to at most one point leaves fewer points than the 25 terms.
    for (int f = 0; f <= kMaxFringeIndex; ++f)
        ws.fringes.setFringePointCount(f, std::min(ws.fringes.FringePointCount(f), 1));
    const FitConfidence c = Judge(ws);
    EXPECT_EQ(c.residuals.size(), static_cast<std::size_t>(ws.fringes.totalPoints()));
    EXPECT_LT(c.pointCount, c.termCount);
    EXPECT_TRUE(c.suspects.empty());
    EXPECT_FALSE(c.uncertaintiesAvailable);
    EXPECT_TRUE(c.coefficientSigma.empty());
    EXPECT_EQ(c.draws, 0);
    ASSERT_FALSE(c.warnings.empty());
    EXPECT_EQ(c.warnings.back().issue, SamplingIssue::Undetermined);
    const auto lines = ConfidenceSectionLines(c, ws.locale);
    // The Undetermined warning ends the section, prefixed " Warning: ".
    EXPECT_EQ(lines.back(), " Warning: " + c.warnings.back().text);
}

TEST(Confidence, NeedsAFit) {
    Workspace ws = MakeWorkspace();
    // Without ApplyFit there is no fit to judge.
    EXPECT_THROW(Judge(ws), dirov::InputError);
}

TEST(Confidence, SectionLinesInTheUsersLocale) {
    Workspace ws = MakeWorkspace();
    MovePoints(ws, 25, 26, {2, 7, 12});
    Apply(ws);
    // The first field is the decimal point, so numbers show as "0,".
    ws.locale = NumberLocale{",", ".", "-"};
    const FitConfidence c = Judge(ws, 20);
    const auto lines = ConfidenceSectionLines(c, ws.locale);
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[0], "Confidence");
    EXPECT_EQ(lines[1].rfind(
                  " " + std::to_string(c.pointCount) + " points, 25 terms; residuals: RMS 0,", 0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[2], " P-V " + formatFixed(c.figures.peakToValley.value, 3, ws.locale) +
                            " +/- " + formatFixed(c.figures.peakToValley.sigma, 3, ws.locale) +
                            " waves");
    // lines[10] names the number of coefficient samples, 20 here.
    EXPECT_EQ(lines[10], " (1 sigma from 20 coefficient samples)");
    EXPECT_EQ(lines[11].rfind(" Suspect: point ", 0), 0u) << lines[11];
    EXPECT_NE(lines[11].find(" sits 0,"), std::string::npos) << lines[11];

    Workspace clean = MakeWorkspace();
    Apply(clean);
    const auto cleanLines = ConfidenceSectionLines(Judge(clean, 0), clean.locale);
    // With no suspects the section ends in the "No suspect" line. With 0 draws, the largest
    // coefficient sigma takes the place of the P-V line.
    EXPECT_EQ(cleanLines.back(), " No suspect fringes or points.");
    EXPECT_EQ(cleanLines[2].rfind(" Largest coefficient sigma 0.0000 waves (term ", 0), 0u)
        << cleanLines[2];
}

}  // namespace
