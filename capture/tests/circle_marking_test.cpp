/*
 * Tests the three-click circle construction for aperture and obstruction, and how it turns
 * toolboxes on and off. The fixture gives each test a new workspace with plain number formatting,
 * initialised cells and points, and a reset MarkingState. markAperture marks the circle through
 * (100, 50), (150, 100) and (100, 150), which has centre (100, 100) and radius 50. Tests call
 * StartCircle, AddRimPoint and ClearCircle in the order a user would, checking workspace fields
 * and MarkingState flags after each step.
 */
#include "capture/circle_marking.h"

#include <gtest/gtest.h>

#include "capture/circle_fit.h"
#include "core/error.h"

namespace dirov::capture {
namespace {

class CircleMarking : public ::testing::Test {
  protected:
    void SetUp() override {
        // The plain locale gives the rim-point labels compared below a fixed number format.
        ws.locale = core::NumberLocale::plain();
        core::InitializeCellsandPoints(ws);
        ResetMarking(m);
    }
    void markAperture() {
        StartCircle(ws, m, CircleKind::Aperture);
        AddRimPoint(ws, m, 100, 50);
        AddRimPoint(ws, m, 150, 100);
        // An ASSERT inside a helper only returns from the helper, so the calling test carries on
        // after a failure here.
        ASSERT_EQ(AddRimPoint(ws, m, 100, 150), RimPointResult::CircleCompleted);
    }
    core::Workspace ws;
    MarkingState m;
};

TEST_F(CircleMarking, ThreeClicksMakeTheApertureAndOpenTheNextToolboxes) {
    EXPECT_EQ(AddRimPoint(ws, m, 1, 1), RimPointResult::Ignored);  // no "Add Circle" yet
    StartCircle(ws, m, CircleKind::Aperture);
    EXPECT_EQ(AddRimPoint(ws, m, 100, 50), RimPointResult::Added);
    // The label pads X and puts no space after "Y ="; these strings are compared character for
    // character.
    EXPECT_EQ(ws.aperturePointLabels[0], "Point1  X =   100   Y =50");
    EXPECT_EQ(AddRimPoint(ws, m, 150.5, 100), RimPointResult::Added);
    EXPECT_EQ(ws.aperturePointLabels[1], "Point2  X =   150.5   Y =100");
    // Tracing stays disabled until the third point completes the circle.
    EXPECT_FALSE(ws.fringeTracingFrameEnabled);
    EXPECT_EQ(AddRimPoint(ws, m, 100, 150), RimPointResult::CircleCompleted);
    EXPECT_EQ(ws.aperturePointLabels[2], "Point3  X =   100   Y =150");
    EXPECT_FALSE(m.mode);
    EXPECT_TRUE(ws.circlePoints.empty());
    // The expected circle comes from CircleThroughPoints on the same clicks, so the test follows
    // the fit rather than fixed numbers; 150.5 means the radius is not exactly 50.
    EXPECT_EQ(ws.ApertureCircle, CircleThroughPoints({100, 50}, {150.5, 100}, {100, 150}));
    EXPECT_TRUE(ws.fringeTracingFrameEnabled);
    EXPECT_TRUE(ws.obstructionFrameEnabled);
    EXPECT_FALSE(m.apertureAddEnabled);
    EXPECT_TRUE(m.obstructionAddEnabled);
    EXPECT_TRUE(m.apertureShown);
    EXPECT_EQ(AddRimPoint(ws, m, 5, 5), RimPointResult::Ignored);  // the construction is over
}

TEST_F(CircleMarking, ObstructionHoldsTracingUntilDoneAndClearLetsTracingGoOn) {
    markAperture();
    StartCircle(ws, m, CircleKind::Obstruction);
    // Starting an obstruction disables tracing even though an aperture already exists.
    EXPECT_FALSE(ws.fringeTracingFrameEnabled);
    AddRimPoint(ws, m, 100, 90);
    AddRimPoint(ws, m, 110, 100);
    AddRimPoint(ws, m, 100, 110);
    // (100, 90), (110, 100) and (100, 110) lie on the circle of centre (100, 100) and radius 10.
    EXPECT_EQ(ws.ObstructionCircle, (core::Circle{100, 100, 10}));
    EXPECT_EQ(ws.obstructionPointLabels[1], "Point2  X =   110   Y =100");
    EXPECT_TRUE(ws.fringeTracingFrameEnabled);
    EXPECT_FALSE(m.obstructionAddEnabled);

    ClearCircle(ws, m, CircleKind::Obstruction);
    EXPECT_EQ(ws.ObstructionCircle, core::Circle{});
    EXPECT_TRUE(m.obstructionAddEnabled);
    EXPECT_TRUE(ws.fringeTracingFrameEnabled);  // the aperture alone is a pupil

    // "Add Circle" then "Clear" cancels an obstruction under way.
    StartCircle(ws, m, CircleKind::Obstruction);
    AddRimPoint(ws, m, 100, 90);
    ClearCircle(ws, m, CircleKind::Obstruction);
    EXPECT_FALSE(m.mode);
    EXPECT_TRUE(ws.circlePoints.empty());
    EXPECT_TRUE(ws.fringeTracingFrameEnabled);
}

TEST_F(CircleMarking, ApertureClearHidesTheCircleButKeepsItsValues) {
    markAperture();
    const core::Circle kept = ws.ApertureCircle;
    // A fringe point count is set so the test can show that clearing the aperture leaves fringe
    // points alone.
    ws.fringes.setFringePointCount(0, 1);
    ClearCircle(ws, m, CircleKind::Aperture);
    // Clearing the aperture only hides it: the circle values stay while apertureShown goes false.
    EXPECT_EQ(ws.ApertureCircle, kept);
    EXPECT_FALSE(m.apertureShown);
    EXPECT_FALSE(ws.fringeTracingFrameEnabled);
    EXPECT_FALSE(ws.obstructionFrameEnabled);
    EXPECT_TRUE(m.apertureAddEnabled);
    EXPECT_EQ(ws.fringes.FringePointCount(0), 1);  // points stay
}

TEST_F(CircleMarking, CollinearRimPointsFailAndTheNextAddCircleStartsAfresh) {
    StartCircle(ws, m, CircleKind::Aperture);
    AddRimPoint(ws, m, 10, 10);
    AddRimPoint(ws, m, 20, 20);
    // The copy taken before the failing click lets the aperture be checked as unchanged.
    const core::Workspace before = ws;
    // (10, 10), (20, 20) and (30, 30) lie on one line, so no circle passes through them.
    EXPECT_THROW(AddRimPoint(ws, m, 30, 30), InputError);
    EXPECT_EQ(ws.ApertureCircle, before.ApertureCircle);
    EXPECT_FALSE(ws.fringeTracingFrameEnabled);
    EXPECT_FALSE(m.mode);
    EXPECT_TRUE(ws.circlePoints.empty());
    EXPECT_TRUE(m.apertureAddEnabled);
    // After the failure, a new Add Circle works from nothing.
    markAperture();
    EXPECT_GT(ws.ApertureCircle.Radius, 0);
}

TEST_F(CircleMarking, AFringeFileShowsItsApertureAndANewImageStartsOver) {
    // The circle as a fringe file leaves it, with the aperture toolbox disabled.
    ws.ApertureCircle = {200, 150, 100};
    ws.apertureFrameEnabled = false;
    MarkingAfterFringeFile(ws, m);
    EXPECT_TRUE(m.apertureShown);
    EXPECT_FALSE(m.apertureAddEnabled);
    EXPECT_TRUE(m.obstructionAddEnabled);
    // The aperture can be cleared and marked again; its labels show rim points.
    EXPECT_TRUE(ws.apertureFrameEnabled);
    // The labels are points on the rim of {200, 150, 100}: Point1 is (200, 150 − 100), and Point2
    // is (200 − 100·cos 30° ≈ 113.4, 150 + 100·sin 30° = 200).
    EXPECT_EQ(ws.aperturePointLabels[0], "Point1  X =   200   Y =50");
    EXPECT_EQ(ws.aperturePointLabels[1], "Point2  X =   113.4   Y =200");
    EXPECT_EQ(ws.obstructionPointLabels[0], "Point1");  // no obstruction in the file
    ClearCircle(ws, m, CircleKind::Aperture);
    EXPECT_TRUE(m.apertureAddEnabled);
    ResetMarking(m);
    EXPECT_FALSE(m.apertureShown);
    EXPECT_TRUE(m.apertureAddEnabled);
    EXPECT_FALSE(m.obstructionAddEnabled);
}

}  // namespace
}  // namespace dirov::capture
