/*
 * Reads an uncompressed bitmap or a binary grey or colour PNM picture into an RgbPicture whose
 * pixels are packed colour words stored row by row from the top. ReadPicture loads the whole file
 * and picks a reader by its first two bytes, BM or P5/P6; anything else is refused with a
 * FileError. Both readers check the header against the file's length and a 100 million pixel cap
 * before sizing the pixel array, and throw FileError with the path and the reason.
 */
#include "cli/picture_reader.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "core/error.h"

namespace dirov::cli {

namespace {

constexpr long kMaxPixels = 100'000'000;  // beyond any camera: a corrupt size, not a picture

// Red in the lowest byte, then green, then blue, with the top byte zero; for example (255,128,0)
// packs to 0x0080FF.
std::uint32_t Pack(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// Little-endian unsigned value of 1 to 4 bytes starting at at; the caller must make sure those
// bytes exist.
std::uint32_t Le(const std::vector<unsigned char>& d, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + static_cast<std::size_t>(i)];
    return v;
}

RgbPicture ReadBmp(const std::vector<unsigned char>& d, const std::string& path) {
    auto bad = [&](const std::string& why) { return FileError(path + ": " + why); };
    // The 54 bytes cover every fixed header field read below, up to the colour count at 46.
    if (d.size() < 54) throw bad("the bitmap header is cut short");
    const std::size_t offset = Le(d, 10, 4);
    const std::uint32_t headerSize = Le(d, 14, 4);
    if (headerSize < 40) throw bad("this bitmap header layout is not supported");
    const auto width = static_cast<std::int32_t>(Le(d, 18, 4));
    const auto rawHeight = static_cast<std::int32_t>(Le(d, 22, 4));
    const int bits = static_cast<int>(Le(d, 28, 2));
    const std::uint32_t compression = Le(d, 30, 4);
    // Compression 3 is accepted only at 32 bits; its channel masks are not read, and the pixels
    // are taken as blue, green, red bytes like the uncompressed kinds.
    if (compression != 0 && !(compression == 3 && bits == 32))
        throw bad("compressed bitmaps are not supported; save it uncompressed");
    if (bits != 8 && bits != 24 && bits != 32)
        throw bad("only 8, 24 and 32 bits a pixel are supported, not " + std::to_string(bits));
    // A positive height means the bottom row is stored first, a negative one top-down; either way
    // height is made positive.
    const bool bottomUp = rawHeight > 0;
    const long height = bottomUp ? rawHeight : -static_cast<long>(rawHeight);
    // The pixel count is taken as a long so a large width times height cannot overflow int; 20000
    // by 20000, for example, is 400 million pixels and is refused.
    if (width <= 0 || height <= 0 || static_cast<long>(width) * height > kMaxPixels)
        throw bad("the picture size is not valid");
    std::vector<std::uint32_t> palette;
    if (bits == 8) {
        // A colour count of 0 means the full 256; the palette follows the header, 4 bytes an entry
        // in blue, green, red, spare order.
        std::size_t colours = Le(d, 46, 4);
        if (colours == 0) colours = 256;
        const std::size_t at = 14 + headerSize;
        if (colours > 256 || at + 4 * colours > d.size()) throw bad("the palette is cut short");
        for (std::size_t i = 0; i < colours; ++i)
            palette.push_back(Pack(d[at + 4 * i + 2], d[at + 4 * i + 1], d[at + 4 * i]));
    }
    // Rows are padded to whole 4-byte words; 3 pixels at 24 bits take 9 bytes, (72+31)/32 = 3
    // words, so 12 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // Dividing instead of multiplying checks that height whole rows fit after the offset without
    // overflowing.
    if (offset > d.size() || (d.size() - offset) / rowBytes < static_cast<std::size_t>(height))
        throw bad("the pixel data is cut short");
    RgbPicture p{width, static_cast<int>(height), {}};
    p.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (long y = 0; y < height; ++y) {
        // For a bottom-up file, output row 0 reads the last stored row, so the picture always
        // comes out top row first.
        const std::size_t row =
            offset + rowBytes * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        for (long x = 0; x < width; ++x) {
            std::uint32_t c;
            if (bits == 8) {
                const unsigned i = d[row + static_cast<std::size_t>(x)];
                // A palette shorter than 256 entries can leave some indices without a colour.
                if (i >= palette.size()) throw bad("a pixel's colour is not in the palette");
                c = palette[i];
            } else {
                // At 32 bits the fourth byte of each pixel is skipped.
                const std::size_t at = row + static_cast<std::size_t>(x) * (bits / 8);
                c = Pack(d[at + 2], d[at + 1], d[at]);
            }
            p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)] = c;
        }
    }
    return p;
}

RgbPicture ReadPnm(const std::vector<unsigned char>& d, const std::string& path) {
    auto bad = [&](const std::string& why) { return FileError(path + ": " + why); };
    // P6 is colour, three bytes a pixel; P5 is grey, one byte.
    const bool colour = d[1] == '6';
    std::size_t at = 2;
    // Skips white space and # comments up to the line end, then reads at most 9 digits so the
    // value fits; no digits at all is a bad header.
    auto number = [&]() -> long {
        while (at < d.size() && (std::isspace(d[at]) || d[at] == '#')) {
            if (d[at] == '#')
                while (at < d.size() && d[at] != '\n') ++at;
            else
                ++at;
        }
        long v = 0;
        int digits = 0;
        while (at < d.size() && std::isdigit(d[at]) && digits < 9) {
            v = v * 10 + (d[at++] - '0');
            ++digits;
        }
        if (digits == 0) throw bad("the header is not valid");
        return v;
    };
    const long width = number(), height = number(), maxval = number();
    // Exactly one byte after the maximum value is skipped, since the first pixel byte may itself
    // look like white space.
    ++at;  // the one white space before the pixels
    if (width <= 0 || height <= 0 || width * height > kMaxPixels)
        throw bad("the picture size is not valid");
    // One byte per sample is read below, so 16-bit files are refused.
    if (maxval <= 0 || maxval > 255) throw bad("only 8-bit samples are supported");
    const std::size_t need = static_cast<std::size_t>(width * height) * (colour ? 3 : 1);
    if (at > d.size() || d.size() - at < need) throw bad("the pixel data is cut short");
    RgbPicture p{static_cast<int>(width), static_cast<int>(height), {}};
    p.pixels.resize(static_cast<std::size_t>(width * height));
    // Scales samples to 0..255; with maxval 15, sample 15 gives 255 and 7 gives 119.
    auto scale = [&](unsigned v) { return static_cast<unsigned>(v * 255 / maxval); };
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        if (colour)
            p.pixels[i] =
                Pack(scale(d[at + 3 * i]), scale(d[at + 3 * i + 1]), scale(d[at + 3 * i + 2]));
        else {
            const unsigned g = scale(d[at + i]);
            p.pixels[i] = Pack(g, g, g);
        }
    }
    return p;
}

}  // namespace

RgbPicture ReadPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path + ": the file cannot be opened");
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    // Only the first two bytes choose the reader; the rest of the header is checked by it.
    if (d.size() >= 2 && d[0] == 'B' && d[1] == 'M') return ReadBmp(d, path);
    if (d.size() >= 2 && d[0] == 'P' && (d[1] == '5' || d[1] == '6')) return ReadPnm(d, path);
    throw FileError(path +
                    ": only BMP, PPM and PGM pictures can be read here; open JPEG and PNG "
                    "pictures in the program's window");
}

}  // namespace dirov::cli
