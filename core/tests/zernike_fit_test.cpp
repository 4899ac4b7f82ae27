/*
 * Tests the Zernike fit end to end. Points are placed on synthetic fringes by PlaceFringePoints
 * from the known coefficients in Mirror. ApplyFit then reads the workspace texts, collects
 * normalised FitPoints, solves through FitZernike and commits the coefficients, the results table
 * (in fringes) and the shown figures. The tests check recovery of the coefficients, scaling by
 * waves per fringe, term choices, the 1e-8 zero floor, reference subtraction, and that failures
 * change nothing. They also check that user edits made during the fit survive, the off-pupil
 * warnings, agreement with plain normal-equation sums down to the last bit, and the refusal of
 * degenerate point layouts.
 */
#include "core/zernike_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/error.h"
#include "core/normal_equations.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike.h"

using namespace dirov::core;
using dirov::testing::PlaceFringePoints;

namespace {

// Known test surface in waves, indexed by term. Terms not set here are 0, so the fit must return
// them as 0 as well.
std::array<double, 51> Mirror() {
    std::array<double, 51> c{};
    c[0] = 3.0;  // piston keeps every fringe index positive
    c[1] = 0.8;
    c[2] = -0.5;
    c[3] = 1.2;
    c[4] = 0.3;
    c[5] = -0.2;
    c[6] = 0.15;
    c[8] = 0.25;
    c[11] = 0.05;
    c[24] = -0.03;
    return c;
}

// The same waves-per-fringe text drives both the point placement and the fit, so the recovered
// coefficients are in the waves given by Mirror. The last argument of PlaceFringePoints is the one
// the other tests raise to get more points.
Workspace FittedMirror(const char* choice = "Auto", const char* wpf = "0.5") {
    Workspace ws;
    ws.zernikeNumberChoice = choice;
    ws.wavesPerFringeText = wpf;
    PlaceFringePoints(ws, Mirror(), 24, static_cast<float>(parseLenient(wpf)), 48);
    NullProgress progress;
    ApplyFit(ws, progress);
    return ws;
}

}  // namespace

TEST(ZernikeFit, RecoversTheCoefficientsOfASyntheticInterferogram) {
    Workspace ws = FittedMirror();
    const auto c = Mirror();
    EXPECT_EQ(ws.ZernikeTopIndex, 24);
    for (int t = 0; t <= 24; ++t)
        EXPECT_NEAR(ws.ZernikeCoef[static_cast<std::size_t>(t)],
                    c[static_cast<std::size_t>(t)] == 0 ? 0 : c[static_cast<std::size_t>(t)], 1e-6)
            << t;
    // Exact fringe positions leave almost no residual, so the RMS fit error is tiny.
    EXPECT_LT(parseLenient(ws.shown.rmsFitError), 1e-3);
    EXPECT_TRUE(ws.CoefficientsValid);
    // The table shows fringes (waves / WavesPerFringe) with six decimals.
    EXPECT_EQ(ws.resultsTable.cell(4, 1), "2.400000");
    EXPECT_EQ(ws.resultsTable.cell(26, 1), "");
    EXPECT_EQ(ws.shown.numberOfFringes, std::to_string(ws.fringes.numberOfFringes()));
}

// While a long fit lets the window's events run, the user may move a plot control or type a
// note; the fit's commit must not put back the values it started with.
TEST(ZernikeFit, EditsMadeWhileTheFitRunsSurviveItsCommit) {
    Workspace ws;
    PlaceFringePoints(ws, Mirror(), 24, 0.5f, 48);
    // ApplyFit calls setValue while it works. These writes therefore land between the start of the
    // fit and its commit.
    struct UserAtWork : Progress {
        Workspace* ws = nullptr;
        void setValue(int) override {
            ws->plots.wavefrontRelief = 7;
            ws->plots.psfShading = PsfShading::GreyScale;
            ws->userDataBoxes[1] = "typed meanwhile";
        }
    } progress;
    progress.ws = &ws;
    ApplyFit(ws, progress);
    ASSERT_TRUE(ws.CoefficientsValid);
    EXPECT_EQ(ws.plots.wavefrontRelief, 7);
    EXPECT_EQ(ws.plots.psfShading, PsfShading::GreyScale);
    EXPECT_EQ(ws.userDataBoxes[1], "typed meanwhile");
}

// The points are identical, so the fitted fringe values and the table are the same. Only the
// conversion to waves changes, which doubles each coefficient at 1 wave per fringe.
TEST(ZernikeFit, WavesPerFringeScalesCoefficientsNotTheTable) {
    Workspace half;
    half.wavesPerFringeText = "0.5";
    PlaceFringePoints(half, Mirror(), 24, 0.5f, 40);
    Workspace one = half;
    one.wavesPerFringeText = "1";
    NullProgress progress;
    ApplyFit(half, progress);
    ApplyFit(one, progress);
    for (int t = 0; t <= 24; ++t) {
        EXPECT_NEAR(one.ZernikeCoef[static_cast<std::size_t>(t)],
                    2 * half.ZernikeCoef[static_cast<std::size_t>(t)], 1e-9);
        EXPECT_EQ(one.resultsTable.cell(t + 1, 1), half.resultsTable.cell(t + 1, 1));
    }
}

// With "9" the top index is 8. Row 9 (term 8) is filled and row 10 is left empty.
TEST(ZernikeFit, TermChoicesFitTheRightNumberOfTerms) {
    EXPECT_EQ(FittedMirror("37").ZernikeTopIndex, 36);
    Workspace nine = FittedMirror("9");
    EXPECT_EQ(nine.ZernikeTopIndex, 8);
    EXPECT_NE(nine.resultsTable.cell(9, 1), "");
    EXPECT_EQ(nine.resultsTable.cell(10, 1), "");
}

// 49 points in a slightly rotated square lattice of radius 4 all lie on fringe 0, so every target
// is zero. Each fitted coefficient is then stored as the floor 1e-8, which prints as "0.000000".
TEST(ZernikeFit, AllPointsOnFringeZeroGiveTheZeroFloor) {
    Workspace ws;
    ws.zernikeNumberChoice = "9";
    ws.ApertureCircle = {0, 0, 100};
    int p = 0;
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j) {
            if (i * i + j * j > 16) continue;
            ++p;
            ws.fringes.setFringePointCount(0, p);
            ws.fringes.FringePointX(0, p) = 20 * i + 3 * j;
            ws.fringes.FringePointY(0, p) = 20 * j - i;
        }
    NullProgress progress;
    ApplyFit(ws, progress);
    for (int t = 0; t <= 8; ++t) {
        EXPECT_EQ(ws.ZernikeCoef[static_cast<std::size_t>(t)], 1e-8);
        EXPECT_EQ(ws.resultsTable.cell(t + 1, 1), "0.000000");
    }
}

// Reference cells are in fringes and are subtracted as waves. Tilt x 0.5 fringes is 0.25 waves off
// term 1, and power 2.4 fringes is 1.2 waves, which cancels term 3. The results table still shows
// the fit before subtraction. The RMS error rises above 0.1 because it measures the points against
// the coefficients after subtraction.
TEST(ZernikeFit, ReferenceIsSubtractedAndCountsInTheFitError) {
    Workspace ws;
    PlaceFringePoints(ws, Mirror(), 24, 0.5f, 40);
    Workspace withRef = ws;
    withRef.referenceTable.setCell(4, 1, "2.4");  // power: 1.2 waves = 2.4 fringes, exactly
    withRef.referenceTable.setCell(2, 1, "0.5");  // tilt x
    NullProgress progress;
    ApplyFit(ws, progress);
    ApplyFit(withRef, progress);
    EXPECT_NEAR(withRef.ZernikeCoef[1], ws.ZernikeCoef[1] - 0.25, 1e-12);
    EXPECT_NEAR(withRef.ZernikeCoef[3], 0, 1e-6);
    EXPECT_EQ(withRef.resultsTable.cell(2, 1),
              ws.resultsTable.cell(2, 1));  // table is before subtraction
    EXPECT_GT(parseLenient(withRef.shown.rmsFitError), 0.1);
}

TEST(ZernikeFit, ExactMatchWithTheReferenceStoresTheFloor) {
    // 32 points on fringe 2 at 0.5 waves per fringe, piston only: s = 1 wave exactly, and a
    // reference of 2 fringes takes it to exactly 0, which is stored as 1E-08.
    Workspace ws;
    std::vector<FitPoint> points(32);
    for (std::size_t k = 0; k < points.size(); ++k)
        points[k] = FitPoint{2, static_cast<int>(k) + 1, 0.01 * static_cast<double>(k), 0.0, 1.0};
    ws.referenceTable.setCell(1, 1, "2");
    NullProgress progress;
    // solution holds the raw least-squares value before the reference is applied. coef holds the
    // value after subtraction, with the exact 0 replaced by the floor.
    const FitResult r = FitZernike(ws, points, 0, 0.5f, progress);
    EXPECT_EQ(r.solution[0], 1.0);
    EXPECT_EQ(r.coef[0], 1e-8);
}

// Each spoil must make ApplyFit throw. It must also leave the coefficients, the results table, the
// shown figures and the cleared CoefficientsValid exactly as they were before the call. Where a
// message is given, its text is checked too.
TEST(ZernikeFit, FailuresLeaveTheWorkspaceAsItWas) {
    Workspace good = FittedMirror();
    // The PV text from the earlier good fit is kept here. This shows that a refused fit leaves the
    // earlier figures in place and does not blank them.
    const std::string shownPv = good.shown.waves[FigureRow::PeakToValley];
    NullProgress progress;

    struct Case {
        const char* what;
        void (*spoil)(Workspace&);
        std::string message = {};
    };
    const Case cases[] = {
        {"no points", [](Workspace& w) { w.fringes.clear(); }},
        {"zero output wavelength", [](Workspace& w) { w.outputWavelengthText = "0"; },
         "The \"Output\" wavelength must be a number greater than 0."},
        {"non-numeric output wavelength", [](Workspace& w) { w.outputWavelengthText = "abc"; }},
        {"zero input wavelength", [](Workspace& w) { w.inputWavelengthText = "0"; },
         "The \"Input\" wavelength must be a number greater than 0."},
        {"negative input wavelength", [](Workspace& w) { w.inputWavelengthText = "-632.8"; },
         "The \"Input\" wavelength must be a number greater than 0."},
        {"input wavelength beyond a float", [](Workspace& w) { w.inputWavelengthText = "1e39"; },
         "The \"Input\" wavelength 1E+39 is too large for a 32-bit number."},
        {"infinite output wavelength", [](Workspace& w) { w.outputWavelengthText = "1e999"; },
         "The \"Output\" wavelength is not a finite number."},
        {"zero waves per fringe", [](Workspace& w) { w.wavesPerFringeText = "0"; },
         "\"Waves/ Fringe\" must be a number other than 0."},
        {"waves per fringe below a float", [](Workspace& w) { w.wavesPerFringeText = "1e-50"; },
         "\"Waves/ Fringe\" 1E-50 is too small for a 32-bit number."},
        {"target conic beyond a float",
         [](Workspace& w) {
             // Aspheric mode with a diameter and a radius of curvature makes the fit read the
             // target conic. 1e39 is beyond the range of a float.
             w.analysisMode = AnalysisMode::Aspheric;
             w.surfaceDiameterText = "200";
             w.curvatureRadiusText = "1600";
             w.targetConicText = "1e39";
         },
         "\"Target Conic Constant [ K ]\" 1E+39 is too large for a 32-bit number."},
        {"no aperture", [](Workspace& w) { w.ApertureCircle = Circle{}; }},
        {"negative aperture radius", [](Workspace& w) { w.ApertureCircle.Radius *= -1; },
         "The aperture circle is not defined: mark the aperture first."},
        {"obstruction as large as the aperture",
         [](Workspace& w) { w.ObstructionCircle = w.ApertureCircle; },
         "The circles cannot be used: the obstruction radius must be smaller than the aperture "
         "radius, or no pupil is left."},
        {"singular: one point at the centre for 25 terms",
         [](Workspace& w) {
             // A single point cannot determine 25 terms, so the normal matrix is singular.
             w.fringes.clear();
             w.fringes.setFringePointCount(1, 1);
             w.fringes.FringePointX(1, 1) = w.ApertureCircle.CenterX;
             w.fringes.FringePointY(1, 1) = w.ApertureCircle.CenterY;
         }},
        {"more points than the fit takes",
         [](Workspace& w) {
             // Fills every fringe index with the maximum of 400 points.
             for (int f = 0; f <= kMaxFringeIndex; ++f) w.fringes.setFringePointCount(f, 400);
         }},
    };
    for (const Case& c : cases) {
        Workspace ws = good;
        // Cleared first, so that the check afterwards shows a failure never sets the flag.
        ws.CoefficientsValid = false;
        c.spoil(ws);
        // Snapshot taken after the spoil, so only changes made by ApplyFit itself are caught.
        const Workspace before = ws;
        try {
            ApplyFit(ws, progress);
            ADD_FAILURE() << c.what;
        } catch (const dirov::Error& e) {
            if (!c.message.empty()) {
                EXPECT_EQ(std::string(e.what()), c.message) << c.what;
            }
        }
        EXPECT_EQ(ws.ZernikeCoef, before.ZernikeCoef) << c.what;
        EXPECT_EQ(ws.resultsTable, before.resultsTable) << c.what;
        EXPECT_EQ(ws.shown, before.shown) << c.what;
        EXPECT_EQ(ws.shown.waves[FigureRow::PeakToValley], shownPv) << c.what;
        EXPECT_FALSE(ws.CoefficientsValid) << c.what;
    }
}

// Halving the radius doubles the normalised coordinates. The point count stays the same, so points
// outside the unit circle are kept rather than dropped, and the fit still runs.
TEST(ZernikeFit, PointsOutsideTheApertureAreStillFitted) {
    Workspace ws;
    PlaceFringePoints(ws, Mirror(), 24, 0.5f, 40);
    NullProgress progress;
    const auto points = CollectFitPoints(ws, 0.5f);
    ws.ApertureCircle.Radius *= 0.5;  // circle redrawn smaller: points now lie outside it
    const auto outside = CollectFitPoints(ws, 0.5f);
    ASSERT_EQ(points.size(), outside.size());
    EXPECT_GT(std::abs(outside.back().x), 1.0 * std::abs(points.back().x));
    EXPECT_NO_THROW(ApplyFit(ws, progress));
}

// With the aperture at (400, 300) and radius 250, (700, 300) at distance 300 and (400, 40) at
// distance 260 are outside. The obstruction of radius 20 then holds the two points within about
// 2.2 px of the centre. With radius 400 and an obstruction of 1, only the centre point counts, and
// the text uses the singular "point".
TEST(ZernikeFit, PointsOffThePupilAreCountedInAWarning) {
    Workspace ws;
    ws.ApertureCircle = {400, 300, 250};
    const double points[][2] = {{400, 300}, {402, 301}, {600, 300}, {700, 300}, {400, 40}};
    for (int k = 0; k < 5; ++k) {
        ws.fringes.setFringePointCount(1, k + 1);
        ws.fringes.FringePointX(1, k + 1) = points[k][0];
        ws.fringes.FringePointY(1, k + 1) = points[k][1];
    }
    EXPECT_EQ(PointsOutsidePupilWarning(ws),
              "2 points outside the aperture: they are fitted as they are; check the circles and "
              "the points.");
    ws.ObstructionCircle = {400, 300, 20};
    EXPECT_EQ(PointsOutsidePupilWarning(ws),
              "2 points outside the aperture and 2 inside the obstruction: they are fitted as they "
              "are; check the circles and the points.");
    ws.ApertureCircle.Radius = 400;
    ws.ObstructionCircle.Radius = 1;
    EXPECT_EQ(PointsOutsidePupilWarning(ws),
              "1 point inside the obstruction: they are fitted as they are; check the circles and "
              "the points.");
    // A default circle has radius 0 at (0, 0), and no point sits there, so no warning text is
    // produced.
    ws.ObstructionCircle = {};
    EXPECT_EQ(PointsOutsidePupilWarning(ws), "");
}

TEST(ZernikeFit, NormalSumsAreThoseOfThePlainDesignMatrix) {
    // The fit builds G and r block by block, eight columns at a time; over several blocks and
    // every term count the solution must be that of a straightforward build of A^T A and A^T b.
    Workspace ws;
    // SolveNormalEquations uses 1-based indices and leaves the solution in NormalRhs[1..n]. That
    // is what is compared with fit.solution[0..n-1], within a relative tolerance of 1e-12.
    PlaceFringePoints(ws, Mirror(), 24, 0.5f, 40);
    const auto points = CollectFitPoints(ws, 0.5f);
    ASSERT_GT(points.size(), 128u);  // more than one block
    for (int top : {8, 24, 36}) {
        const int n = top + 1;
        NormalEquations eq;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                double sum = 0;
                for (const FitPoint& p : points)
                    sum += ZernikeValue(i - 1, p.x, p.y) * ZernikeValue(j - 1, p.x, p.y);
                eq.NormalMatrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = sum;
            }
            double r = 0;
            for (const FitPoint& p : points) r += ZernikeValue(i - 1, p.x, p.y) * p.target;
            eq.NormalRhs[static_cast<std::size_t>(i)] = r;
        }
        SolveNormalEquations(eq, n);
        NullProgress progress;
        const FitResult fit = FitZernike(ws, points, top, 0.5f, progress);
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(fit.solution[static_cast<std::size_t>(j)],
                        eq.NormalRhs[static_cast<std::size_t>(j + 1)],
                        1e-12 * (1 + std::abs(eq.NormalRhs[static_cast<std::size_t>(j + 1)])))
                << top << ":" << j;
    }
}

// Many points (the fit then shares its sums between two threads and wide registers): every
// element of A^T A and the RMS fit error must round exactly as the plain loops over the points
// in order do, since the judgement and every printed figure take them bit for bit.
TEST(ZernikeFit, ManyPointsRoundExactlyAsThePlainLoops) {
    // A larger piston, more power and a denser placement push the count above 4000 points.
    std::array<double, 51> c = Mirror();
    c[0] = 12;  // some 40 fringes
    c[3] = 10;
    Workspace ws;
    PlaceFringePoints(ws, c, 24, 0.5f, 200);
    const auto points = CollectFitPoints(ws, 0.5f);
    ASSERT_GT(points.size(), 4000u);
    for (int top : {8, 36}) {
        const std::size_t n = static_cast<std::size_t>(top) + 1;
        NullProgress progress;
        const FitResult fit = FitZernike(ws, points, top, 0.5f, progress);
        // Zernike values are laid out row-major, n values per point, which matches fit.z.
        std::vector<double> z(points.size() * n);
        for (std::size_t k = 0; k < points.size(); ++k)
            ZernikeValues(top, points[k].x, points[k].y, z.data() + k * n);
        ASSERT_EQ(fit.z, z) << top;
        // Only the upper triangle (j ≥ i) is accumulated. Equality of the whole vector therefore
        // also requires the lower triangle of the fit to stay 0.
        std::vector<double> g(n * n, 0.0);
        for (std::size_t k = 0; k < points.size(); ++k)
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = i; j < n; ++j) g[i * n + j] += z[k * n + i] * z[k * n + j];
        EXPECT_EQ(fit.normalMatrix, g) << top;
        double sumSq = 0;
        // The residuals are summed in point order, then the square root of their mean is taken,
        // matching the order the fit must reproduce.
        for (std::size_t k = 0; k < points.size(); ++k) {
            double w = 0;
            for (std::size_t i = 0; i < n; ++i) w += fit.coef[i] * z[k * n + i];
            const double e = points[k].target - w;
            sumSq += e * e;
        }
        EXPECT_EQ(fit.rmsFitError, std::sqrt(sumSq / static_cast<double>(points.size()))) << top;
    }
}

// Points that cannot tell the terms apart are refused whatever their rounding, while a layout
// that is only close to that (hand-placed points on a few straight fringes) still fits.
TEST(ZernikeFit, DegenerateLayoutsAreRefusedAndNearDegenerateOnesFit) {
    // Builds a repeatable point layout. With lines == 1 it makes one straight line y = 0.3 +
    // slope·x from x = -0.8 to 0.8. Otherwise it makes vertical lines at evenly spaced x from -0.7
    // to 0.7, each spanning 95% of the chord height. wobble scales a pseudo-random offset in x
    // only, in pixels. Line l is stored as fringe l + 1.
    auto layout = [](int lines, int perLine, double wobble, double slope) {
        Workspace ws;
        ws.ApertureCircle = {400, 300, 250};
        unsigned seed = 7;
        for (int l = 0; l < lines; ++l)
            for (int k = 1; k <= perLine; ++k) {
                // A line, or several parallel ones, across the aperture; wobble is in pixels.
                seed = seed * 1103515245u + 12345u;
                // Maps the generator to a value from -0.5 up to 0.499, in steps of 0.001.
                const double e = static_cast<double>((seed >> 8) % 1000) / 1000.0 - 0.5;
                // For example, with 300 points per line, k = 1 gives x = -0.8 and k = 300 gives x
                // = 0.8.
                const double x = lines == 1 ? -0.8 + 1.6 * (k - 1) / (perLine - 1)
                                            : -0.7 + 1.4 * l / (lines - 1);
                const double h = std::sqrt(1 - x * x) * 0.95;
                const double y =
                    lines == 1 ? 0.3 + slope * x : -h + 2 * h * (k - 1) / (perLine - 1);
                ws.fringes.setFringePointCount(l + 1, k);
                ws.fringes.FringePointX(l + 1, k) = 400 + 250 * x + wobble * e;
                ws.fringes.FringePointY(l + 1, k) = 300 + 250 * y;
            }
        return ws;
    };
    struct Case {
        const char* what;
        Workspace ws;
        const char* choice;
        bool fits;
    };
    // Four exactly straight fringes cannot determine 25 terms, but a 1-pixel wobble is enough to
    // fit them. Three straight fringes still determine 9 terms.
    const Case cases[] = {
        {"off-centre line, 9 terms", layout(1, 300, 0, 0.2), "9", false},
        {"off-centre line, 37 terms", layout(1, 300, 0, 0.2), "37", false},
        {"four straight fringes, 25 terms", layout(4, 40, 0, 0), "25", false},
        {"four hand-placed fringes, 25 terms", layout(4, 40, 1.0, 0), "25", true},
        {"three straight fringes, 9 terms", layout(3, 40, 0, 0), "9", true},
    };
    for (const Case& c : cases) {
        Workspace ws = c.ws;
        ws.zernikeNumberChoice = c.choice;
        NullProgress progress;
        try {
            ApplyFit(ws, progress);
            EXPECT_TRUE(c.fits) << c.what;
        } catch (const dirov::SingularMatrixError& e) {
            EXPECT_FALSE(c.fits) << c.what;
            EXPECT_EQ(std::string(e.what()),
                      "the points do not determine " + std::string(c.choice) +
                          " terms: choose fewer terms or add fringes across the whole aperture")
                << c.what;
        }
    }
    // Every point at one place determines only the piston.
    Workspace one = layout(1, 50, 0, 0);
    // With slope 0 every y is 0.3, so fixing x at 420 stacks all 50 points at the pixel (420,
    // 375).
    for (int k = 1; k <= 50; ++k) one.fringes.FringePointX(1, k) = 420;
    one.zernikeNumberChoice = "9";
    NullProgress progress;
    EXPECT_THROW(ApplyFit(one, progress), dirov::SingularMatrixError);
}
