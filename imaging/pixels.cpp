/*
 * Converts between a picture's raw rows and a PixelGrid in both directions, and supplies the
 * palette helpers that the 8-bit format needs. GetBitmapPixels narrows the format (probing it when
 * needed), validates the view with checkView, reshapes the grid and hands the rows to readRows.
 * SetBitmapPixels computes an even row length, packs the grid through writeRows into a fresh
 * RawImage that borrows the picture's palette, and swaps that image in only on success. writeRows
 * maps 8-bit colours through NearestPaletteIndex, and MatchColorPalette builds the identity
 * palette that the 8-bit reader expects. Failures surface as PixelAccessError, carrying a number
 * and source, or as RawImageError.
 */
#include "imaging/pixels.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dirov::imaging::Pixels {

namespace {

const char* const GetPixelsSource = "DDBHelper.GetBitmapPixels";
const char* const PaletteSource = "DDBHelper.MatchColorPalette";

constexpr std::uint32_t White = 0xFFFFFFu;

[[noreturn]] void throwBitsPerPixel(int bitsPerPixel) {
    throw PixelAccessError(BitsPerPixelErrorNumber, GetPixelsSource,
                           "Invalid number of bits per pixel: " + std::to_string(bitsPerPixel));
}

// A view must hold every byte the reader touches; a short buffer never reaches the loops.
void checkView(const RawImageView& picture, int bytesPerPixel) {
    const auto fail = [&](const std::string& why) {
        throw RawImageError("raw image of " + std::to_string(picture.width) + " x " +
                            std::to_string(picture.height) + " pixels: " + why);
    };
    if (picture.width < 0 || picture.height < 0) fail("negative size");
    // An empty picture is accepted without looking at the stride or the buffer, so bits may be
    // null in that case.
    if (picture.width == 0 || picture.height == 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(bytesPerPixel);
    // The stride must cover one row of pixel bytes; a negative stride is refused before the cast
    // to size_t, where it would become huge.
    if (picture.stride < 0 || static_cast<std::size_t>(picture.stride) < rowBytes) {
        fail("row stride " + std::to_string(picture.stride) + " is shorter than a row");
    }
    // The last row needs only its pixel bytes, not a whole stride: 10 pixels at 24 bits with
    // stride 32 and height 4 need 32 x 3 + 30 = 126 bytes.
    const std::size_t needed =
        static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height - 1) + rowBytes;
    if (picture.bits == nullptr || picture.byteCount < needed) {
        fail("buffer of " + std::to_string(picture.byteCount) + " bytes is shorter than the " +
             std::to_string(needed) + " the rows need");
    }
}

// The word is little-endian, so the low byte comes first.
std::uint16_t wordAt(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void readRows(const RawImageView& picture, std::int16_t bitsPerPixel, PixelGrid& pixels) {
    const int width = picture.width;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* src = picture.bits + static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(y);
        BitmapPixel* dst = pixels.row(y);
        switch (bitsPerPixel) {
        case 8: {
            const Palette empty;
            const Palette& palette = picture.palette ? *picture.palette : empty;
            for (int x = 0; x < width; ++x) {
                const std::size_t index = src[x];
                // An index past the palette's end, or any index when no palette is given, reads as
                // black.
                const PaletteEntry entry = index < palette.size() ? palette[index] : PaletteEntry{};
                dst[x] = {entry.blue, entry.green, entry.red};
            }
            break;
        }
        case 15:
            for (int x = 0; x < width; ++x) {
                const unsigned w = wordAt(src + 2 * x);
                // The 5-bit fields are stored as they are, not rescaled to 0..255: blue comes from
                // bits 0-4, green from bits 5-9 and red from bit 10 up.
                dst[x] = {static_cast<std::uint8_t>(w & 31u), static_cast<std::uint8_t>((w >> 5) & 31u),
                          static_cast<std::uint8_t>(w >> 10)};
            }
            break;
        case 16:
            for (int x = 0; x < width; ++x) {
                const unsigned w = wordAt(src + 2 * x);
                dst[x] = {static_cast<std::uint8_t>(w & 31u), static_cast<std::uint8_t>((w >> 5) & 63u),
                          static_cast<std::uint8_t>(w >> 11)};
            }
            break;
        case 24:
            // BitmapPixel is exactly three bytes in blue, green, red order, so a 24-bit row copies
            // byte for byte.
            std::memcpy(dst, src, static_cast<std::size_t>(width) * 3);
            break;
        case 32:
            // The fourth byte of each 32-bit pixel is skipped.
            for (int x = 0; x < width; ++x) dst[x] = {src[4 * x], src[4 * x + 1], src[4 * x + 2]};
            break;
        }
    }
}

// The clamped value is written back into the grid as well as returned.
std::uint8_t clampField(std::uint8_t& channel, std::uint8_t maximum) {
    if (channel > maximum) channel = maximum;
    return channel;
}

void writeRows(RawImage& picture, std::int16_t bitsPerPixel, PixelGrid& pixels, std::size_t rowLength) {
    const int width = pixels.width();
    // These hold the last colour looked up and its index, and they carry across rows too; -1 means
    // no lookup has been made yet.
    int lastIndex = -1;
    BitmapPixel lastColour{};
    for (int y = 0; y < pixels.height(); ++y) {
        std::uint8_t* dst = picture.bits.data() + rowLength * static_cast<std::size_t>(y);
        BitmapPixel* src = pixels.row(y);
        switch (bitsPerPixel) {
        case 8:
            for (int x = 0; x < width; ++x) {
                // Neighbouring pixels often share a colour; the palette search is 256 long.
                if (lastIndex < 0 || !(src[x] == lastColour)) {
                    lastColour = src[x];
                    lastIndex = NearestPaletteIndex(picture.palette, lastColour.Red, lastColour.Green, lastColour.Blue);
                }
                dst[x] = static_cast<std::uint8_t>(lastIndex & 0xFF);
            }
            break;
        case 15:
        case 16: {
            const bool sixBitGreen = bitsPerPixel == 16;
            for (int x = 0; x < width; ++x) {
                const unsigned red = clampField(src[x].Red, 31);
                const unsigned green = clampField(src[x].Green, sixBitGreen ? 63 : 31);
                const unsigned blue = clampField(src[x].Blue, 31);
                // Red, green and blue are packed from the high bits down; at 16 bits, red 31,
                // green 63 and blue 31 give (31 x 64 + 63) x 32 + 31 = 65535.
                const unsigned w = sixBitGreen ? (red * 64 + green) * 32 + blue : (red * 32 + green) * 32 + blue;
                // The low byte is written first, matching wordAt on the reading side.
                dst[2 * x] = static_cast<std::uint8_t>(w & 0xFFu);
                dst[2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
            }
            break;
        }
        case 24:
            std::memcpy(dst, src, static_cast<std::size_t>(width) * 3);
            break;
        case 32:
            for (int x = 0; x < width; ++x) {
                // The fourth byte keeps the 0 that the buffer was filled with.
                dst[4 * x] = src[x].Blue;
                dst[4 * x + 1] = src[x].Green;
                dst[4 * x + 2] = src[x].Red;
            }
            break;
        }
    }
}

}  // namespace

PixelAccessError::PixelAccessError(std::uint32_t number, std::string source, std::string description)
    : Error(description), m_number(number), m_source(std::move(source)), m_description(std::move(description)) {}

int BytesPerPixel(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    // throwBitsPerPixel never returns, so no value is needed after the switch.
    default: throwBitsPerPixel(bitsPerPixel);
    }
}

std::int16_t ProbeSixteenBitFormat(SixteenBitSurface& surface) {
    // The pixel's colour is saved first and put back on both the normal and the throwing path, so
    // probing leaves the surface as it was.
    const std::uint32_t remembered = surface.topLeftColour();
    surface.setTopLeftColour(White);
    std::uint16_t word = 0;
    try {
        word = surface.firstRawWord();
    } catch (...) {
        surface.setTopLeftColour(remembered);
        throw;
    }
    surface.setTopLeftColour(remembered);
    return (word & 0x8000u) == 0 ? std::int16_t{15} : std::int16_t{16};
}

void GetBitmapPixels(const RawImageView& picture, PixelGrid& pixels, std::int16_t& bitsPerPixel,
                     SixteenBitSurface* probe) {
    // The value is range-checked before narrowing; otherwise 65560 would wrap to 24 and be read as
    // a 24-bit picture.
    if (picture.bitsPerPixel < std::numeric_limits<std::int16_t>::min() ||
        picture.bitsPerPixel > std::numeric_limits<std::int16_t>::max()) {
        throwBitsPerPixel(picture.bitsPerPixel);
    }
    auto format = static_cast<std::int16_t>(picture.bitsPerPixel);
    // Only a 16-bit format is probed; without a probe it is read as 5-6-5.
    if (format == 16 && probe != nullptr) format = ProbeSixteenBitFormat(*probe);
    // The view is checked, and BytesPerPixel may throw, before pixels is reshaped, so a failure
    // leaves pixels untouched; bitsPerPixel is written only after the rows are read.
    checkView(picture, BytesPerPixel(format));
    pixels.reshape(picture.width, picture.height);
    readRows(picture, format, pixels);
    bitsPerPixel = format;
}

void SetBitmapPixels(RawImage& picture, std::int16_t bitsPerPixel, PixelGrid& pixels) {
    std::size_t rowLength = static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(BytesPerPixel(bitsPerPixel));
    // Rows are padded to an even length: 5 pixels at 24 bits give 15 bytes, rounded up to 16.
    if (rowLength % 2 != 0) ++rowLength;
    const std::size_t byteCount = rowLength * static_cast<std::size_t>(pixels.height());
    // The stride is stored as an int, so a longer row is refused.
    if (rowLength > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw RawImageError("raw image rows of " + std::to_string(rowLength) + " bytes are too long");
    }
    // Build the new rows aside so that a failure leaves the picture as it was.
    RawImage packed;
    packed.bits.assign(byteCount, 0);
    // The palette moves into the new image for writeRows to search, and it travels with that image
    // when it replaces picture; on failure it is moved back.
    packed.palette = std::move(picture.palette);
    try {
        writeRows(packed, bitsPerPixel, pixels, rowLength);
    } catch (...) {
        picture.palette = std::move(packed.palette);
        throw;
    }
    packed.width = pixels.width();
    packed.height = pixels.height();
    packed.stride = static_cast<int>(rowLength);
    packed.bitsPerPixel = bitsPerPixel;
    picture = std::move(packed);
}

Palette MatchColorPalette(const Palette& systemPalette, int reservedEntries) {
    const int count = static_cast<int>(systemPalette.size());
    if (count < 1 || count > 256 || reservedEntries < 0 || reservedEntries > count) {
        throw PixelAccessError(PaletteErrorNumber, PaletteSource, "Error matching bitmap palette");
    }
    // The reserved entries are split between bottom and top: with 256 entries and 20 reserved, low
    // is 9 and high is 246, so entries 10 through 245 get NoCollapse while the rest keep the flags
    // copied from systemPalette.
    const int low = reservedEntries / 2 - 1;
    const int high = count - reservedEntries / 2;
    Palette result(systemPalette);
    for (int i = low + 1; i < high; ++i) result[static_cast<std::size_t>(i)].flags = NoCollapse;
    return result;
}

int NearestPaletteIndex(const Palette& palette, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    int best = 0;
    // Only a strictly smaller distance replaces the best, so the first of equally near entries
    // wins and an empty palette returns 0.
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = palette[i].red - red;
        const long dg = palette[i].green - green;
        const long db = palette[i].blue - blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace dirov::imaging::Pixels
