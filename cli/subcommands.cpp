/*
 * Holds the picture writer that a build with drawing registers, null otherwise, and routes a
 * subcommand line by its first word. It turns exceptions into exit statuses: UsageError gets the
 * usage status and a pointer to --help, and any other std::exception gets the failure status.
 */
#include "cli/subcommands.h"

#include "cli/cli.h"
#include "cli/plot_request.h"

namespace dirov::cli {

namespace {
PictureWriter g_pictureWriter = nullptr;
}

void SetPictureWriter(PictureWriter writer) { g_pictureWriter = writer; }
PictureWriter GetPictureWriter() { return g_pictureWriter; }

bool IsSubcommand(const std::string& name) {
    return name == "plot" || name == "report" || name == "compare";
}

int RunSubcommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args[0] == "plot") return RunPlot(args, out);
        if (args[0] == "compare") return RunCompare(args, out);
        // Any first word other than plot or compare goes to report.
        return RunReport(args, out, err);
    } catch (const UsageError& e) {
        err << "dirovazider-cli: " << e.what() << "\nTry 'dirovazider-cli --help'.\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        err << "dirovazider-cli: " << e.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace dirov::cli
