/*
 * Tests ComputeWavefrontGrid on a tilted, slightly spherical pupil built by Tilted. The grid is
 * indexed (row, column), where the row gives y and the column gives x. With n intervals, index 0
 * maps to -1 and index n maps to +1. The tests check the size limits of the fixed table, pupil
 * membership at the rim and at the obstruction edge, the peak and valley figures, removal of term
 * groups, the aspheric correction, and scaling by WavelengthRatio.
 */
#include "core/wavefront_grid.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "core/zernike.h"

using namespace dirov::core;

namespace {
// Aperture centred at (100, 100) with radius 50, so pixel offsets divide by 50. Only terms 1 and 8
// are non-zero, and the top index 8 limits evaluation to terms 0..8.
Workspace Tilted() {
    Workspace ws;
    ws.ApertureCircle = {100, 100, 50};
    ws.ZernikeTopIndex = 8;
    ws.ZernikeCoef[1] = 0.5;  // tilt only: the centre of the pupil is exactly 0
    ws.ZernikeCoef[8] = 0.2;
    return ws;
}
}  // namespace

// 128 intervals use indices 0..128, so index 129 is never written: its value stays 0 and it is
// outside the pupil. 129 intervals use every slot of the table, while 130 intervals and 0
// intervals are refused.
TEST(WavefrontGrid, LargestGridLeavesTheLastRowUnwritten) {
    NullProgress progress;
    WavefrontGrid g = ComputeWavefrontGrid(Tilted(), 128, progress);
    for (int k = 0; k < WavefrontGrid::kSide; ++k) {
        EXPECT_EQ(g.W(129, k), 0);
        EXPECT_FALSE(g.inPupil(k, 129));
    }
    EXPECT_NO_THROW(ComputeWavefrontGrid(Tilted(), 129, progress));  // 130 points fill the table
    EXPECT_THROW(ComputeWavefrontGrid(Tilted(), 130, progress), dirov::Error);
    EXPECT_THROW(ComputeWavefrontGrid(Tilted(), 0, progress), dirov::Error);
}

// Four intervals give a step of 0.5, so indices 0, 1, 2 map to -1, -0.5, 0. The obstruction radius
// 25/50 is 0.5 in normalised units. The checks show that a point exactly on the rim counts as
// inside, while a point exactly on the obstruction edge counts as outside.
TEST(WavefrontGrid, RimIsInsideObstructionEdgeIsOutside) {
    Workspace ws = Tilted();
    ws.ObstructionCircle = {100, 100, 25};  // normalised radius 0.5
    NullProgress progress;
    WavefrontGrid g = ComputeWavefrontGrid(ws, 4, progress);  // grid step 0.5
    EXPECT_TRUE(g.inPupil(2, 0));                             // (-1, 0) on the rim
    EXPECT_FALSE(g.inPupil(0, 0));                            // corner
    EXPECT_FALSE(g.inPupil(2, 1));                            // (-0.5, 0) on the obstruction edge
    EXPECT_FALSE(g.inPupil(2, 2));
    // Distance sqrt(0.5) ≈ 0.707 lies between the obstruction radius 0.5 and the rim at 1.
    EXPECT_TRUE(g.inPupil(1, 1));  // (-0.5, -0.5)
    // At (x, y) = (-1, 0), term 1 contributes 0.5·(-1) and term 8 contributes 0.2·1.
    EXPECT_NEAR(g.W(2, 0), 0.5 * -1 + 0.2 * 1, 1e-12);
}

// A tilt-only wavefront is exactly 0 at the centre. The centre still counts as pupil, so
// membership does not depend on the value being non-zero. A zero-radius obstruction at the centre
// does not remove that point here. The tilt alone reaches +0.5 and -0.5 at x = ±1, which gives a
// PV of 1.
TEST(WavefrontGrid, ZeroValuedPupilPointsStayInThePupil) {
    Workspace ws = Tilted();
    ws.ObstructionCircle = {100, 100, 0};  // no obstruction, centred on the aperture
    ws.ZernikeCoef[8] = 0;
    NullProgress progress;
    WavefrontGrid g = ComputeWavefrontGrid(ws, 32, progress);
    EXPECT_TRUE(g.inPupil(16, 16));
    EXPECT_EQ(g.W(16, 16), 0.0);
    EXPECT_NEAR(g.GridPeak, 0.5, 1e-12);
    EXPECT_NEAR(g.GridValley, -0.5, 1e-12);
    EXPECT_NEAR(g.GridPV, 1.0, 1e-12);
}

// The grid centre (4, 4) of an 8-interval grid is (0, 0). With tilt removed, only 0.2·Z8 is left
// there.
TEST(WavefrontGrid, RemoveGroupsAndAsphericCorrection) {
    Workspace ws = Tilted();
    ws.removeGroups[static_cast<int>(RemoveGroup::Tilt)] = true;
    NullProgress progress;
    WavefrontGrid g = ComputeWavefrontGrid(ws, 8, progress);
    EXPECT_NEAR(g.W(4, 4), 0.2 * ZernikeValue(8, 0, 0), 1e-12);

    // Aspheric mode subtracts IdealConicCoef term by term. At the centre this gives (0.2 -
    // 0.15)·Z8(0, 0) = 0.05, since Z8(0, 0) = 1.
    ws.analysisMode = AnalysisMode::Aspheric;
    ws.IdealConicCoef.assign(49, 0.0);
    ws.IdealConicCoef[8] = 0.15;
    g = ComputeWavefrontGrid(ws, 8, progress);
    EXPECT_NEAR(g.W(4, 4), 0.05, 1e-12);

    // With every group removed, each value is exactly 0. GridPV then reports the floor 1e-9 rather
    // than 0.
    ws.removeGroups.fill(true);
    g = ComputeWavefrontGrid(ws, 8, progress);
    EXPECT_EQ(g.GridPV, 1e-9);
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) EXPECT_EQ(g.W(i, j), 0.0);
}

// With 32 intervals the step is 1/16. Index 16 is 0 and index 24 is 0.5.
TEST(WavefrontGrid, CoordinatesAndWavelengthRatio) {
    Workspace ws = Tilted();
    ws.WavelengthRatio = 2.0f;
    NullProgress progress;
    WavefrontGrid g = ComputeWavefrontGrid(ws, 32, progress);
    EXPECT_EQ(g.x(0, 0), -1.0);
    EXPECT_EQ(g.y(32, 0), 1.0);
    EXPECT_EQ(g.x(5, 16), 0.0);
    // Row i is y: a point below the centre in the image has positive y.
    EXPECT_NEAR(g.W(16, 24), 2 * (0.5 * 0.5 + 0.2 * ZernikeValue(8, 0.5, 0)), 1e-12);
}
