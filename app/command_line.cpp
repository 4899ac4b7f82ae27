/*
 * Turns the argument list into a CommandLine holding the help and version flags, the file names
 * and the first usage mistake found. It also provides the usage and version texts for printing.
 */
#include "app/command_line.h"

#include "core/program_texts.h"

namespace dirov::app {

namespace {

// Only s is lowercased, so tail must be given in lower case; "M.FRG" matches ".frg".
bool EndsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t k = 0; k < tail.size(); ++k) {
        const char c = s[s.size() - tail.size() + k];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != tail[k]) return false;
    }
    return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // After "--", every argument is a file, even "-h".
    bool optionsEnded = false;
    for (const std::string& a : args) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--help" || a == "-h" || a == "-?")) {
            line.help = true;
        } else if (!optionsEnded && (a == "--version" || a == "-v")) {
            line.version = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            if (line.error.empty()) line.error = "unknown option " + a;
        } else {
            line.files.push_back(a);
        }
    }
    // Help and version are set even when an error is found; the checks run in order, and each runs
    // only while no error is set. For "a.frg b.frg c", the count error wins.
    if (line.error.empty() && line.files.size() > 2)
        line.error = "at most an image and its fringe file can be opened";
    if (line.error.empty() && !line.files.empty() && EndsWith(line.files.front(), ".frg"))
        line.error = "the first file must be the image; the fringe file follows it";
    if (line.error.empty() && line.files.size() == 2 && !EndsWith(line.files[1], ".frg"))
        line.error = "the second file must be a fringe file (.frg)";
    return line;
}

std::string UsageText() {
    return std::string("Usage: dirovazider [IMAGE [FRINGES.frg]]\n\n") + core::kProgramName + ", " +
           core::kProgramSubtitle +
           ".\nOpens the interferogram IMAGE (BMP, JPEG, PNG or TIFF) and, when given, the\n"
           "circles and fringe points saved for it in FRINGES.frg.\n\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n";
}

std::string VersionText() {
    return std::string(core::kProgramName) + " " + core::kProgramVersion + "\n";
}

}  // namespace dirov::app
