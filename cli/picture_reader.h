#pragma once
// Reading a photograph without Qt: uncompressed BMP (8-bit palette, 24 or 32 bits) and binary
// PPM / PGM. JPEG and PNG need the program's window, which reads them through Qt.
#include <cstdint>
#include <string>
#include <vector>

namespace dirov::cli {

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // R + 256 G + 65536 B, row after row, top row first
    std::uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFF;
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Throws FileError naming the file for a file that cannot be read or a format not handled.
RgbPicture ReadPicture(const std::string& path);

}  // namespace dirov::cli
