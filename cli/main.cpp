// dirovazider-cli: batch analysis of fringe files without a window.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#ifdef DIROV_CLI_DRAWING
#include "cli/draw/picture_writer.h"
#endif

int main(int argc, char** argv) {
    // A closed pipe then fails the write, which RunCli reports, instead of killing us silently.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef DIROV_CLI_DRAWING
    dirov::cli::draw::InstallPictureWriter();
#endif
    return dirov::cli::RunCli(args, std::cout, std::cerr);
}
