#include "optics/psf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/progress.h"
#include "core/testing/analysed_workspace.h"
#include "core/workspace.h"
#include "optics/fft2d.h"

namespace {

using namespace dirov;
using namespace dirov::optics;
using dirov::testing::AnalysedWorkspace;

int PupilPointsOf(const core::WavefrontGrid& g) {
    int count = 0;
    for (int i = 0; i < g.GridSize; ++i)
        for (int j = 0; j < g.GridSize; ++j) count += g.inPupil(i, j) ? 1 : 0;
    return count;
}

// Amplitude of the Airy pattern of a disc holding `points` samples, r pixels from its centre.
double AiryAmplitude(int points, double r) {
    const double diameter = 2 * std::sqrt(points / M_PI);  // in pupil samples
    const double u = M_PI * diameter * r / PsfResult::NS;
    return r == 0 ? points : points * std::fabs(2 * std::cyl_bessel_j(1.0, u) / u);
}

class PsfFlat : public ::testing::TestWithParam<int> {};

// A flat wavefront (every term removed, so every pupil value is exactly 0) must still give the
// Airy pattern: the pupil is the grid's mask, not the points with a non-zero value.
TEST_P(PsfFlat, FlatPupilGivesAiryPattern) {
    const int N = GetParam();
    core::Workspace ws = AnalysedWorkspace({.zernikeTopIndex = 8});
    ws.ZernikeCoef[3] = 0.7;
    ws.ZernikeCoef[8] = -0.3;
    ws.removeGroups.fill(true);
    core::NullProgress progress;
    const PsfResult psf = UpdatePsf(ws, N, progress);

    EXPECT_EQ(ws.GridSize, N);
    EXPECT_EQ(ws.grid.GridSize, N);
    EXPECT_EQ(psf.pupilPoints, PupilPointsOf(ws.grid));
    ASSERT_GT(psf.pupilPoints, 0);

    EXPECT_NEAR(psf.at(128, 128), psf.pupilPoints, 1e-9 * psf.pupilPoints);
    EXPECT_DOUBLE_EQ(psf.PsfMax, psf.at(128, 128));
    EXPECT_DOUBLE_EQ(psf.PsfRange, psf.PsfMax - psf.PsfMin);
    EXPECT_GE(psf.PsfMin, 0);

    // Along the row and the column through the centre the profile is the Airy amplitude,
    // within the staircase error of a disc of only N samples across.
    const double tolerance = 0.03 * psf.pupilPoints;
    for (int r = 0; r <= 40; ++r) {
        const double airy = AiryAmplitude(psf.pupilPoints, r);
        EXPECT_NEAR(psf.at(128, 128 + r), airy, tolerance) << "N=" << N << " r=" << r;
        EXPECT_NEAR(psf.at(128 - r, 128), airy, tolerance) << "N=" << N << " r=" << r;
    }
    // The map's scale: the first dark ring lies 1.22 wavelengths times the focal ratio out
    // (at N = 128 it is under three cells out, too few to find its bottom).
    if (N <= 64) {
        int ring = 1;
        while (psf.at(128, 128 + ring + 1) < psf.at(128, 128 + ring)) ++ring;
        EXPECT_NEAR(ring * PsfCellWidth(N), 1.22, PsfCellWidth(N)) << "N=" << N;
    }
}

INSTANTIATE_TEST_SUITE_P(GridSizes, PsfFlat, ::testing::Values(32, 64, 128));

// The PSF skips the pupil's empty columns in the transform's first pass and takes modulus,
// extremes and centring in one sweep: every amplitude must still be that of the plain
// transform of the whole array, to the last bit.
TEST(Psf, EqualsTheWholeTransformExactly) {
    for (int N : {32, 128}) {
        core::Workspace ws = AnalysedWorkspace({.zernikeTopIndex = 9});
        ws.ZernikeCoef[1] = 0.4;
        ws.ZernikeCoef[4] = -0.6;
        ws.ZernikeCoef[6] = 0.3;
        ws.ObstructionCircle = {430, 300, 60};  // off centre, so rows and columns differ
        core::NullProgress progress;
        const core::WavefrontGrid g = core::ComputeWavefrontGrid(ws, N, progress);
        const PsfResult psf = ComputePsf(g);

        constexpr int NS = PsfResult::NS;
        std::vector<double> re(NS * NS, 0.0), im(NS * NS, 0.0);
        const int o = (NS - N) / 2;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                if (g.inPupil(i, j)) {
                    const int cell = (NS - 1 - (o + i)) * NS + (NS - 1 - (o + j));
                    re[cell] = std::sin(2 * 3.14159265358979 * g.W(i, j));
                    im[cell] = std::cos(2 * 3.14159265358979 * g.W(i, j));
                }
        Fft2d(NS).transform(re.data(), im.data());
        double maxV = 0, minV = 1e300;
        for (int p = 0; p < NS; ++p)
            for (int q = 0; q < NS; ++q) {
                const std::size_t k = static_cast<std::size_t>(p * NS + q);
                const double m = std::sqrt(re[k] * re[k] + im[k] * im[k]);
                maxV = std::max(maxV, m);
                minV = std::min(minV, m);
                ASSERT_EQ(psf.at((p + NS / 2) % NS, (q + NS / 2) % NS), m)
                    << N << " " << p << " " << q;
            }
        EXPECT_EQ(psf.PsfMax, maxV);
        EXPECT_EQ(psf.PsfMin, minV);
    }
}

// A pure tilt moves the star image by 2 * tilt * 256 / N pixels and leaves its height: x tilt
// along the row, y tilt along the column (towards smaller indexes for a positive tilt, from the
// half-turned pupil and the positive transform).
TEST(Psf, TiltMovesThePeakAndKeepsItsHeight) {
    struct Case {
        int term;
        double tilt;
        int row, column;
    };
    for (const Case& c :
         {Case{1, 1.0, 128, 120}, Case{2, 1.0, 120, 128}, Case{1, -2.0, 128, 144}}) {
        core::Workspace ws = AnalysedWorkspace({.zernikeTopIndex = 8});
        ws.ZernikeCoef[static_cast<std::size_t>(c.term)] = c.tilt;
        core::NullProgress progress;
        const PsfResult psf = UpdatePsf(ws, 64, progress);
        EXPECT_NEAR(psf.at(c.row, c.column), psf.pupilPoints, 1e-6 * psf.pupilPoints)
            << c.term << " " << c.tilt;
        EXPECT_DOUBLE_EQ(psf.PsfMax, psf.at(c.row, c.column));
    }
}

TEST(Psf, AberrationLowersThePeak) {
    core::Workspace ws = AnalysedWorkspace({.zernikeTopIndex = 8});
    ws.ZernikeCoef[8] = 0.25;
    core::NullProgress progress;
    const PsfResult psf = UpdatePsf(ws, 64, progress);
    EXPECT_LT(psf.PsfMax, 0.9 * psf.pupilPoints);
    EXPECT_GT(psf.PsfMax, 0.3 * psf.pupilPoints);
}

// An obstruction bigger than the aperture leaves no pupil point: an all-zero transform whose
// colours and heights must stay finite.
TEST(Psf, NoPupilPointDividesByNothing) {
    core::Workspace ws = AnalysedWorkspace({.zernikeTopIndex = 8});
    ws.ObstructionCircle = core::Circle{400, 300, 600};
    core::NullProgress progress;
    const PsfResult psf = UpdatePsf(ws, 32, progress);
    EXPECT_EQ(psf.pupilPoints, 0);
    EXPECT_EQ(psf.PsfMax, 0);
    EXPECT_EQ(psf.PsfRange, 0);
    EXPECT_EQ(PsfMapColor(0, psf.PsfMin, psf.PsfRange, PsfShading::FalseColor),
              (RgbColor{0, 0, 60}));
    EXPECT_EQ(PsfMapColor(0, psf.PsfMin, psf.PsfRange, PsfShading::GreyScale),
              (RgbColor{20, 20, 20}));
    EXPECT_EQ(PsfSurfaceColor(0, psf.PsfRange, PsfShading::FalseColor), (RgbColor{0, 0, 70}));
    EXPECT_EQ(PsfSurfaceColor(0, psf.PsfRange, PsfShading::GreyScale), (RgbColor{50, 50, 50}));
    EXPECT_EQ(PsfSurfaceHeight(0, psf.PsfMax, 64), 0);
}

TEST(Psf, BadGridSizeLeavesWorkspaceUnchanged) {
    core::Workspace ws = AnalysedWorkspace({.zernikeTopIndex = 8});
    core::NullProgress progress;
    EXPECT_THROW(UpdatePsf(ws, 200, progress), Error);
    EXPECT_EQ(ws.GridSize, 32);
}

TEST(PsfColours, MapAndSurfaceBands) {
    // min 10, range 50: bands of 10 from 10 (map) or from 0 (surface).
    struct Case {
        double v;
        RgbColor map, surface;
    };
    const Case cases[] = {
        {10, {0, 0, 60}, {0, 0, 255}},     // map band 1 at its start; surface band 1 full
        {15, {0, 0, 188}, {0, 128, 255}},  // c = 127.5 rounds half to even
        {25, {0, 128, 255}, {0, 255, 127}}, {60, {255, 0, 0}, {255, 0, 0}},  // the maximum is red
        {200, {255, 0, 0}, {255, 0, 0}},  // above the top band stays red
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PsfMapColor(c.v, 10, 50, PsfShading::FalseColor), c.map) << c.v;
        EXPECT_EQ(PsfSurfaceColor(c.v, 50, PsfShading::FalseColor), c.surface) << c.v;
    }
    EXPECT_EQ(PsfMapColor(25, 10, 50, PsfShading::GreyScale),
              (RgbColor{148, 148, 148}));  // 127.5 + 20
    EXPECT_EQ(PsfMapColor(50, 10, 50, PsfShading::GreyScale), (RgbColor{255, 255, 255}));
    EXPECT_EQ(PsfSurfaceColor(25, 50, PsfShading::GreyScale), (RgbColor{178, 178, 178}));
    EXPECT_DOUBLE_EQ(PsfSurfaceHeightFactor(PsfNormalize::UnaberratedPsf, 0.5), 32);
    EXPECT_DOUBLE_EQ(PsfSurfaceHeightFactor(PsfNormalize::Unity, 0.5), 64);
    EXPECT_DOUBLE_EQ(PsfSurfaceHeight(30, 60, 64), -32);
}

}  // namespace
