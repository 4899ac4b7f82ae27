// dirovazider-cli: batch analysis of fringe files without a window.
#include <csignal>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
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
#if defined(__GLIBC__)
    // The analysis makes and frees many arrays of a few megabytes; from the heap they reuse the
    // same pages instead of each mapping fresh ones that the kernel must zero.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef DIROV_CLI_DRAWING
    dirov::cli::draw::InstallPictureWriter();
#endif
    return dirov::cli::RunCli(args, std::cout, std::cerr);
}
