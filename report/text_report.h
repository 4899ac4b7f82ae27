#pragma once
// The lines of the numerical text report, as items at tab columns, for the printer and for
// the command-line tool (which renders the tab columns as spaces).
#include <string>
#include <vector>

namespace dirov::core {
struct Workspace;
}

namespace dirov::report {

enum class Emphasis { None, Title, Heading };  // bold title, underlined headings when printed

struct ReportItem {
    int column = 1;  // character column, counted from 1
    std::string text;
};

struct ReportLine {
    Emphasis emphasis = Emphasis::None;
    std::vector<ReportItem> items;  // empty: an empty line
};

// A number item as the report prints it: a leading space for a non-negative number (the minus
// sign otherwise), the shortest form, one trailing space.
std::string ReportNumber(double value);

// The report of the workspace: stored user data, box texts, the "Waves" column texts, the
// best-fit conic in aspheric analysis, ZernikeCoef(i) / WavesPerFringe for i = 0..ZernikeTopIndex.
std::vector<ReportLine> TextReportLines(const core::Workspace& ws);

// One line with the tab columns rendered as spaces (an item never overwrites the one before
// it: when the column is already passed, it follows directly).
std::string RenderLine(const ReportLine& line);
std::string RenderReport(const std::vector<ReportLine>& lines);

}  // namespace dirov::report
