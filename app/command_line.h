#pragma once
// The program's command line: "dirovazider [IMAGE [FRINGES.frg]]", "--help" and "--version".
// Read before the window system starts, so the two options work without a display.
#include <string>
#include <vector>

namespace dirov::app {

struct CommandLine {
    bool help = false;
    bool version = false;
    std::vector<std::string> files;  // an image, then optionally its fringe data
    std::string error;               // a usage mistake; empty when the line is sound
};

// `args` without the program's name. Options of the window system (such as -platform) are
// taken out by it before the files are read, so they are not seen here.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();

}  // namespace dirov::app
