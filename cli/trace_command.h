#pragma once
// dirovazider-cli trace: from a photograph to a fringe file without a window.
#include <ostream>
#include <string>
#include <vector>

namespace dirov::cli {

// args are those after "trace". Returns the exit status of RunCli.
int RunTrace(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The "trace" part of the help text.
std::string TraceHelpText();

}  // namespace dirov::cli
