// dirovazider-cli: batch analysis of fringe files without a window.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#ifdef DIROV_CLI_DRAWING
#include "cli/draw/picture_writer.h"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef DIROV_CLI_DRAWING
    dirov::cli::draw::InstallPictureWriter();
#endif
    return dirov::cli::RunCli(args, std::cout, std::cerr);
}
