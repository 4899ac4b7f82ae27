#pragma once
// The plot options that mirror the plot tabs' controls, taken out of a command line so that
// what is left are the analysis options of `analyze`.
#include <array>
#include <string>
#include <vector>

#include "cli/plot_request.h"

namespace dirov::cli {

PlotKind PlotKindNamed(const std::string& name);  // UsageError for an unknown kind
const std::vector<std::string>& PlotKindNames();

// Removes --out, --size, --grid, --rotation, --relief, --back, --psf-style, --psf-surface,
// --f-number, --null-test, --remove-synthetic and --colour (and --notes) from args into
// request and controls; returns the other arguments in order.
std::vector<std::string> TakePlotOptions(const std::vector<std::string>& args, PlotRequest& request,
                                         core::PlotControls& controls);

// The notes file: "DATE: ..." style lines for the Notes tab's fields ("File Name", "DATE",
// "OPERATOR", "INSTRUMENT"); every other line is kept as the free notes.
std::array<std::string, 5> NotesFields(const std::string& text);
std::string ReadNotesFile(const std::string& path);  // Error naming the file when unreadable

// UsageError when --grid is not one the kind's tab offers.
void CheckGrid(const PlotRequest& request);

// Writes the plot's numbers (.json, .csv) or its picture (.png, .svg, .pdf).
void WritePlot(const PlotRequest& request, core::Workspace& ws);

}  // namespace dirov::cli
