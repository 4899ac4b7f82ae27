#pragma once
// dirovazider-cli: batch analysis of fringe files without a window. RunCli is the whole
// program; main() only forwards its arguments. Exit status: 0 success, 1 a file or the
// analysis failed (message on err), 2 a usage error.
#include <ostream>
#include <string>
#include <vector>

#include "core/confidence.h"
#include "core/error.h"
#include "core/number_format.h"

namespace dirov::core {
struct Workspace;
}

namespace dirov::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// args excludes the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string HelpText();

// A command line that cannot be run as given (exit status 2).
// "a,b," -> {"a", "b", ""}: an empty part stays, so a stray comma is reported, not ignored.
std::vector<std::string> SplitCommas(const std::string& text);

class UsageError : public Error {
  public:
    using Error::Error;
};

// The workspace `analyze FILE [analysis options]` leaves after loading, setting the boxes and
// fitting; the subcommands that draw or compare start from it. UsageError for a bad option.
core::Workspace AnalyzedWorkspace(const std::vector<std::string>& analyzeArgs);

// The "Confidence" section printed after the text report of an analysis.
std::string ConfidenceText(const core::FitConfidence& confidence, const core::NumberLocale& locale);

}  // namespace dirov::cli
