#pragma once
// Shared by the reader fuzz targets: the readers take a path, so each input is written to one
// file of this process first; a broken rule aborts so that the fuzzer keeps the input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace dirov::fuzz {

inline std::string WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/dirov_fuzz_" + std::to_string(::getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

#define DIROV_FUZZ_CHECK(condition)                                                            \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "broken rule: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

}  // namespace dirov::fuzz
