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
    explicit BusyScope(Session& s) : m_s(s) {
        m_s.m_busy = true;
        emit m_s.busyChanged(true);
    }
    ~BusyScope() {
        m_s.m_busy = false;
        emit m_s.busyChanged(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    Session& m_s;
};

void Session::apply(core::Progress& progress) {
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
    emit imageChanged();
    emit workspaceReset();
    emit tablesChanged();
    emit resultsChanged();
    emit analysisModeChanged();
}

void Session::setAnalysisMode(core::AnalysisMode mode) {
    m_ws.analysisMode = mode;
    m_ws.shown.bestFitConic.clear();  // either choice clears the shown best-fit value
    emit analysisModeChanged();
}

bool Session::runPlotCommand(const std::function<void()>& work) {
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
    files::LoadFringeData(m_ws, path, twips);
    // The file chooses the analysis type as the option buttons would.
    if (m_ws.analysisMode != before) m_ws.shown.bestFitConic.clear();
    capture::MarkingAfterFringeFile(m_marking);
    emit marksChanged();
    emit analysisModeChanged();
}

void Session::saveFringeData(const std::string& path) const { files::SaveFringeData(m_ws, path); }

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
    emit currentTabChanged();
}

void Session::startCircle(capture::CircleKind kind) {
    capture::StartCircle(m_ws, m_marking, kind);
    emit marksChanged();
}

capture::RimPointResult Session::addRimPoint(double x, double y) {
    capture::RimPointResult result = capture::RimPointResult::Ignored;
    try {
        result = capture::AddRimPoint(m_ws, m_marking, x, y);
    } catch (const Error&) {
        emit marksChanged();  // the construction ended: the rim crosses go
        throw;
    }
    if (result != capture::RimPointResult::Ignored) emit marksChanged();
    return result;
}

void Session::clearCircle(capture::CircleKind kind) {
    capture::ClearCircle(m_ws, m_marking, kind);
    emit marksChanged();
}

capture::PlaceResult Session::placeFringePoint(double x, double y) {
    const capture::PlaceResult result = capture::PlaceFringePoint(m_ws, m_marking, x, y);
    if (result == capture::PlaceResult::Added) emit marksChanged();
    return result;
}

capture::PlaceResult Session::sprayFringePoint(double x, double y) {
    const capture::PlaceResult result = capture::SprayFringePoint(m_ws, m_marking, x, y);
    if (result == capture::PlaceResult::Added) emit marksChanged();
    return result;
}

int Session::deleteFringePointsAt(double x, double y) {
    const int removed = capture::DeleteFringePointsAt(m_ws, x, y);
    if (removed > 0) emit marksChanged();
    return removed;
}

void Session::setActiveFringe(int f) {
    if (f == m_ws.activeFringe) return;
    capture::SetActiveFringe(m_ws, f);
    emit marksChanged();
}

void Session::deleteActiveFringe() {
    capture::deleteActiveFringe(m_ws);
    emit marksChanged();
}

void Session::deleteAllPoints() {
    capture::deleteAllPoints(m_ws);
    m_marking.lastPlaced.reset();
    emit marksChanged();
}

void Session::reverseFringeOrder() {
    capture::reverseFringeOrder(m_ws);
    emit marksChanged();
}

void Session::editMarks(const std::string& what,
                        const std::function<void(core::Workspace&)>& change) {
    (void)what;
    change(m_ws);
    emit marksChanged();
}

void Session::circleFound(capture::CircleKind kind) {
    capture::MarkingAfterFoundCircle(m_marking, kind);
    emit marksChanged();
}

void Session::beginAutoTracing() {
    capture::BeginAutoTracing(m_ws, m_autoTrace);
    m_marking.lastPlaced.reset();
    emit marksChanged();
}

void Session::endAutoTracing() {
    capture::EndAutoTracing(m_ws);
    emit marksChanged();
}

capture::PlaceResult Session::placeStartPoint(double x, double y) {
    const capture::PlaceResult result = capture::PlaceStartPoint(m_ws, m_autoTrace, x, y);
    if (result == capture::PlaceResult::Added) emit marksChanged();
    return result;
}

void Session::traceFringes(const capture::PixelSource& pixel) {
    if (m_busy) return;
    {
        BusyScope busy(*this);
        capture::TraceFringes(m_ws, m_autoTrace, pixel);
    }
    emit marksChanged();
}

void Session::optimizeFringePoints(const capture::PixelSource& pixel) {
    if (m_busy) return;
    {
        BusyScope busy(*this);
        capture::OptimizeFringePoints(m_ws, pixel);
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
    platform::RunCommand(dialogs, [&] { ran = session.runPlotCommand(work); });
    return ran;
}

}  // namespace dirov::session
