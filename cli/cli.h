#pragma once
// dirovazider-cli: batch analysis of fringe files without a window. RunCli is the whole
// program; main() only forwards its arguments. Exit status: 0 success, 1 a file or the
// analysis failed (message on err), 2 a usage error.
#include <ostream>
#include <string>
#include <vector>

#include "core/confidence.h"
#include "core/number_format.h"

namespace dirov::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// args excludes the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string HelpText();

// The "Confidence" section printed after the text report of an analysis.
std::string ConfidenceText(const core::FitConfidence& confidence, const core::NumberLocale& locale);

}  // namespace dirov::cli
