// dirovazider-cli: batch analysis of fringe files without a window.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return dirov::cli::RunCli(args, std::cout, std::cerr);
}
