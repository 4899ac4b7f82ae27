#pragma once
// The aberration figures of the graphical report page and the grid its plots are sampled on.
// The page builds its texts afresh at every update: peak to valley, RMS and Strehl from the
// stored numbers in the report unit of the preferences, the low-order magnitudes as the last
// analysis stored them, and " Removed" for a REMOVE box ticked now. The text report prints the
// main window's "Waves" column as the last analysis left it (core::ResultTexts) instead.
#include <optional>
#include <string>

#include "core/workspace.h"

namespace dirov::report {

// The conic boxes and the best fit, shown only for a result of aspheric analysis.
struct AsphericFigures {
    std::string surfaceDiameter;
    std::string curvatureRadius;
    std::string targetConic;
    std::string bestFitConic;  // "  K =   -1.000"; empty without a fit
};

struct ReportFigures {
    bool analysed = false;   // false without coefficients of the current image: every text is empty
    core::FigureTexts rows;  // "0.125     (1/8.0 waves)", "79.1  nm.", " Removed", ...
    std::optional<AsphericFigures> aspheric;
};

ReportFigures BuildReportFigures(const core::Workspace& ws);

// Intervals per side of the page's plots: the analysis size when it is 32, 64 or 128, else 32.
int ReportGridSize(const core::Workspace& ws);

}  // namespace dirov::report
