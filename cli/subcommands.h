#pragma once
// The subcommands kept in their own files (plot, report, compare); RunCli hands them the
// whole command line. Each returns the exit status and writes its messages to err.
#include <ostream>
#include <string>
#include <vector>

namespace dirov::cli {

bool IsSubcommand(const std::string& name);
int RunSubcommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int RunPlot(const std::vector<std::string>& args, std::ostream& out);
int RunCompare(const std::vector<std::string>& args, std::ostream& out);
int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace dirov::cli
