#pragma once
// Many fringe files in one run: each is worked on by itself (its own workspace) on up to
// `jobs` threads, the results written in the order the files were given. A file that fails
// is named on err and the others go on.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/analysis_summary.h"

namespace dirov::cli {

// jobs 0: one per core. header is written first. Returns 1 when any file failed, else 0.
int RunBatch(const std::vector<std::string>& files, unsigned jobs,
             const std::function<std::string(const std::string&)>& work, const std::string& header,
             std::ostream& out, std::ostream& err);

// The spreadsheet row of one analysis: file, date (from the notes), fringes, points, P-V,
// RMS, Strehl, tilt, defocus, astigmatism, coma, spherical, best-fit conic, RMS of fit.
std::string SummaryCsvHeader();
std::string SummaryCsvRow(const std::string& file, const AnalysisSummary& summary,
                          const std::string& date = "");
// The summary as one JSON object on one line, with a "file" member first.
std::string SummaryJsonLine(const std::string& file, const AnalysisSummary& summary,
                            bool residuals);

}  // namespace dirov::cli
