/*
 * Helpers around the shared Workspace state: bounds-checked storage for fringe points, the fixed
 * mapping from REMOVE groups to Zernike terms and captions, tests of whether a term or figure row
 * is removed, start-up and reset fills of the results and reference tables, and small guards on
 * the fit state. FringeTables keeps x and y in flat arrays with one row per fringe index, each row
 * kStride slots long, plus a separate point count per fringe. CommitCommand replaces the workspace
 * with a fully built next one while keeping the current plots and user-data boxes.
 */
#include "core/workspace.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/zernike.h"

namespace dirov::core {

namespace {
// Point numbers index a row directly, so each row needs kMaxPointNumber + 1 slots.
constexpr std::size_t kStride = kMaxPointNumber + 1;
}

FringeTables::FringeTables()
    : m_x((kMaxFringeIndex + 1) * kStride, 0.0), m_y((kMaxFringeIndex + 1) * kStride, 0.0) {}

std::size_t FringeTables::fringe(int f) {
    if (f < 0 || f > kMaxFringeIndex)
        throw Error("fringe index " + std::to_string(f) + " is outside 0 to 100");
    return static_cast<std::size_t>(f);
}

std::size_t FringeTables::slot(int f, int p) {
    std::size_t fi = fringe(f);
    if (p < 0 || p > kMaxPointNumber)
        throw Error("point number " + std::to_string(p) + " is outside 1 to 400");
    // For example, fringe 2, point 5 lands at 2 * kStride + 5.
    return fi * kStride + static_cast<std::size_t>(p);
}

void FringeTables::setFringePointCount(int f, int count) {
    std::size_t fi = fringe(f);
    // An out-of-range count throws and leaves the old count unchanged.
    if (count < 0 || count > kMaxPointNumber)
        throw Error("fringe " + std::to_string(f) + " cannot hold " + std::to_string(count) +
                    " points (at most 400)");
    m_count[fi] = count;
}

// Coordinates are zeroed as well as counts, so raising a count later with setFringePointCount
// cannot bring back old points.
void FringeTables::clear() {
    std::fill(m_x.begin(), m_x.end(), 0.0);
    std::fill(m_y.begin(), m_y.end(), 0.0);
    m_count.fill(0);
}

// Counts fringes that have at least one point, including fringe 0, not the highest fringe index in
// use.
int FringeTables::numberOfFringes() const {
    int n = 0;
    for (int c : m_count)
        if (c != 0) ++n;
    return n;
}

int FringeTables::totalPoints() const {
    int n = 0;
    for (int c : m_count) n += c;
    return n;
}

const std::vector<int>& RemoveGroupTerms(RemoveGroup group) {
    // Row g belongs to RemoveGroup value g, in the same order as the captions below; together the
    // rows cover terms 1 to 36, each exactly once.
    static const std::array<std::vector<int>, kRemoveGroupCount> terms = {{
        {1, 2},
        {3},
        {4, 5},
        {6, 7},
        {8},
        {9, 10, 11, 12, 16, 17, 18, 19, 20, 21, 25, 26, 27, 28, 29, 30, 31, 32},
        {13, 14, 22, 23, 33, 34},
        {15, 24, 35, 36},
    }};
    return terms[static_cast<std::size_t>(group)];
}

const std::string& RemoveGroupCaption(RemoveGroup group) {
    static const std::array<std::string, kRemoveGroupCount> captions = {"Tilt",
                                                                        "Power",
                                                                        "Low-Order  Astigmatism",
                                                                        "Low-Order  Coma",
                                                                        "Low-Order  Spherical",
                                                                        "High-Order  Astigmatism",
                                                                        "High-Order  Coma",
                                                                        "High-Order  Spherical"};
    return captions[static_cast<std::size_t>(group)];
}

// Scans only the ticked groups; term 0 and terms above 36 belong to no group and are never
// reported as removed.
bool IsTermRemoved(const std::array<bool, kRemoveGroupCount>& removed, int t) {
    for (int g = 0; g < kRemoveGroupCount; ++g) {
        if (!removed[static_cast<std::size_t>(g)]) continue;
        for (int term : RemoveGroupTerms(static_cast<RemoveGroup>(g)))
            if (term == t) return true;
    }
    return false;
}

// Only the five low-order rows map to a group, so P-V, RMS and Strehl never count as removed, and
// the high-order groups affect no figure row.
bool IsFigureRemoved(const std::array<bool, kRemoveGroupCount>& removed, FigureRow row) {
    auto ticked = [&removed](RemoveGroup g) { return removed[static_cast<std::size_t>(g)]; };
    switch (row) {
        case FigureRow::Tilt:
            return ticked(RemoveGroup::Tilt);
        case FigureRow::Defocus:
            return ticked(RemoveGroup::Power);
        case FigureRow::Astigmatism:
            return ticked(RemoveGroup::LowAstigmatism);
        case FigureRow::Coma:
            return ticked(RemoveGroup::LowComa);
        case FigureRow::Spherical:
            return ticked(RemoveGroup::LowSpherical);
        case FigureRow::PeakToValley:
        case FigureRow::Rms:
        case FigureRow::Strehl:
            break;
    }
    return false;
}

// The first choice means a top index of 24; any other choice is read leniently as a number of
// terms, less one and rounded, so "36" gives a top index of 35.
int ZernikeTopIndexFromChoice(const std::string& choice) {
    if (choice == kZernikeNumberChoices[0]) return 24;
    double n = parseLenient(choice);
    return static_cast<int>(std::nearbyint(n - 1));
}

Workspace::Workspace() { ResetCoefficientTables(*this); }

void ResetCoefficientTables(Workspace& ws) {
    ws.resultsTable.setCell(0, 0, "Zern.");
    ws.resultsTable.setCell(0, 1, " Coefficient");
    ws.resultsTable.setCell(0, 2, "  Description");
    for (int row = 1; row < ws.resultsTable.rows(); ++row) {
        ws.resultsTable.setCell(row, 0, std::to_string(row - 1));
        ws.resultsTable.setCell(row, 1, "0");
        ws.resultsTable.setCell(row, 2, ZernikeTermName(row - 1));
    }
    ws.referenceTable.setCell(0, 0, "Zernike");
    ws.referenceTable.setCell(0, 1, "    Coefficient");
    for (int row = 1; row < ws.referenceTable.rows(); ++row) {
        ws.referenceTable.setCell(row, 0, std::to_string(row - 1));
        // After start-up only terms 0..35 hold "0"; every reset fills all 50 rows.
        ws.referenceTable.setCell(row, 1, row <= 36 ? "0" : "");
    }
}

// Unlike ResetCoefficientTables, this writes "0" into every reference row and leaves the headers
// and term names as they are; it also marks an image as loaded and clears both fit flags.
void InitializeCellsandPoints(Workspace& ws) {
    for (int row = 1; row < ws.resultsTable.rows(); ++row) ws.resultsTable.setCell(row, 1, "0");
    for (int row = 1; row < ws.referenceTable.rows(); ++row) ws.referenceTable.setCell(row, 1, "0");
    ws.aperturePointLabels = {"Point1", "Point2", "Point3"};
    ws.obstructionPointLabels = {"Point1", "Point2", "Point3"};
    ws.shown = ResultTexts{};
    ws.fringeTracingFrameEnabled = false;
    ws.obstructionFrameEnabled = false;
    ws.apertureFrameEnabled = true;
    ws.analysisToolboxEnabled = true;
    ws.analysisMode = AnalysisMode::Standard;
    ws.surfaceDiameterText = "0";
    ws.curvatureRadiusText = "0";
    ws.targetConicText = "-1";
    ws.userData = {};
    ws.circlePoints.clear();
    ws.fringes.clear();
    ws.grid = WavefrontGrid{};
    ws.ApertureCircle = Circle{};
    ws.ObstructionCircle = Circle{};
    ws.currentTab = TabIndex(MainTab::Image);
    ws.ImageLoaded = true;
    ws.CoefficientsValid = false;
    ws.CoefficientsAveraged = false;
    ws.autoTracingChecked = false;
    ws.autoTracePlacement = false;
}

bool HasCurrentCoefficients(const Workspace& ws) {
    // Either flag counts as a fit, but a top index of 0 means there are no usable terms.
    return (ws.CoefficientsValid || ws.CoefficientsAveraged) && ws.ZernikeTopIndex > 0;
}

void RequireCurrentCoefficients(const Workspace& ws) {
    if (!HasCurrentCoefficients(ws))
        throw InputError(
            "There are no Zernike coefficients for this image yet: press \"APPLY\" first.");
}

void ClearTermsAboveTop(Workspace& ws) {
    // Top index 24 zeroes slots 25 and up; the max with 0 makes any negative top index clear every
    // slot.
    for (int t = std::max(ws.ZernikeTopIndex + 1, 0); t < kZernikeSlots; ++t)
        ws.ZernikeCoef[static_cast<std::size_t>(t)] = 0;
}

bool IsInsideAperture(const Workspace& ws, double x, double y) {
    const Circle& a = ws.ApertureCircle;
    const Circle& o = ws.ObstructionCircle;
    double da = std::sqrt((x - a.CenterX) * (x - a.CenterX) + (y - a.CenterY) * (y - a.CenterY));
    double dobs = std::sqrt((x - o.CenterX) * (x - o.CenterX) + (y - o.CenterY) * (y - o.CenterY));
    // Both comparisons are strict, so a point on either rim counts as outside; with a zero
    // obstruction radius only the obstruction's centre point itself is excluded.
    return da < a.Radius && dobs > o.Radius;
}

void CommitCommand(Workspace& ws, Workspace&& next) {
    // The plots and user-data boxes move from the current workspace into next before it replaces
    // ws, so they survive the commit; whatever next held in those fields is dropped.
    next.plots = std::move(ws.plots);
    next.userDataBoxes = std::move(ws.userDataBoxes);
    ws = std::move(next);
}

}  // namespace dirov::core
