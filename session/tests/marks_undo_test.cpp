/*
 * Checks how the session records changes to the marks on its undo stack: each marking command adds
 * one step, consecutive active-fringe changes merge into one, a press-and-drag group becomes a
 * single step, and commands that change nothing add none. A command that throws leaves a step only
 * when it had already changed the marks, and a loaded fringe file is undone together with the
 * boxes it filled. Each test gets a fresh Workspace and a Session bound to it, and states are
 * compared as whole MarksSnapshot values.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "core/error.h"
#include "session/session.h"

namespace dirov::session {
namespace {

class MarksUndo : public ::testing::Test {
  protected:
    // newImage runs here so every test begins with an empty undo history and freshly reset marking
    // state.
    void SetUp() override {
        ws.locale = core::NumberLocale::plain();
        session.newImage("mirror.bmp", "mirror.bmp");
    }
    // The three rim points lie 90 pixels from (100, 100), so the third one completes the aperture
    // circle.
    void markAperture() {
        session.startCircle(capture::CircleKind::Aperture);
        session.addRimPoint(100, 10);
        session.addRimPoint(190, 100);
        session.addRimPoint(100, 190);
    }
    capture::MarksSnapshot marks() const {
        return capture::TakeMarks(ws, session.marking(), {}, true);
    }
    core::Workspace ws;
    Session session{ws};
};

TEST_F(MarksUndo, EachCommandIsOneStepAndUndoingAllReturnsTheMarks) {
    const capture::MarksSnapshot start = marks();
    markAperture();
    EXPECT_EQ(session.undoStack()->count(), 4);  // "Add Circle" and three rim points
    session.placeFringePoint(60, 60);
    session.setActiveFringe(3);
    session.setActiveFringe(4);  // stepping through fringes merges into one step
    session.placeFringePoint(70, 100);
    session.reverseFringeOrder();
    session.deleteActiveFringe();
    session.editMarks("Shift", [](core::Workspace& w) { w.ApertureCircle.CenterX += 1; });
    session.deleteAllPoints();
    // Count traced: 4 after the circle, 5 for the first point, 6 for both active-fringe changes
    // together, 7 to 10 for the point, reverse, delete and Shift, and 11 for Delete All Points.
    EXPECT_EQ(session.undoStack()->count(), 11);
    EXPECT_EQ(session.undoStack()->undoText(), QStringLiteral("Delete All Points"));
    const capture::MarksSnapshot end = marks();
    while (session.canUndo()) session.undo();
    EXPECT_TRUE(marks() == start);
    while (session.canRedo()) session.redo();
    EXPECT_TRUE(marks() == end);
}

TEST_F(MarksUndo, AMouseDragIsOneStepAndNothingChangedIsNoStep) {
    markAperture();
    const int steps = session.undoStack()->count();
    const capture::MarksSnapshot before = marks();
    session.beginMarksGroup("Place Points");
    session.placeFringePoint(60, 100);
    for (double x = 65; x < 140; x += 5) session.sprayFringePoint(x, 100);
    EXPECT_FALSE(session.canUndo());  // not while the button is down
    session.endMarksGroup();
    EXPECT_GT(ws.fringes.FringePointCount(0), 3);
    EXPECT_EQ(session.undoStack()->count(), steps + 1);
    // Neither call changes the marks, so the count must stay at one step for the whole drag.
    session.deleteFringePointsAt(5, 5);    // nothing there
    session.placeFringePoint(1000, 1000);  // outside the aperture
    EXPECT_EQ(session.undoStack()->count(), steps + 1);
    session.undo();
    EXPECT_TRUE(marks() == before);
}

TEST_F(MarksUndo, AFailedCommandIsNoStepUnlessItChangedTheMarks) {
    session.startCircle(capture::CircleKind::Aperture);
    session.addRimPoint(10, 10);
    session.addRimPoint(20, 20);
    const capture::MarksSnapshot halfBuilt = marks();
    const int steps = session.undoStack()->count();
    // Collinear: the construction ends, which is a change the user can take back.
    EXPECT_THROW(session.addRimPoint(30, 30), InputError);
    EXPECT_EQ(session.undoStack()->count(), steps + 1);
    session.undo();
    EXPECT_TRUE(marks() == halfBuilt);
    // Here the change throws before writing anything, so the count stays at the single step left
    // by the ended construction.
    EXPECT_THROW(session.editMarks("Refused", [](core::Workspace&) { throw InputError("no"); }),
                 InputError);
    EXPECT_EQ(session.undoStack()->count(), steps + 1);
}

TEST_F(MarksUndo, LoadingFringeDataIsUndoneWithItsBoxesAndANewImageForgetsAll) {
    markAperture();
    ws.inputWavelengthText = "550";
    const capture::MarksSnapshot before = marks();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("m.frg")).toStdString();
    std::ofstream(path)
        << "200,150,100\n0,0,0\n2\n0,150,150\n1,160,150\n600,600,0.5\n120\n1000\n-1\n";
    session.loadFringeData(path, std::nullopt);
    EXPECT_EQ(ws.fringes.totalPoints(), 2);
    EXPECT_EQ(ws.analysisMode, core::AnalysisMode::Aspheric);
    EXPECT_EQ(session.undoStack()->undoText(), QStringLiteral("Load Fringe Data"));
    // One undo restores the marks, the wavelength box and the analysis mode that the load had
    // replaced.
    session.undo();
    EXPECT_TRUE(marks() == before);
    EXPECT_EQ(ws.inputWavelengthText, "550");
    EXPECT_EQ(ws.analysisMode, core::AnalysisMode::Standard);
    // A file that fails leaves no step.
    const int steps = session.undoStack()->count();
    // The file does not exist in the temporary folder, so loading throws before any step is
    // recorded.
    EXPECT_THROW(session.loadFringeData(dir.filePath(QStringLiteral("none.frg")).toStdString(),
                                        std::nullopt),
                 Error);
    EXPECT_EQ(session.undoStack()->count(), steps);
    session.newImage("other.bmp", "other.bmp");
    EXPECT_FALSE(session.canUndo());
    EXPECT_FALSE(session.canRedo());
}

}  // namespace
}  // namespace dirov::session
