/*
 * Tests for manual fringe marking: click and spray placement, deleting the points near a
 * right-click, choosing and clearing fringes, and reversing the fringe order. Every test starts
 * from the fixture's aperture of radius 200 about (320, 240) with an obstruction of radius 40, the
 * tracing toolbox on and the aperture shown. fill lays out recognisable rows of points, so after a
 * move each point's old fringe and position can be read back from its coordinates.
 */
#include "capture/fringe_editing.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace dirov::capture {
namespace {

// An aperture of radius 200 about (320, 240) with an obstruction of radius 40, ready for points.
class FringeEditing : public ::testing::Test {
  protected:
    // Both circles share the centre, so the pupil is the annulus 40 to 200 px from (320, 240)
    // along any line through it.
    void SetUp() override {
        core::InitializeCellsandPoints(ws);
        ws.ApertureCircle = {320, 240, 200};
        ws.ObstructionCircle = {320, 240, 40};
        ws.fringeTracingFrameEnabled = true;
        m.apertureShown = true;
    }
    // Fringe f gets points at x = x0 + 1 .. x0 + n on the row y = 10 f, so fill(1, 3, 200) gives
    // (201, 10), (202, 10), (203, 10).
    void fill(int f, int n, double x0 = 100) {
        for (int p = 1; p <= n; ++p) {
            ws.fringes.FringePointX(f, p) = x0 + p;
            ws.fringes.FringePointY(f, p) = 10.0 * f;
        }
        ws.fringes.setFringePointCount(f, n);
    }
    core::Workspace ws;
    MarkingState m;
};

TEST_F(FringeEditing, AClickAddsAPointToTheActiveFringeInsideOrOnThePupil) {
    ws.activeFringe = 4;
    EXPECT_EQ(PlaceFringePoint(ws, m, 400, 240), PlaceResult::Added);
    // 520 is exactly 320 + 200, so a click is accepted on the rim itself.
    EXPECT_EQ(PlaceFringePoint(ws, m, 520, 240), PlaceResult::Added);  // on the aperture rim
    EXPECT_EQ(PlaceFringePoint(ws, m, 360, 240), PlaceResult::Added);  // on the obstruction rim
    ASSERT_EQ(ws.fringes.FringePointCount(4), 3);
    EXPECT_EQ(ws.fringes.FringePointX(4, 2), 520);
    EXPECT_EQ(ws.fringes.FringePointY(4, 3), 240);
    ASSERT_TRUE(m.lastPlaced);
    EXPECT_EQ(*m.lastPlaced, (core::ImagePoint{360, 240}));

    // Taken after the three accepted points, so every rejected click below can be checked against
    // it at the end.
    const core::Workspace before = ws;
    // Half a pixel past the rim, 200.5 from the centre.
    EXPECT_EQ(PlaceFringePoint(ws, m, 520.5, 240), PlaceResult::Ignored);  // outside the aperture
    // 10 px from the centre, well inside the obstruction radius of 40.
    EXPECT_EQ(PlaceFringePoint(ws, m, 330, 240), PlaceResult::Ignored);    // inside the obstruction
    ws.fringeTracingFrameEnabled = false;
    EXPECT_EQ(PlaceFringePoint(ws, m, 400, 240), PlaceResult::Ignored);
    ws.fringeTracingFrameEnabled = true;
    ws.autoTracePlacement = true;
    EXPECT_EQ(PlaceFringePoint(ws, m, 400, 240), PlaceResult::Ignored);
    ws.autoTracePlacement = false;
    // Only the fringe tables are compared: the ignored clicks change no point and no count.
    EXPECT_EQ(ws.fringes, before.fringes);
}

// fill(0, kMaxPointNumber) fills fringe 0, the active fringe by default, so both placing and
// spraying report FringeFull.
TEST_F(FringeEditing, AFullFringeTakesNoMorePoints) {
    fill(0, core::kMaxPointNumber);
    const core::FringeTables before = ws.fringes;
    EXPECT_EQ(PlaceFringePoint(ws, m, 400, 240), PlaceResult::FringeFull);
    EXPECT_EQ(SprayFringePoint(ws, m, 400, 240), PlaceResult::FringeFull);
    EXPECT_EQ(ws.fringes, before);
}

TEST_F(FringeEditing, SprayingKeepsTheSpacingAndStaysStrictlyInsideThePupil) {
    // Radius 200 and spacing 20: more than 10 pixels from the last placed point.
    ASSERT_EQ(PlaceFringePoint(ws, m, 400, 240), PlaceResult::Added);
    EXPECT_EQ(SprayFringePoint(ws, m, 410, 240), PlaceResult::Ignored);
    // The offset (6, 8) is 10 px, so a sprayed point needs strictly more than 10 px.
    EXPECT_EQ(SprayFringePoint(ws, m, 406, 248), PlaceResult::Ignored);  // exactly 10 away
    // 10.01 px from (400, 240): the first sprayed point, which becomes the new reference.
    EXPECT_EQ(SprayFringePoint(ws, m, 410.01, 240), PlaceResult::Added);
    // Only 4.99 px from 410.01.
    EXPECT_EQ(SprayFringePoint(ws, m, 415, 240),
              PlaceResult::Ignored);  // measured from the new point
    // Spraying rejects the rim that a click accepts.
    EXPECT_EQ(SprayFringePoint(ws, m, 520, 240), PlaceResult::Ignored);  // on the rim
    EXPECT_EQ(SprayFringePoint(ws, m, 360, 240), PlaceResult::Ignored);  // on the obstruction rim
    // The clicked (400, 240) and the sprayed (410.01, 240).
    EXPECT_EQ(ws.fringes.FringePointCount(0), 2);
    // Not while a circle is being built, nor while the toolbox is off.
    m.mode = CircleKind::Obstruction;
    EXPECT_EQ(SprayFringePoint(ws, m, 450, 240), PlaceResult::Ignored);
    m.mode.reset();
    ws.fringeTracingFrameEnabled = false;
    EXPECT_EQ(SprayFringePoint(ws, m, 450, 240), PlaceResult::Ignored);
    ws.fringeTracingFrameEnabled = true;
    // 39.99 px from 410.01, with the toolbox back on and no circle mode.
    EXPECT_EQ(SprayFringePoint(ws, m, 450, 240), PlaceResult::Added);
    // A spacing of 0 in the preferences does not divide by zero.
    ws.preferences.pointSpacing = 0;
    // 460 is 10 px from the last sprayed point at 450.
    EXPECT_EQ(SprayFringePoint(ws, m, 460, 240), PlaceResult::Ignored);
}

// The box is open: an offset of exactly 4 on either axis keeps the point, and (3.9, 4.1) shows
// both axes must be under 4.
TEST_F(FringeEditing, ARightClickDeletesPointsCloserThanFourPixelsInBothAxes) {
    struct Case {
        double dx, dy;
        bool deleted;
    };
    for (const Case c : {Case{3.9, 3.9, true}, Case{-3.9, -3.9, true}, Case{4, 0, false},
                         Case{0, -4, false}, Case{0, 0, true}, Case{3.9, 4.1, false}}) {
        // Each case starts from a single point at (100, 100) on fringe 0.
        ws.fringes.clear();
        ws.fringes.FringePointX(0, 1) = 100;
        ws.fringes.FringePointY(0, 1) = 100;
        ws.fringes.setFringePointCount(0, 1);
        EXPECT_EQ(DeleteFringePointsAt(ws, 100 + c.dx, 100 + c.dy), c.deleted ? 1 : 0)
            << c.dx << "," << c.dy;
        EXPECT_EQ(ws.fringes.FringePointCount(0), c.deleted ? 0 : 1);
    }
}

TEST_F(FringeEditing, DeletingKeepsTheOrderOfTheRestAndTouchesOnlyTheActiveFringe) {
    fill(0, 6);  // x = 101..106
    fill(1, 3);
    ws.activeFringe = 0;
    // The box around (100.5, 0) spans x 96.5 to 104.5 and y −4 to 4; fringe 1's points lie on y =
    // 10.
    EXPECT_EQ(DeleteFringePointsAt(ws, 100.5, 0), 4);  // 101, 102, 103, 104 lie in the box
    ASSERT_EQ(ws.fringes.FringePointCount(0), 2);
    EXPECT_EQ(ws.fringes.FringePointX(0, 1), 105);
    EXPECT_EQ(ws.fringes.FringePointX(0, 2), 106);
    // The freed slot past the new count reads 0.
    EXPECT_EQ(ws.fringes.FringePointX(0, 3), 0);
    EXPECT_EQ(ws.fringes.FringePointCount(1), 3);
    // No point near (300, 300): the count returned is 0.
    EXPECT_EQ(DeleteFringePointsAt(ws, 300, 300), 0);
}

TEST_F(FringeEditing, ActiveFringeAndDeletingFringes) {
    fill(0, 3);
    fill(2, 5);
    SetActiveFringe(ws, 2);
    EXPECT_EQ(ws.activeFringe, 2);
    // Out-of-range numbers throw and leave the active fringe as it was.
    EXPECT_THROW(SetActiveFringe(ws, 101), InputError);
    EXPECT_THROW(SetActiveFringe(ws, -1), InputError);
    EXPECT_EQ(ws.activeFringe, 2);

    deleteActiveFringe(ws);
    EXPECT_EQ(ws.fringes.FringePointCount(2), 0);
    // The cleared fringe's slots are zeroed as well as its count.
    EXPECT_EQ(ws.fringes.FringePointX(2, 1), 0);
    EXPECT_EQ(ws.fringes.FringePointCount(0), 3);

    // Both autotrace flags set so deleteAllPoints can be seen to clear them.
    ws.autoTracingChecked = ws.autoTracePlacement = true;
    deleteAllPoints(ws);
    EXPECT_EQ(ws.fringes.totalPoints(), 0);
    EXPECT_EQ(ws.activeFringe, 0);
    EXPECT_FALSE(ws.autoTracingChecked);
    EXPECT_FALSE(ws.autoTracePlacement);
    EXPECT_EQ(ws.ApertureCircle.Radius, 200);  // the circles stay
}

// Three fringes 0..2 of 2, 3 and 1 points; each moves to 3 − f with its points in their own order,
// fringe 0 is left empty and the highest filled fringe becomes active.
TEST_F(FringeEditing, ReverseMovesFringesZeroToKMinusOneToKDownToOne) {
    fill(0, 2, 100);
    fill(1, 3, 200);
    fill(2, 1, 300);
    reverseFringeOrder(ws);
    EXPECT_EQ(ws.fringes.FringePointCount(0), 0);
    EXPECT_EQ(ws.fringes.FringePointCount(3), 2);
    EXPECT_EQ(ws.fringes.FringePointX(3, 2), 102);
    EXPECT_EQ(ws.fringes.FringePointY(3, 2), 0);
    EXPECT_EQ(ws.fringes.FringePointCount(2), 3);
    EXPECT_EQ(ws.fringes.FringePointX(2, 3), 203);
    EXPECT_EQ(ws.fringes.FringePointY(2, 1), 10);
    EXPECT_EQ(ws.fringes.FringePointCount(1), 1);
    EXPECT_EQ(ws.fringes.FringePointX(1, 1), 301);
    EXPECT_EQ(ws.activeFringe, 3);
    // Fringes 1..K come back to 0..K-1: reversing twice restores the points, one place down.
    reverseFringeOrder(ws);
    EXPECT_EQ(ws.fringes.FringePointCount(0), 2);
    EXPECT_EQ(ws.fringes.FringePointX(0, 1), 101);
    EXPECT_EQ(ws.fringes.FringePointCount(2), 1);
    EXPECT_EQ(ws.fringes.FringePointCount(3), 0);
    EXPECT_EQ(ws.activeFringe, 3);
}

// A full fringe 0 and a lone fringe 5 swap, with no point lost from the full one.
TEST_F(FringeEditing, ReverseLosesNoFringeWithGapsFullFringesOrAllFringesMarked) {
    fill(0, core::kMaxPointNumber);  // more points than a fringe of 200 could hold
    fill(5, 1);
    reverseFringeOrder(ws);
    EXPECT_EQ(ws.fringes.FringePointCount(5), core::kMaxPointNumber);
    EXPECT_EQ(ws.fringes.FringePointCount(0), 1);
    EXPECT_EQ(ws.fringes.totalPoints(), core::kMaxPointNumber + 1);
    EXPECT_EQ(ws.activeFringe, 5);

    ws.fringes.clear();
    // The counts 1, 2, 3 repeat, so a fringe landing in the wrong slot shows up as a wrong count.
    for (int f = 0; f <= core::kMaxFringeIndex; ++f) fill(f, 1 + f % 3);
    const core::FringeTables before = ws.fringes;
    reverseFringeOrder(ws);
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        EXPECT_EQ(ws.fringes.FringePointCount(f),
                  before.FringePointCount(core::kMaxFringeIndex - f))
            << f;
    EXPECT_EQ(ws.activeFringe, core::kMaxFringeIndex);

    ws.fringes.clear();
    reverseFringeOrder(ws);  // nothing marked: nothing moves
    EXPECT_EQ(ws.fringes.totalPoints(), 0);
    EXPECT_EQ(ws.activeFringe, 0);
}

}  // namespace
}  // namespace dirov::capture
