/*
 * Checks that TakeMarks and RestoreMarks capture all of the marking state: the workspace's
 * fringes, circles, rim points, labels, active fringe, flags and frame switches, plus the marking
 * state and the autotrace counter. Each parameterised sequence of edit steps is run while a full
 * copy of the state and a snapshot are kept after every step. Restoring the snapshots backwards
 * and then forwards must reproduce each saved copy field by field. Steps are closures over Marks,
 * so any edit function can join a sequence.
 */
#include "capture/marks_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "capture/circle_marking.h"
#include "capture/fringe_autotrace.h"
#include "capture/fringe_editing.h"
#include "core/error.h"

namespace dirov::capture {
namespace {

// The three pieces of state one snapshot covers.
struct Marks {
    core::Workspace ws;
    MarkingState marking;
    AutoTraceCounter counter;
};
using Step = std::function<void(Marks&)>;

// Dark rings about (100, 100) for autotracing and optimising.
std::uint32_t Rings(int x, int y) {
    // Squared distance from (100, 100); the picture is dark where r² / 1600 is whole, at radii 40,
    // 56.6, 69.3 and 80.
    const double r2 = (x - 100.0) * (x - 100.0) + (y - 100.0) * (y - 100.0);
    const double c = std::sin(3.14159265358979 * r2 / 1600);
    const auto g = static_cast<std::uint32_t>(std::lround(255 * c * c));
    return g | (g << 8) | (g << 16);
}

// Three rim points each 90 px from (100, 100), so the aperture comes out as radius 90 about that
// centre.
const Step kAperture = [](Marks& m) {
    StartCircle(m.ws, m.marking, CircleKind::Aperture);
    AddRimPoint(m.ws, m.marking, 100, 10);
    AddRimPoint(m.ws, m.marking, 190, 100);
    AddRimPoint(m.ws, m.marking, 100, 190);
};
// Adds to whichever circle is being built.
Step Rim(double x, double y) {
    return [=](Marks& m) { AddRimPoint(m.ws, m.marking, x, y); };
}
Step Place(double x, double y) {
    return [=](Marks& m) { PlaceFringePoint(m.ws, m.marking, x, y); };
}
Step Spray(double x, double y) {
    return [=](Marks& m) { SprayFringePoint(m.ws, m.marking, x, y); };
}
Step Active(int f) {
    return [=](Marks& m) { SetActiveFringe(m.ws, f); };
}
Step Start(double x, double y) {
    return [=](Marks& m) { PlaceStartPoint(m.ws, m.counter, x, y); };
}
const Step kStartObstruction = [](Marks& m) {
    StartCircle(m.ws, m.marking, CircleKind::Obstruction);
};
const Step kClearAperture = [](Marks& m) { ClearCircle(m.ws, m.marking, CircleKind::Aperture); };
const Step kClearObstruction = [](Marks& m) {
    ClearCircle(m.ws, m.marking, CircleKind::Obstruction);
};
// (60, 60) is where the third sequence places its first point on fringe 0; the point at (61, 61)
// sits on fringe 4.
const Step kDeleteAt = [](Marks& m) { DeleteFringePointsAt(m.ws, 60, 60); };
const Step kDeleteActive = [](Marks& m) { deleteActiveFringe(m.ws); };
const Step kDeleteAll = [](Marks& m) { deleteAllPoints(m.ws); };
const Step kReverse = [](Marks& m) { reverseFringeOrder(m.ws); };
const Step kBeginTrace = [](Marks& m) { BeginAutoTracing(m.ws, m.counter); };
const Step kEndTrace = [](Marks& m) { EndAutoTracing(m.ws); };
const Step kTrace = [](Marks& m) { TraceFringes(m.ws, m.counter, Rings); };
const Step kOptimize = [](Marks& m) { OptimizeFringePoints(m.ws, Rings); };
// A construction that fails on its third point still ends and drops its rim points.
const Step kCollinearRim = [](Marks& m) {
    try {
        AddRimPoint(m.ws, m.marking, 30, 30);
    } catch (const InputError&) {
    }
};

// name becomes the test name, so it holds only letters.
struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

class MarksUndo : public ::testing::TestWithParam<Sequence> {};

// Restoring the snapshots taken before each step, last first, gives back each earlier state
// to the last table slot; restoring the ones taken after, first first, replays the sequence.
TEST_P(MarksUndo, RestoringSnapshotsReturnsEveryStateExactly) {
    Marks m;
    m.ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(m.ws);
    // Entry k of states and snapshots is the state after k steps; entry 0 is before any step.
    std::vector<Marks> states{m};
    std::vector<MarksSnapshot> snapshots{TakeMarks(m.ws, m.marking, m.counter)};
    for (const Step& step : GetParam().steps) {
        step(m);
        states.push_back(m);
        snapshots.push_back(TakeMarks(m.ws, m.marking, m.counter));
    }
    // Compares field by field so a failure names the field that was not restored.
    auto expectState = [&](const Marks& want, std::size_t k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(m.ws.fringes == want.ws.fringes);
        EXPECT_EQ(m.ws.ApertureCircle, want.ws.ApertureCircle);
        EXPECT_EQ(m.ws.ObstructionCircle, want.ws.ObstructionCircle);
        EXPECT_EQ(m.ws.circlePoints, want.ws.circlePoints);
        EXPECT_EQ(m.ws.aperturePointLabels, want.ws.aperturePointLabels);
        EXPECT_EQ(m.ws.obstructionPointLabels, want.ws.obstructionPointLabels);
        EXPECT_EQ(m.ws.activeFringe, want.ws.activeFringe);
        EXPECT_EQ(m.ws.autoTracingChecked, want.ws.autoTracingChecked);
        EXPECT_EQ(m.ws.autoTracePlacement, want.ws.autoTracePlacement);
        EXPECT_EQ(m.ws.apertureFrameEnabled, want.ws.apertureFrameEnabled);
        EXPECT_EQ(m.ws.obstructionFrameEnabled, want.ws.obstructionFrameEnabled);
        EXPECT_EQ(m.ws.fringeTracingFrameEnabled, want.ws.fringeTracingFrameEnabled);
        EXPECT_TRUE(m.marking == want.marking);
        EXPECT_TRUE(m.counter == want.counter);
    };
    // k-- > 0 walks the unsigned index from the last entry down to 0 without wrapping.
    for (std::size_t k = snapshots.size(); k-- > 0;) {
        RestoreMarks(snapshots[k], m.ws, m.marking, m.counter);
        expectState(states[k], k);
    }
    // Restoring forwards from state 0 replays every step's result in turn.
    for (std::size_t k = 0; k < snapshots.size(); ++k) {
        RestoreMarks(snapshots[k], m.ws, m.marking, m.counter);
        expectState(states[k], k);
    }
}

// In the last sequence the starting points at x 141, 157 and 170 on y = 100 lie about a pixel
// outside the dark rings at 140, 156.6 and 169.3.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MarksUndo,
    ::testing::Values(
        Sequence{"Circles",
                 {kAperture, kStartObstruction, Rim(100, 90), Rim(110, 100), Rim(100, 110),
                  kClearObstruction, kClearAperture, kAperture}},
        Sequence{"HalfBuiltAndFailedCircles",
                 {[](Marks& m) { StartCircle(m.ws, m.marking, CircleKind::Aperture); }, Rim(10, 10),
                  Rim(20, 20), kCollinearRim, kAperture}},
        Sequence{
            "PlacedSprayedDeletedPoints",
            {kAperture, Place(60, 60), Spray(80, 60), Spray(100, 60), Spray(120, 60), Active(4),
             Place(60, 120), Place(61, 61), Active(0), kDeleteAt, Active(4), kDeleteActive}},
        Sequence{"ReverseThenDeleteAll",
                 {kAperture, Place(60, 60), Active(2), Place(100, 80), Place(120, 80), kReverse,
                  kDeleteAll}},
        Sequence{"AutotraceAndOptimise",
                 {kAperture, Place(60, 60), kBeginTrace, Start(141, 100), Start(157, 100),
                  Start(170, 100), kTrace, kOptimize, kBeginTrace, Start(141, 100), kEndTrace}}),
    [](const ::testing::TestParamInfo<Sequence>& p) { return p.param.name; });

// Fringe 7 has a count of 0 yet holds values, so a snapshot that kept only counted points would
// lose them.
TEST(MarksSnapshot, KeepsStartingPointsBeyondACountOfZero) {
    core::Workspace ws;
    core::InitializeCellsandPoints(ws);
    ws.fringes.FringePointX(7, 1) = 12.5;   // a starting point: count still 0
    ws.fringes.FringePointY(7, 3) = -0.25;  // a stale slot past the count
    MarkingState marking;
    AutoTraceCounter counter;
    const MarksSnapshot s = TakeMarks(ws, marking, counter);
    const core::FringeTables kept = ws.fringes;
    // Clearing first makes the comparison depend on RestoreMarks alone.
    ws.fringes.clear();
    RestoreMarks(s, ws, marking, counter);
    EXPECT_TRUE(ws.fringes == kept);
}

}  // namespace
}  // namespace dirov::capture
