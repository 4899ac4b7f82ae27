#pragma once
// Wraps the workspace for the windows: runs the plain commands and announces what changed,
// so panels watch the session and never reach into each other. Every window folder's ui/
// links this library; each panel connects to the signals it cares about in its constructor.
#include <QObject>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <vector>

#include "capture/circle_marking.h"
#include "capture/display_preferences.h"
#include "capture/fringe_autotrace.h"
#include "capture/fringe_editing.h"
#include "capture/marks_snapshot.h"
#include "core/workspace.h"
#include "files/fringe_file.h"

namespace dirov::core {
class Progress;
}
namespace dirov::platform {
class Dialogs;
}

namespace dirov::session {

class Session : public QObject {
    Q_OBJECT
  public:
    explicit Session(core::Workspace& ws, QObject* parent = nullptr);
    core::Workspace& workspace() { return m_ws; }
    const core::Workspace& workspace() const { return m_ws; }
    bool busy() const { return m_busy; }
    // Before a command reads the tables: an edit still open in a window is finished first.
    void commitEdits() { emit commitPendingEdits(); }
    const capture::MarkingState& marking() const { return m_marking; }
    // True when the circles or fringe points changed since the fringe data were last saved or
    // loaded, or since the image was loaded: loading another image or closing asks first.
    bool marksUnsaved() const;

    // Marking on the image view. Each emits marksChanged when something changed; the
    // circle's third rim point throws InputError when the points define no circle.
    void startCircle(capture::CircleKind kind);                 // "Add Circle"
    capture::RimPointResult addRimPoint(double x, double y);    // left release
    void clearCircle(capture::CircleKind kind);                 // "Clear"
    capture::PlaceResult placeFringePoint(double x, double y);  // left press
    capture::PlaceResult sprayFringePoint(double x, double y);  // left drag
    int deleteFringePointsAt(double x, double y);               // right release
    void setActiveFringe(int f);                                // the active fringe up-down
    void deleteActiveFringe();                                  // "Delete Active Fringe "
    void deleteAllPoints();                                     // "Delete  All  Points", confirmed
    void reverseFringeOrder();                                  // "Reverse  Fringe Order"
    // Any other change to the marks (circles, fringe points, the active fringe), run as one
    // step: `what` names it for the Edit menu. change may throw dirov::Error before it writes.
    void editMarks(const std::string& what, const std::function<void(core::Workspace&)>& change);

    // Undo and redo of the changes to the marks: every method above that changes them is one
    // step; a new image empties the history. Between beginMarksGroup and endMarksGroup (a
    // press and drag of the mouse) the changes make a single step named `what`.
    QUndoStack* undoStack() { return &m_undo; }
    bool canUndo() const { return !m_busy && m_groupDepth == 0 && m_undo.canUndo(); }
    bool canRedo() const { return !m_busy && m_groupDepth == 0 && m_undo.canRedo(); }
    void undo();
    void redo();
    void beginMarksGroup(const std::string& what);
    void endMarksGroup();
    // A circle found in the picture and stored by editMarks: the view draws it and the
    // toolboxes stand as after its third rim point.
    void circleFound(capture::CircleKind kind);
    // Autotracing: "YES" of the question, unticking the box or "NO", a left press while
    // placing, "Perform  AUTOTRACING" and "Optimize Fringe Points". The last two read the
    // clean picture through pixel and throw InputError with the workspace unchanged.
    void beginAutoTracing();
    void endAutoTracing();
    capture::PlaceResult placeStartPoint(double x, double y);
    void traceFringes(const capture::PixelSource& pixel);
    void optimizeFringePoints(const capture::PixelSource& pixel);

    // Commands. Each throws dirov::Error with the workspace unchanged when it fails.
    void apply(core::Progress& progress);             // "APPLY"
    void reapplyReference(core::Progress& progress);  // "Update/Subtract  Ref. Zernike"
    void copyCoefficient(int row);                    // " COPY Coeff. -->"
    void clearReference();                            // "CLEAR  Ref. Grid"
    void referenceEdited() { emit tablesChanged(); }  // the entry box wrote a reference cell
    void newImage(const std::string& path, const std::string& title);  // after a picture loaded
    void setAnalysisMode(core::AnalysisMode mode);
    // A plot command that reads or rewrites the shared grid, run with the session busy so that
    // no other command meets a half-written grid. False (nothing run) while another runs.
    bool runPlotCommand(const std::function<void()>& work);
    // "STORE  user data" and "Save User Data": the Notes boxes as typed (userDataBoxes).
    void storeUserData();
    // "OK store" of the preferences window; throws InputError with nothing stored.
    void storePreferences(const capture::PreferenceChoices& choices);

    // The data files. Loading the older fringe layout passes its twips per pixel.
    void loadFringeData(const std::string& path, const std::optional<files::TwipsPerPixel>& twips);
    void saveFringeData(const std::string& path);
    void saveZernikeData(const std::string& path) const;
    void loadUserData(const std::string& path);
    void saveUserData(const std::string& path);
    void loadReferenceZernike(const std::string& path);
    void averageZernikes(const std::vector<std::string>& paths, core::Progress& progress);

  signals:
    void resultsChanged();       // figures, their texts and ZernikeCoef
    void tablesChanged();        // cells of the two coefficient tables
    void workspaceReset();       // the marking part was reset for a new image: re-read everything
    void commitPendingEdits();   // a command is about to read the tables: finish any open edit
    void currentTabChanged();    // a command chose the result tab to show (currentTab)
    void imageChanged();         // ImagePath / ImageTitle
    void analysisModeChanged();  // "Standard" / "Aspheric" and the best-fit value
    void marksChanged();  // circles, fringe points, the active fringe and the boxes they came with
    void userDataChanged();       // the stored notes were replaced: the boxes show them
    void busyChanged(bool busy);  // a command is running: commands on the same data wait
    void preferencesChanged();    // colours and cross size of the marks: the image view redraws

  private:
    class BusyScope;
    class MarksStep;
    // Runs change as one undo step named what (or as part of the open group). A step that
    // throws is still recorded when it changed something before throwing.
    void recordMarks(const std::string& what, const std::function<void()>& change,
                     bool withFileBoxes = false);
    void pushMarksStep(const std::string& what, capture::MarksSnapshot before, bool withFileBoxes,
                       bool mergesWithNext);
    void restoreMarks(const capture::MarksSnapshot& snapshot);

    // What a fringe file holds of the marks, as last saved or loaded.
    struct SavedMarks {
        core::Circle aperture, obstruction;
        core::FringeTables fringes;
        bool operator==(const SavedMarks&) const = default;
    };
    SavedMarks marksNow() const;
    void marksSaved();
    core::Workspace& m_ws;
    capture::MarkingState m_marking;
    capture::AutoTraceCounter m_autoTrace;
    bool m_busy = false;
    QUndoStack m_undo;
    int m_groupDepth = 0;
    std::string m_groupName;
    capture::MarksSnapshot m_groupBefore;
    bool m_marksChanged = false;  // set by marksChanged; the comparison below is the judge
    SavedMarks m_savedMarks;
};

// Runs a plot command with the session busy; a failure is shown as a failed command. True
// when the command ran to its end (false too while another command runs).
bool RunPlotCommand(Session& session, platform::Dialogs& dialogs,
                    const std::function<void()>& work);

}  // namespace dirov::session
