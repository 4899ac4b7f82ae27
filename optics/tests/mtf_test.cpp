#include "optics/mtf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/error.h"
#include "core/progress.h"
#include "core/testing/analysed_workspace.h"
#include "core/workspace.h"
#include "optics/vbfft.h"

namespace {

using namespace dirov;
using namespace dirov::optics;
using dirov::testing::AnalysedWorkspace;

double WorstDeviationFromIdeal(const MtfResult& mtf) {
    const int half = mtf.NS / 2;
    double worst = 0;
    for (int k = 0; k <= half; ++k) {
        const double ideal = IdealMtf(static_cast<double>(k) / half);
        worst = std::max({worst, std::fabs(mtf.tangential[static_cast<std::size_t>(k)] - ideal),
                          std::fabs(mtf.sagittal[static_cast<std::size_t>(k)] - ideal)});
    }
    return worst;
}

TEST(Mtf, IdealCurve) {
    EXPECT_NEAR(IdealMtf(0), 1, 1e-14);
    EXPECT_NEAR(IdealMtf(0.5), (2 / M_PI) * (std::acos(0.5) - 0.5 * std::sqrt(0.75)), 1e-12);
    EXPECT_NEAR(IdealMtf(1), 0, 1e-7);  // 1 is taken as 0.99999999
    EXPECT_EQ(IdealMtf(1.5), 0);
}

// The overlap of an annulus with its shifted copy, counted on a fine grid of the plane: a
// reckoning independent of the disc-overlap formula under test.
double CountedAnnularMtf(double v, double e) {
    constexpr int n = 1600;  // samples across the square -1..1
    const double step = 2.0 / n, d = 2 * v;
    long inside = 0, both = 0;
    const auto in = [e](double x, double y) {
        const double r2 = x * x + y * y;
        return r2 <= 1 && r2 >= e * e;
    };
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const double x = -1 + (b + 0.5) * step, y = -1 + (a + 0.5) * step;
            if (!in(x, y)) continue;
            ++inside;
            both += in(x - d, y) ? 1 : 0;
        }
    return static_cast<double>(both) / static_cast<double>(inside);
}

TEST(Mtf, AnnularIdealCurve) {
    // Without an obstruction it is the clear aperture's curve.
    for (double v : {0.0, 0.1, 0.37, 0.5, 0.8, 0.99})
        EXPECT_NEAR(AnnularMtf(v, 0), IdealMtf(v), 1e-7) << v;
    EXPECT_EQ(AnnularMtf(1, 0.3), 0);
    EXPECT_EQ(AnnularMtf(0, 0.3), 1);
    // With one, it dips at middle frequencies and lifts near the cutoff, as counted.
    for (double e : {0.25, 0.5})
        for (double v : {0.1, 0.2, 0.3, 0.45, 0.6, 0.75, 0.9})
            EXPECT_NEAR(AnnularMtf(v, e), CountedAnnularMtf(v, e), 3e-3) << e << " " << v;
    EXPECT_LT(AnnularMtf(0.3, 0.5), IdealMtf(0.3) - 0.1);
    EXPECT_GT(AnnularMtf(0.9, 0.5), IdealMtf(0.9));
}

// A flat wavefront through an obstructed pupil follows the annular curve, which is the one
// drawn as the ideal.
TEST(Mtf, ObstructedFlatWavefrontFollowsTheAnnularCurve) {
    core::Workspace ws = AnalysedWorkspace({.gridSize = 64});
    ws.ObstructionCircle = {400, 300, 100};  // 0.4 of the aperture's 250
    ws.ZernikeCoef[8] = 1e-7;
    core::NullProgress progress;
    const MtfResult mtf = UpdateMtf(ws, "0", progress);
    EXPECT_DOUBLE_EQ(mtf.obstruction, 0.4);
    double worst = 0;
    for (int k = 0; k <= 64; ++k) {
        const double ideal = AnnularMtf(k / 64.0, 0.4);
        worst = std::max(worst, std::fabs(mtf.tangential[static_cast<std::size_t>(k)] - ideal));
    }
    EXPECT_LT(worst, 0.02);
    EXPECT_GT(WorstDeviationFromIdeal(mtf), 0.1);  // the clear aperture's curve is far off
    EXPECT_NEAR(mtf.idealCurve[31].y, AnnularMtf(0.3, 0.4), 1e-12);
}

// A nearly flat wavefront follows the diffraction-limited curve within the sampling error of
// a disc of N samples across (measured worst: 0.0057 at N = 32, 0.0024 at 64, 0.00075 at 128).
TEST(Mtf, FlatWavefrontFollowsIdealCurve) {
    for (auto [N, tolerance] :
         {std::pair{32, 0.01}, std::pair{64, 0.004}, std::pair{128, 0.0015}}) {
        core::Workspace ws = AnalysedWorkspace({.gridSize = N});
        ws.ZernikeCoef[8] = 1e-7;
        core::NullProgress progress;
        const MtfResult mtf = UpdateMtf(ws, "0", progress);
        EXPECT_EQ(mtf.NS, 2 * N);
        EXPECT_EQ(mtf.tangential.size(), static_cast<std::size_t>(N + 1));
        EXPECT_DOUBLE_EQ(mtf.tangential[0], 1);
        EXPECT_LT(WorstDeviationFromIdeal(mtf), tolerance) << N;
        EXPECT_NEAR(mtf.tangential[static_cast<std::size_t>(N)], 0, 1e-6);
        EXPECT_EQ(ws.grid.GridSize, N);  // the shared grid is the one just sampled
    }
}

// The plotted curves are the modulus of the OTF: a tilt shifts the PSF, which only turns the
// phase of the OTF, so tilt must leave both curves unchanged (the real part would not).
TEST(Mtf, TiltLeavesCurvesUnchanged) {
    core::NullProgress progress;
    core::Workspace plain = AnalysedWorkspace({.gridSize = 64});
    plain.ZernikeCoef[6] = 0.3;  // coma, so the curves are not the ideal ones
    plain.ZernikeCoef[4] = -0.2;
    const MtfResult reference = UpdateMtf(plain, "0", progress);
    for (auto [tx, ty] :
         {std::pair{0.5, 0.0}, std::pair{1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{2.3, -1.7}}) {
        core::Workspace tilted = plain;
        tilted.ZernikeCoef[1] = tx;
        tilted.ZernikeCoef[2] = ty;
        const MtfResult mtf = UpdateMtf(tilted, "0", progress);
        for (std::size_t k = 0; k < reference.tangential.size(); ++k) {
            EXPECT_NEAR(mtf.tangential[k], reference.tangential[k], 1e-6)
                << tx << "," << ty << " k=" << k;
            EXPECT_NEAR(mtf.sagittal[k], reference.sagittal[k], 1e-6)
                << tx << "," << ty << " k=" << k;
        }
    }
}

TEST(Mtf, AberrationLowersTheCurves) {
    core::Workspace ws = AnalysedWorkspace({.gridSize = 64});
    ws.ZernikeCoef[8] = 0.5;
    core::NullProgress progress;
    const MtfResult mtf = UpdateMtf(ws, "0", progress);
    EXPECT_LT(mtf.tangential[16], IdealMtf(0.5) - 0.05);
    EXPECT_LT(mtf.sagittal[16], IdealMtf(0.5) - 0.05);
}

TEST(Mtf, CutoffFrequency) {
    EXPECT_EQ(CutoffFrequencyOf(0, 632.8), 1);
    EXPECT_NEAR(CutoffFrequencyOf(8, 632.8), 1 / (8 * 0.0006328), 1e-6 * 197.5);
    EXPECT_THROW(CutoffFrequencyOf(-2, 632.8), InputError);
    EXPECT_THROW(CutoffFrequencyOf(8, 0), InputError);
    EXPECT_THROW(CutoffFrequencyOf(1e-300, 632.8), InputError);  // the product underflows
}

TEST(Mtf, IdealCurvePointsInPlotUnits) {
    core::Workspace ws = AnalysedWorkspace({.gridSize = 32});
    core::NullProgress progress;
    const MtfResult normalised = UpdateMtf(ws, "abc", progress);  // not a number: normalised axis
    EXPECT_EQ(normalised.CutoffFrequency, 1);
    ASSERT_EQ(normalised.idealCurve.size(), 102u);  // the start (0, 1), then k = 0..100
    EXPECT_EQ(normalised.idealCurve.front(), (PlotPoint{0, 1}));
    EXPECT_DOUBLE_EQ(normalised.idealCurve.back().x, 32);

    const MtfResult perMm = UpdateMtf(ws, "8", progress);
    ASSERT_EQ(perMm.idealCurve.size(), 1u + 198u);  // k = 0..197 for a cutoff of 197.5
    EXPECT_NEAR(perMm.idealCurve.back().x, 197 / perMm.CutoffFrequency * 32, 1e-12);
    EXPECT_NEAR(perMm.idealCurve.back().y, IdealMtf(197 / perMm.CutoffFrequency), 1e-12);

    const MtfResult tinyF = UpdateMtf(ws, "0.0000001", progress);  // some 1.6e10 lines per mm
    EXPECT_EQ(tinyF.idealCurve.size(), 1u + 10001u);
    EXPECT_DOUBLE_EQ(tinyF.idealCurve.back().x, 32);
}

TEST(Mtf, ReadoutAndLabels) {
    const core::NumberLocale plain = core::NumberLocale::plain();
    EXPECT_EQ(MtfReadout(32, 0.5, 197.5, 128, plain), " MODUL. :  0.500        FREQ. :  98.750");
    EXPECT_EQ(MtfReadout(64, 0.25, 1, 128, plain), " MODUL. :  0.250        FREQ. :  1.000");
    const std::array<std::string, 5> normalised{"0.2", "0.4", "0.6", "0.8", "1.0"};
    EXPECT_EQ(MtfFrequencyLabels(1, plain), normalised);
    EXPECT_EQ(MtfFrequencyLabels(197.5, plain)[4], "197.5");
    const core::NumberLocale comma{",", ".", "-"};
    EXPECT_EQ(MtfFrequencyLabels(1, comma)[0], "0,2");
}

TEST(Mtf, FailuresLeaveWorkspaceUnchanged) {
    core::NullProgress progress;
    core::Workspace ws = AnalysedWorkspace({.gridSize = 48});  // 96 is not a power of two
    ws.ZernikeCoef[8] = 0.2;
    try {
        UpdateMtf(ws, "0", progress);
        FAIL();
    } catch (const VBFFT::LengthError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Error in procedure Fourier:\n NumSamples is 96, which is not a positive integer "
                  "power of two.");
    }
    EXPECT_EQ(ws.grid.GridSize, 0);

    core::Workspace badWavelength = AnalysedWorkspace({.gridSize = 32});
    badWavelength.inputWavelengthText = "0";
    EXPECT_THROW(UpdateMtf(badWavelength, "8", progress), InputError);
    EXPECT_EQ(badWavelength.grid.GridSize, 0);
}

TEST(Mtf, NoPupilPointGivesZeroCurves) {
    core::Workspace ws = AnalysedWorkspace({.gridSize = 32});
    ws.ObstructionCircle = core::Circle{400, 300, 600};
    core::NullProgress progress;
    const MtfResult mtf = UpdateMtf(ws, "0", progress);
    EXPECT_EQ(mtf.M0, 0);
    for (double v : mtf.tangential) EXPECT_EQ(v, 0);
    for (double v : mtf.sagittal) EXPECT_EQ(v, 0);
}

}  // namespace
