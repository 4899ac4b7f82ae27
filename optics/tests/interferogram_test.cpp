/*
 * Tests the fringe machinery. FringeLevelCount and FringeLevels decide how many contour levels a
 * peak-to-valley span gets and where they sit. FringePattern and ContourNodes look those levels up
 * by bisection and are checked here against brute-force scans. The synthetic and ideal
 * interferogram builders turn an analysed workspace's Zernike coefficients into a LocalWavefront,
 * a picture, a level count and a skeleton. Pictures are indexed (column, row) and wavefronts (row,
 * column).
 */
#include "optics/interferogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "core/error.h"
#include "core/progress.h"
#include "core/testing/analysed_workspace.h"
#include "core/workspace.h"
#include "core/zernike.h"

namespace {

using namespace dirov;
using namespace dirov::optics;
using core::RemoveGroup;
using dirov::testing::AnalysedWorkspace;

// Sets the remove flag of each listed group, indexed by its enum value; naming a group twice just
// sets the same flag again.
SyntheticOptions Removing(std::initializer_list<RemoveGroup> groups) {
    SyntheticOptions o;
    for (RemoveGroup g : groups) o.remove[static_cast<std::size_t>(g)] = true;
    return o;
}

// Every pupil node of the local wavefront holds sum coef[k] * Zk at its coordinates.
void ExpectWavefront(const LocalWavefront& w, const std::array<double, 51>& coef) {
    // Node j maps to x = -1 + j * 2 / S, so 0 is -1 and S is +1, and rows give y the same way. The
    // coordinates are built in float before widening, since a coordinate off in its last float bit
    // could already break the 1e-12 tolerance.
    const float step = 2.0f / static_cast<float>(w.S);
    for (int i = 0; i <= w.S; i += 7)
        for (int j = 0; j <= w.S; j += 5) {
            if (!w.inPupil(i, j)) continue;
            const double x = static_cast<double>(-1.0f + static_cast<float>(j) * step);
            const double y = static_cast<double>(-1.0f + static_cast<float>(i) * step);
            double expected = 0;
            for (int k = 1; k <= 36; ++k)
                expected += coef[static_cast<std::size_t>(k)] * core::ZernikeValue(k, x, y);
            ASSERT_NEAR(w.W(i, j), expected, 1e-12) << i << "," << j;
        }
}

TEST(FringeLevels, CountAndSpacing) {
    EXPECT_EQ(FringeLevelCount(2, 0.5), 9);      // four bright bands below the peak
    EXPECT_EQ(FringeLevelCount(0.375, 0.5), 2);  // 2.5 rounds half to even
    EXPECT_EQ(FringeLevelCount(0.625, 0.5), 4);  // 3.5 likewise
    EXPECT_EQ(FringeLevelCount(0.1, 0.5), 1);    // below 2
    EXPECT_EQ(FringeLevelCount(0, 0.5), 1);
    // FringeLevels returns count + 2 levels stepping down from the peak by w / 2: 1.5, 1.25 and so
    // on to -1.0.
    const std::vector<double> levels = FringeLevels(1.5, 9, 0.5);
    ASSERT_EQ(levels.size(), 11u);
    for (std::size_t k = 0; k < levels.size(); ++k)
        EXPECT_DOUBLE_EQ(levels[k], 1.5 - 0.25 * static_cast<double>(k));
    EXPECT_THROW(FringeLevelCount(1, 0), InputError);
    EXPECT_THROW(FringeLevelCount(1e6, 1e-3), InputError);  // far more levels than pixels
}

// Zero, negative and unparsable texts raise InputError from the reader and from both picture
// builders; a blank before a valid number is accepted.
TEST(FringeLevels, WavesPerFringeMustBePositive) {
    core::Workspace ws = AnalysedWorkspace();
    ws.ZernikeCoef[1] = 1;
    core::NullProgress progress;
    for (const char* text : {"0", "-0.5", "abc", ""}) {
        ws.wavesPerFringeText = text;
        EXPECT_THROW(ReadWavesPerFringe(ws), InputError) << text;
        EXPECT_THROW(UpdateSyntheticInterferogram(ws, SyntheticOptions{}, progress), InputError)
            << text;
        EXPECT_THROW(UpdateIdealInterferogram(ws, SyntheticOptions{}, progress), InputError)
            << text;
    }
    ws.wavesPerFringeText = " 1.0";
    EXPECT_DOUBLE_EQ(ReadWavesPerFringe(ws), 1.0);
}

// The bisection finds the same band as scanning every even level: a descending half
// [L(k) - w/2, L(k)) and a rising half [L(k+1) - w/2, L(k+1)).
TEST(FringePattern, AgreesWithScanningTheLevels) {
    std::mt19937 rng(5);
    for (auto [peak, pv, w] :
         {std::tuple{1.3, 2.0, 0.5}, std::tuple{0.0, 0.7, 0.3}, std::tuple{-0.2, 3.1, 1.0}}) {
        const int count = FringeLevelCount(pv, w);
        const std::vector<double> levels = FringeLevels(peak, count, w);
        const FringePattern pattern(levels, count, w);
        // The draws cover [valley, peak), so the peak is never sampled and is checked after the
        // loop; sample 0 is pinned to the valley.
        std::uniform_real_distribution<double> u(peak - pv, peak);
        for (int n = 0; n < 2000; ++n) {
            const double a = n == 0 ? peak - pv : u(rng);
            std::optional<FringePhase> scanned;
            // The two bands of each step meet without overlap, so at most one assignment fires.
            // For example, with peak 1.3 and w 0.5, a = 1.2 falls in [1.05, 1.3), descending, with
            // t = 0.1 / 0.25 = 0.4.
            for (int k = 0; k <= count; k += 2) {
                const double top = levels[static_cast<std::size_t>(k)],
                             next = levels[static_cast<std::size_t>(k + 1)];
                if (top - w / 2 <= a && a < top) scanned = FringePhase{true, (top - a) / (w / 2)};
                if (next - w / 2 <= a && a < next)
                    scanned = FringePhase{false, (next - a) / (w / 2)};
            }
            // Every sample must land in some band, so the count + 2 levels have to reach below the
            // valley.
            ASSERT_TRUE(scanned.has_value()) << a;
            const FringePhase found = pattern.phaseOf(a);
            ASSERT_EQ(found.descending, scanned->descending) << a;
            ASSERT_DOUBLE_EQ(found.t, scanned->t) << a;
        }
        // The peak lies outside every half-open band the scan uses, so its t of 0 on a descending
        // half is asserted on its own.
        EXPECT_EQ(pattern.phaseOf(peak).t, 0);  // the peak itself is bright
        EXPECT_TRUE(pattern.phaseOf(peak).descending);
    }
}

// The bisection over the levels marks exactly the nodes a scan of every second level marks,
// values equal to a level included (x tilt on a 64 grid puts nodes exactly on the levels).
TEST(ContourNodes, AgreeWithScanningEveryLevel) {
    for (auto [tilt, coma, w] :
         {std::tuple{1.0, 0.0, 0.5}, std::tuple{0.7, 0.4, 0.3}, std::tuple{3.0, -1.1, 0.25}}) {
        core::WavefrontTerms terms;
        terms.top = 7;
        terms.coef[1] = tilt;
        terms.coef[6] = coma;
        core::NullProgress progress;
        const LocalWavefront wf = SampleLocalWavefront(terms, 64, LocalSampling{}, progress);
        const int count = FringeLevelCount(wf.pv, w);
        const std::vector<double> levels = FringeLevels(wf.peak, count, w);
        // There is one node list per odd level: count 9 gives levels 1, 3, 5, 7 and 9, so (9 + 1)
        // / 2 = 5 lists, and level m is list m / 2.
        const std::vector<std::vector<GridNode>> found = ContourNodes(wf, levels, count);
        ASSERT_EQ(found.size(), static_cast<std::size_t>((count + 1) / 2));
        for (int m = 1; m <= count; m += 2) {
            const double level = levels[static_cast<std::size_t>(m)];
            std::vector<GridNode> scanned;
            // Rows and columns stop at 63 so that neighbours p + 1 and q + 1 stay on the 0..64
            // grid. The row-by-row scan fixes an order, which the vector comparison checks along
            // with duplicates.
            for (int p = 0; p < 64; ++p)
                for (int q = 0; q < 64; ++q)
                    if (wf.inPupil(p, q) &&
                        ((wf.inPupil(p, q + 1) &&
                          LevelBetween(wf.W(p, q), wf.W(p, q + 1), level)) ||
                         (wf.inPupil(p + 1, q) && LevelBetween(wf.W(p, q), wf.W(p + 1, q), level))))
                        scanned.push_back({p, q});
            EXPECT_EQ(found[static_cast<std::size_t>(m / 2)], scanned) << tilt << " level " << m;
        }
    }
}

// Every pupil cell shows the triangular profile: full colour where the wavefront is a whole
// number of fringes below the peak, black half-way between.
TEST(SyntheticInterferogram, TriangularFringesInTheDrawingColour) {
    // The analysed workspace samples a 128 grid, and its fringe spacing is the 0.5 used below.
    core::Workspace ws = AnalysedWorkspace();
    ws.ZernikeCoef[1] = 1.2;
    ws.ZernikeCoef[3] = 0.4;
    ws.ZernikeCoef[6] = -0.3;
    SyntheticOptions options;
    options.drawingColor = RgbColor{255, 128, 0};
    core::NullProgress progress;
    const InterferogramResult r = UpdateSyntheticInterferogram(ws, options, progress);
    ASSERT_EQ(r.picture.width, 128);
    ASSERT_EQ(r.picture.height, 128);
    EXPECT_EQ(r.count, FringeLevelCount(r.wavefront.pv, 0.5));
    for (int i = 0; i < 128; ++i)
        for (int j = 0; j < 128; ++j) {
            const RgbColor c = r.picture.at(j, i);
            if (!r.wavefront.inPupil(i, j)) {
                ASSERT_EQ(c, (RgbColor{255, 255, 255}));
                continue;
            }
            // d counts fringes below the peak, and brightness is |1 - 2 frac(d)|. So d = 0 gives
            // full colour, 0.5 gives black, and 0.25 gives half, about (127.5, 64, 0) within the
            // tolerance of 1.
            const double d = (r.wavefront.peak - r.wavefront.W(i, j)) / 0.5;
            const double brightness = std::fabs(1 - 2 * (d - std::floor(d)));
            ASSERT_NEAR(c.r, 255 * brightness, 1.0) << i << "," << j;
            ASSERT_NEAR(c.g, 128 * brightness, 1.0) << i << "," << j;
            ASSERT_EQ(c.b, 0);
        }
}

TEST(SyntheticInterferogram, RemoveSetsAndNullTest) {
    core::Workspace ws = AnalysedWorkspace();
    ws.ZernikeCoef[1] = 1.5;
    ws.ZernikeCoef[2] = -0.5;
    ws.ZernikeCoef[3] = 2;
    ws.ZernikeCoef[7] = 0.25;
    ws.ZernikeCoef[8] = 0.8;
    ws.ZernikeCoef[15] = 0.1;
    ws.WavelengthRatio = 2;  // never applied here: the fringes are those of the photograph
    core::NullProgress progress;

    std::array<double, 51> expected = ws.ZernikeCoef;
    ExpectWavefront(SyntheticWavefront(ws, SyntheticOptions{}, progress), expected);

    // Tilt clears coefficients 1 and 2 and Power clears 3; adding LowComa and HighSpherical below
    // clears 7 and 15 but keeps 8.
    expected[1] = expected[2] = expected[3] = 0;
    ExpectWavefront(
        SyntheticWavefront(ws, Removing({RemoveGroup::Tilt, RemoveGroup::Power}), progress),
        expected);
    expected[15] = 0;
    expected[7] = 0;
    ExpectWavefront(SyntheticWavefront(ws,
                                       Removing({RemoveGroup::Tilt, RemoveGroup::Power,
                                                 RemoveGroup::LowComa, RemoveGroup::HighSpherical}),
                                       progress),
                    expected);

    // In aspheric analysis the null test subtracts the ideal conic term from the measured one,
    // leaving 0.8 - 0.6 = 0.2 on coefficient 8; without it the measured coefficients pass through.
    ws.analysisMode = core::AnalysisMode::Aspheric;
    ws.IdealConicCoef.assign(51, 0.0);
    ws.IdealConicCoef[8] = 0.6;
    SyntheticOptions nulled;
    nulled.nullTest = true;
    std::array<double, 51> nulledCoef = ws.ZernikeCoef;
    nulledCoef[8] = 0.8 - 0.6;
    ExpectWavefront(SyntheticWavefront(ws, nulled, progress), nulledCoef);
    ExpectWavefront(SyntheticWavefront(ws, SyntheticOptions{}, progress),
                    ws.ZernikeCoef);  // "Real Igram"

    SyntheticOptions badSize;
    badSize.ArtGridSize = 100;
    EXPECT_THROW(SyntheticWavefront(ws, badSize, progress), Error);
    badSize.ArtGridSize = 256;
    EXPECT_EQ(SyntheticWavefront(ws, badSize, progress).S, 256);
}

// With every term removed the pupil is one broad bright fringe, not a blank picture.
TEST(SyntheticInterferogram, FlatWavefrontIsUniformlyBright) {
    // Removing LowAstigmatism cancels the only set coefficient, so pv is 0 and the count is 1.
    // Every pupil node sits at d = 0 and shows the default drawing colour, red, at full strength.
    core::Workspace ws = AnalysedWorkspace();
    ws.ZernikeCoef[4] = 0.5;
    SyntheticOptions options = Removing({RemoveGroup::LowAstigmatism});
    options.ArtGridSize = 64;
    core::NullProgress progress;
    const InterferogramResult r = UpdateSyntheticInterferogram(ws, options, progress);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.picture.at(32, 32), (RgbColor{255, 0, 0}));
    EXPECT_EQ(r.picture.at(0, 0), (RgbColor{255, 255, 255}));
}

TEST(SyntheticInterferogram, ObstructionIsWhite) {
    core::Workspace ws = AnalysedWorkspace();
    ws.ZernikeCoef[1] = 1;
    ws.ObstructionCircle = core::Circle{400, 300, 50};  // a fifth of the aperture
    core::NullProgress progress;
    const InterferogramResult r = UpdateSyntheticInterferogram(ws, SyntheticOptions{}, progress);
    EXPECT_EQ(r.picture.at(64, 64), (RgbColor{255, 255, 255}));
    // On this 128 grid the aperture has a radius of 64 nodes and the obstruction 12.8. Column 70
    // is 6 from the centre and blocked; column 80 is 16 away and in the pupil.
    EXPECT_FALSE(r.wavefront.inPupil(64, 70));
    EXPECT_TRUE(r.wavefront.inPupil(64, 80));
    // Without an obstruction the centre is a pupil point like any other.
    ws.ObstructionCircle = core::Circle{};
    EXPECT_TRUE(
        UpdateSyntheticInterferogram(ws, SyntheticOptions{}, progress).wavefront.inPupil(64, 64));
}

TEST(IdealInterferogram, TermsOfAPerfectSurface) {
    core::Workspace ws = AnalysedWorkspace();
    ws.ZernikeCoef[1] = 1.5;
    ws.ZernikeCoef[2] = -0.5;
    ws.ZernikeCoef[3] = 2;
    ws.ZernikeCoef[8] = 0.8;
    core::NullProgress progress;

    std::array<double, 51> tiltOnly{};
    tiltOnly[1] = 1.5;
    tiltOnly[2] = -0.5;
    // Outside aspheric analysis the ideal keeps only the measured tilt; power and coefficient 8
    // never enter.
    const LocalWavefront standard = IdealWavefront(ws, SyntheticOptions{}, progress);
    EXPECT_EQ(standard.S, 128);
    ExpectWavefront(standard, tiltOnly);

    ws.analysisMode = core::AnalysisMode::Aspheric;
    ws.IdealConicCoef.assign(51, 0.0);
    ws.IdealConicCoef[3] = 5;  // power never enters
    ws.IdealConicCoef[8] = 0.6;
    ws.IdealConicCoef[15] = -0.1;
    std::array<double, 51> aspheric = tiltOnly;
    aspheric[8] = 0.6;
    aspheric[15] = -0.1;
    ExpectWavefront(IdealWavefront(ws, SyntheticOptions{}, progress), aspheric);
    aspheric[1] = aspheric[2] = 0;  // "Tilt" ticked: the ideal terms, 0 here
    ExpectWavefront(IdealWavefront(ws, Removing({RemoveGroup::Tilt}), progress), aspheric);
}

// Straight fringes from a pure tilt: grey cells constant down each column, and skeleton nodes
// only next to the fringe centre lines, never along the rim.
TEST(IdealInterferogram, TiltGivesStraightGreyFringesAndTheirSkeleton) {
    core::Workspace ws = AnalysedWorkspace();
    ws.ZernikeCoef[1] =
        2.1;  // a level at -0.15: the zeros outside the pupil must not draw it along the rim
    core::NullProgress progress;
    // With W = 2.1 x, pv is 4.2 and the count is 18, from 17.8 rounded.
    const InterferogramResult r = UpdateIdealInterferogram(ws, SyntheticOptions{}, progress);
    // A column has one x and so one W, hence one grey with r = g = b down all its pupil cells.
    for (int j = 0; j < 128; ++j) {
        std::optional<RgbColor> column;
        for (int i = 0; i < 128; ++i) {
            if (!r.wavefront.inPupil(i, j)) continue;
            const RgbColor c = r.picture.at(j, i);
            ASSERT_TRUE(c.r == c.g && c.g == c.b);
            if (column) {
                ASSERT_EQ(c, *column) << j;
            }
            column = c;
        }
    }
    ASSERT_FALSE(r.skeleton.empty());
    const double step = 2.0 / 128;
    for (const GridNode& node : r.skeleton) {
        const double x = -1 + node.q * step;
        bool nearLine = false;
        // Odd levels are the fringe centre lines. With W = 2.1 x a line sits at x = level / 2.1,
        // and a marked node lies at most one step, 2 / 128, to its left, with 1e-9 of slack for
        // nodes exactly on a line.
        for (int k = 1; k <= r.count; k += 2) {
            const double lineX = r.FringeLevels[static_cast<std::size_t>(k)] / 2.1;
            if (x <= lineX + 1e-9 && lineX <= x + step + 1e-9) nearLine = true;
        }
        EXPECT_TRUE(nearLine) << node.p << "," << node.q;
    }
}

}  // namespace
