// dirovazider-cli: batch analysis of fringe files without a window.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::puts("usage: dirovazider-cli COMMAND ...");
        return 0;
    }
    std::fputs("dirovazider-cli: no command given (try --help)\n", stderr);
    return 2;
}
