/*
 * Wraps a workspace, runs commands on it, and announces each change through signals. Each command
 * that edits the marks goes through recordMarks, which snapshots the marks, runs the change, and
 * pushes a MarksStep onto the undo stack only when the snapshot differs afterwards. Nested
 * beginMarksGroup and endMarksGroup calls fold many changes into one step. Long computations run
 * under BusyScope and return at once while busy; their signals are emitted after the scope ends.
 * marksChanged sets m_marksChanged, and that flag together with the copy taken by marksSaved
 * decides marksUnsaved.
 */
#include "session/session.h"

#include "core/reference.h"
#include "core/zernike_fit.h"
#include "files/user_data_file.h"
#include "files/zernike_average.h"
#include "files/zernike_file.h"
#include "platform/command_runner.h"

namespace dirov::session {

// Marks the session busy for the length of a command, also when it throws.
class Session::BusyScope {
  public:
    // The flag is set before the signal, so slots already see busy() as true.
    explicit BusyScope(Session& s) : m_s(s) {
        m_s.m_busy = true;
        emit m_s.busyChanged(true);
    }
    // This also runs during stack unwinding, so busy is cleared and announced even when the
    // command throws.
    ~BusyScope() {
        m_s.m_busy = false;
        emit m_s.busyChanged(false);
    }
    // Copies are deleted because a copy would clear the flag a second time when it is destroyed.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    Session& m_s;
};

Session::Session(core::Workspace& ws, QObject* parent) : QObject(parent), m_ws(ws) {
    // QUndoStack drops the oldest steps beyond 200.
    m_undo.setUndoLimit(200);
    // Whatever changes the marks (a tool, a command, undoing one) says so through this signal.
    connect(this, &Session::marksChanged, this, [this] { m_marksChanged = true; });
}

// One step of the history: the marks before and after it.
class Session::MarksStep : public QUndoCommand {
  public:
    MarksStep(Session& session, const std::string& what, capture::MarksSnapshot before,
              capture::MarksSnapshot after, bool mergesWithNext)
        : QUndoCommand(QString::fromStdString(what)),
          m_session(session),
          m_before(std::move(before)),
          m_after(std::move(after)),
          m_merges(mergesWithNext) {}
    void undo() override { m_session.restoreMarks(m_before); }
    // QUndoStack::push calls redo right away; m_done skips that first call because the change has
    // already happened, and later redos restore m_after.
    void redo() override {
        // Pushing redoes the step: the first time it has been done already.
        if (m_done) m_session.restoreMarks(m_after);
        m_done = true;
    }
    // QUndoStack merges only consecutive commands that share an id other than -1, so only steps
    // created with mergesWithNext combine.
    int id() const override { return m_merges ? 1 : -1; }
    // The merged step keeps its own before and takes the newer after. For example, stepping from
    // fringe 2 to 3 and back to 2 makes before equal after, and setObsolete lets the stack drop
    // the step.
    bool mergeWith(const QUndoCommand* other) override {
        // The cast holds because pushMarksStep is where this stack's commands are created here,
        // and only a MarksStep returns id 1.
        const auto* next = static_cast<const MarksStep*>(other);
        m_after = next->m_after;
        setObsolete(m_after == m_before);
        return true;
    }

  private:
    Session& m_session;
    capture::MarksSnapshot m_before, m_after;
    bool m_merges;
    bool m_done = false;
};

void Session::recordMarks(const std::string& what, const std::function<void()>& change,
                          bool withFileBoxes) {
    // Inside a group no snapshot is taken; the group's own before and after cover the change.
    if (m_groupDepth > 0) {
        change();  // the group's step holds it
        return;
    }
    capture::MarksSnapshot before = capture::TakeMarks(m_ws, m_marking, m_autoTrace, withFileBoxes);
    try {
        change();
    } catch (...) {
        pushMarksStep(what, std::move(before), withFileBoxes, false);
        throw;
    }
    pushMarksStep(what, std::move(before), withFileBoxes, false);
}

void Session::pushMarksStep(const std::string& what, capture::MarksSnapshot before,
                            bool withFileBoxes, bool mergesWithNext) {
    capture::MarksSnapshot after = capture::TakeMarks(m_ws, m_marking, m_autoTrace, withFileBoxes);
    // A change that left the marks as they were, such as an ignored click, adds no empty step to
    // the history.
    if (after == before) return;
    m_undo.push(new MarksStep(*this, what, std::move(before), std::move(after), mergesWithNext));
}

void Session::restoreMarks(const capture::MarksSnapshot& snapshot) {
    // When the restored snapshot changes the analysis mode, the shown best-fit conic is cleared,
    // as setAnalysisMode would clear it.
    const core::AnalysisMode mode = m_ws.analysisMode;
    capture::RestoreMarks(snapshot, m_ws, m_marking, m_autoTrace);
    if (m_ws.analysisMode != mode) m_ws.shown.bestFitConic.clear();
    emit marksChanged();
    // analysisModeChanged is emitted only when the snapshot includes the boxes, because only then
    // can the analysis type have moved.
    if (snapshot.boxes) emit analysisModeChanged();
}

void Session::undo() {
    if (canUndo()) m_undo.undo();
}

void Session::redo() {
    if (canRedo()) m_undo.redo();
}

void Session::beginMarksGroup(const std::string& what) {
    // Only the outermost begin takes the name and the snapshot; nested begins just count.
    if (m_groupDepth++ > 0) return;
    m_groupName = what;
    m_groupBefore = capture::TakeMarks(m_ws, m_marking, m_autoTrace);
}

void Session::endMarksGroup() {
    // An end with no open group is ignored, and only the last end of a nest pushes the one step
    // covering everything since the outermost begin.
    if (m_groupDepth == 0 || --m_groupDepth > 0) return;
    pushMarksStep(m_groupName, std::move(m_groupBefore), false, false);
}

Session::SavedMarks Session::marksNow() const {
    // These three parts are what marksUnsaved compares against the copy taken when the marks were
    // last saved.
    return {m_ws.ApertureCircle, m_ws.ObstructionCircle, m_ws.fringes};
}

void Session::marksSaved() {
    m_savedMarks = marksNow();
    m_marksChanged = false;
}

bool Session::marksUnsaved() const {
    // Choosing another active fringe, or undoing back to what was saved, leaves nothing to save.
    return m_marksChanged && !(marksNow() == m_savedMarks);
}

void Session::apply(core::Progress& progress) {
    // A call made while busy returns at once; the signals come after the scope closes, so their
    // slots see busy() as false.
    if (m_busy) return;
    {
        BusyScope busy(*this);
        core::ApplyFit(m_ws, progress);
    }
    emit tablesChanged();
    emit resultsChanged();
    emit analysisModeChanged();
}

void Session::reapplyReference(core::Progress& progress) {
    if (m_busy) return;
    {
        BusyScope busy(*this);
        core::ReapplyReference(m_ws, progress);
    }
    emit resultsChanged();
    emit analysisModeChanged();  // the best-fit conic follows the new spherical term
}

void Session::copyCoefficient(int row) {
    // tablesChanged is emitted only when the copy reports that it changed something.
    if (core::CopyCoefficientToReference(m_ws, row)) emit tablesChanged();
}

void Session::clearReference() {
    core::ClearReference(m_ws);
    emit tablesChanged();
}

void Session::newImage(const std::string& path, const std::string& title) {
    m_ws.ImagePath = path;
    m_ws.ImageTitle = title;
    m_ws.activeFringe = 0;
    core::InitializeCellsandPoints(m_ws);
    capture::ResetMarking(m_marking);
    m_autoTrace = {};
    // The group depth is also reset, so a group left open on the old image cannot absorb changes
    // made on the new one.
    m_undo.clear();  // the marks of the previous picture cannot come back on this one
    m_groupDepth = 0;
    emit imageChanged();
    // ReportWindow updates itself on workspaceReset, so a page of the old image's figures is
    // cleared here.
    emit workspaceReset();
    emit tablesChanged();
    emit resultsChanged();
    emit analysisModeChanged();
    // This runs last so the new image starts with nothing unsaved.
    marksSaved();
}

void Session::setAnalysisMode(core::AnalysisMode mode) {
    m_ws.analysisMode = mode;
    m_ws.shown.bestFitConic.clear();  // either choice clears the shown best-fit value
    emit analysisModeChanged();
}

bool Session::runPlotCommand(const std::function<void()>& work) {
    // Returns false without running the work while busy; an exception from the work propagates
    // after the scope has cleared busy.
    if (m_busy) return false;
    BusyScope busy(*this);
    work();
    return true;
}

void Session::storeUserData() { files::StoreUserData(m_ws, m_ws.userDataBoxes); }

void Session::loadFringeData(const std::string& path,
                             const std::optional<files::TwipsPerPixel>& twips) {
    if (m_busy) return;
    const core::AnalysisMode before = m_ws.analysisMode;
    // The change is recorded with the file boxes, so undoing a load also restores the boxes and,
    // through restoreMarks, the analysis type.
    recordMarks(
        "Load Fringe Data",
        [&] {
            files::LoadFringeData(m_ws, path, twips);
            capture::MarkingAfterFringeFile(m_ws, m_marking);
        },
        true);
    // The file chooses the analysis type as the option buttons would.
    if (m_ws.analysisMode != before) m_ws.shown.bestFitConic.clear();
    emit marksChanged();
    emit analysisModeChanged();
    // This must come after the marksChanged emit, whose slot sets m_marksChanged; reversed, the
    // loaded marks would count as unsaved.
    marksSaved();  // the marks are the file's
}

void Session::saveFringeData(const std::string& path) {
    files::SaveFringeData(m_ws, path);
    marksSaved();
}

void Session::saveZernikeData(const std::string& path) const { files::SaveZernikeData(m_ws, path); }

void Session::loadUserData(const std::string& path) {
    files::LoadUserData(m_ws, path);
    emit userDataChanged();
}

void Session::saveUserData(const std::string& path) {
    files::SaveUserData(m_ws, m_ws.userDataBoxes, path);
}

void Session::loadReferenceZernike(const std::string& path) {
    files::LoadReferenceZernike(m_ws, path);
    emit tablesChanged();
}

void Session::averageZernikes(const std::vector<std::string>& paths, core::Progress& progress) {
    if (m_busy) return;
    {
        BusyScope busy(*this);
        files::AverageZernikes(m_ws, paths, progress);
    }
    emit tablesChanged();
    emit resultsChanged();
    emit analysisModeChanged();
    // Averaging also emits currentTabChanged, unlike apply.
    emit currentTabChanged();
}

void Session::startCircle(capture::CircleKind kind) {
    recordMarks("Add Circle", [&] { capture::StartCircle(m_ws, m_marking, kind); });
    emit marksChanged();
}

capture::RimPointResult Session::addRimPoint(double x, double y) {
    capture::RimPointResult result = capture::RimPointResult::Ignored;
    try {
        recordMarks("Rim Point", [&] { result = capture::AddRimPoint(m_ws, m_marking, x, y); });
    } catch (const Error&) {
        emit marksChanged();  // the construction ended: the rim crosses go
        throw;
    }
    // An ignored point emits nothing.
    if (result != capture::RimPointResult::Ignored) emit marksChanged();
    return result;
}

void Session::clearCircle(capture::CircleKind kind) {
    recordMarks("Clear Circle", [&] { capture::ClearCircle(m_ws, m_marking, kind); });
    emit marksChanged();
}

capture::PlaceResult Session::placeFringePoint(double x, double y) {
    capture::PlaceResult result = capture::PlaceResult::Ignored;
    recordMarks("Place Point", [&] { result = capture::PlaceFringePoint(m_ws, m_marking, x, y); });
    if (result == capture::PlaceResult::Added) emit marksChanged();
    return result;
}

capture::PlaceResult Session::sprayFringePoint(double x, double y) {
    capture::PlaceResult result = capture::PlaceResult::Ignored;
    recordMarks("Spray Points", [&] { result = capture::SprayFringePoint(m_ws, m_marking, x, y); });
    if (result == capture::PlaceResult::Added) emit marksChanged();
    return result;
}

int Session::deleteFringePointsAt(double x, double y) {
    int removed = 0;
    recordMarks("Delete Points", [&] { removed = capture::DeleteFringePointsAt(m_ws, x, y); });
    if (removed > 0) emit marksChanged();
    return removed;
}

void Session::setActiveFringe(int f) {
    if (f == m_ws.activeFringe) return;
    // The snapshot is taken directly rather than through recordMarks, so the step can be pushed as
    // one that merges. For example, clicks from fringe 1 to 2 to 3 leave one step from 1 to 3.
    const capture::MarksSnapshot before = capture::TakeMarks(m_ws, m_marking, m_autoTrace);
    capture::SetActiveFringe(m_ws, f);
    // Stepping through the fringes is one step however many clicks it takes.
    if (m_groupDepth == 0) pushMarksStep("Active Fringe", before, false, true);
    emit marksChanged();
}

void Session::deleteActiveFringe() {
    recordMarks("Delete Active Fringe", [&] { capture::deleteActiveFringe(m_ws); });
    emit marksChanged();
}

void Session::deleteAllPoints() {
    recordMarks("Delete All Points", [&] {
        capture::deleteAllPoints(m_ws);
        m_marking.lastPlaced.reset();
    });
    emit marksChanged();
}

void Session::reverseFringeOrder() {
    recordMarks("Reverse Fringe Order", [&] { capture::reverseFringeOrder(m_ws); });
    emit marksChanged();
}

void Session::editMarks(const std::string& what,
                        const std::function<void(core::Workspace&)>& change) {
    // Only Error is caught here; any other exception propagates without marksChanged being
    // emitted.
    try {
        recordMarks(what, [&] { change(m_ws); });
    } catch (const Error&) {
        emit marksChanged();  // a change that wrote before throwing is shown as it stands
        throw;
    }
    emit marksChanged();
}

void Session::circleFound(capture::CircleKind kind) {
    // Finding a circle changes only the marking state and is not recorded in the history.
    capture::MarkingAfterFoundCircle(m_marking, kind);
    emit marksChanged();
}

void Session::beginAutoTracing() {
    recordMarks("Start AutoTracing", [&] {
        capture::BeginAutoTracing(m_ws, m_autoTrace);
        m_marking.lastPlaced.reset();
    });
    emit marksChanged();
}

void Session::endAutoTracing() {
    recordMarks("End AutoTracing", [&] { capture::EndAutoTracing(m_ws); });
    emit marksChanged();
}

capture::PlaceResult Session::placeStartPoint(double x, double y) {
    capture::PlaceResult result = capture::PlaceResult::Ignored;
    recordMarks("Starting Point",
                [&] { result = capture::PlaceStartPoint(m_ws, m_autoTrace, x, y); });
    if (result == capture::PlaceResult::Added) emit marksChanged();
    return result;
}

void Session::traceFringes(const capture::PixelSource& pixel) {
    if (m_busy) return;
    {
        BusyScope busy(*this);
        // The tracing is recorded inside the busy scope, so the whole trace becomes one undo step.
        recordMarks("AutoTracing", [&] { capture::TraceFringes(m_ws, m_autoTrace, pixel); });
    }
    emit marksChanged();
}

void Session::optimizeFringePoints(const capture::PixelSource& pixel) {
    if (m_busy) return;
    {
        BusyScope busy(*this);
        recordMarks("Optimize Fringe Points", [&] { capture::OptimizeFringePoints(m_ws, pixel); });
    }
    emit marksChanged();
}

void Session::storePreferences(const capture::PreferenceChoices& choices) {
    capture::StorePreferences(m_ws, choices);
    emit preferencesChanged();
}

bool RunPlotCommand(Session& session, platform::Dialogs& dialogs,
                    const std::function<void()>& work) {
    bool ran = false;
    // ran stays false both when the session is busy and when the work throws, because RunCommand
    // reports the failure and the assignment never happens.
    platform::RunCommand(dialogs, [&] { ran = session.runPlotCommand(work); });
    return ran;
}

}  // namespace dirov::session
