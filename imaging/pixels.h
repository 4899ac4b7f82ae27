#pragma once
// Pixel access: copies a picture's raw rows into a PixelGrid and packs a grid back into raw
// rows, for 8 (palette), 15 (5-5-5), 16 (5-6-5), 24 and 32 bits per pixel.
// On 15- and 16-bit pictures the grid holds the raw fields (0..31, green 0..63 at 16 bits),
// never rescaled to 0..255. Raw words are little-endian; 24- and 32-bit pixels are blue,
// green, red (, unused) bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"
#include "imaging/pixel_grid.h"

namespace dirov::imaging::Pixels {

// The window system's base for user-defined error numbers.
constexpr std::uint32_t UserErrorBase = 0x80040000u;
constexpr std::uint32_t BitsPerPixelErrorNumber = UserErrorBase + 1001;
constexpr std::uint32_t PaletteErrorNumber = UserErrorBase + 1002;

// A pixel-access failure with the number, source and description the user is shown.
class PixelAccessError : public Error {
public:
    PixelAccessError(std::uint32_t number, std::string source, std::string description);
    std::uint32_t number() const { return m_number; }
    const std::string& source() const { return m_source; }
    const std::string& description() const { return m_description; }

private:
    std::uint32_t m_number;
    std::string m_source;
    std::string m_description;
};

// A raw-row buffer that does not describe a whole image (short buffer, stride too small).
class RawImageError : public Error {
public:
    using Error::Error;
};

// The flag that keeps a palette entry from being mapped onto an existing system colour.
constexpr std::uint8_t NoCollapse = 0x04;

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;

    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
using Palette = std::vector<PaletteEntry>;

// A picture's display image as the window system hands it out: rows of stride bytes, top row
// first. palette is needed for 8 bits only; indices past its end read as black.
struct RawImageView {
    const std::uint8_t* bits = nullptr;
    std::size_t byteCount = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bitsPerPixel = 0;
    const Palette* palette = nullptr;
};

// A display image owned in memory; SetBitmapPixels replaces its rows and description and
// keeps its palette.
struct RawImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    int bitsPerPixel = 0;
    std::vector<std::uint8_t> bits;
    Palette palette;

    RawImageView view() const {
        return {bits.data(), bits.size(), width, height, stride, bitsPerPixel, &palette};
    }
};

// What the 5-5-5 / 5-6-5 probe needs from a 16-bit display surface.
// Colours are packed R + 256 G + 65536 B.
class SixteenBitSurface {
public:
    virtual ~SixteenBitSurface() = default;
    virtual std::uint32_t topLeftColour() const = 0;
    virtual void setTopLeftColour(std::uint32_t colour) = 0;
    // The first two raw bytes of the image as a little-endian word.
    virtual std::uint16_t firstRawWord() const = 0;
};

// Paints the top-left pixel white, reads the raw word back and restores the pixel: 15 when
// white reads with bit 15 clear (0x7FFF, 5-5-5), otherwise 16.
std::int16_t ProbeSixteenBitFormat(SixteenBitSurface& surface);

// Bytes per pixel of a supported format (8, 15, 16, 24, 32); throws the bits-per-pixel error
// for any other.
int BytesPerPixel(int bitsPerPixel);

// Reads the whole picture into pixels (reallocated to its size) and reports the format read.
// A 16-bit picture is probed through probe when one is given (15 for 5-5-5), and read as 5-6-5
// otherwise. At 8 bits indices map through picture.palette, which the caller first makes an
// identity palette with MatchColorPalette where the display has a system palette.
// An unsupported format throws before pixels is touched.
void GetBitmapPixels(const RawImageView& picture, PixelGrid& pixels, std::int16_t& bitsPerPixel,
                     SixteenBitSurface* probe = nullptr);

// Packs pixels into picture's rows in the given format: rows of width x bytes per pixel,
// rounded up to an even length, padding 0. At 15 and 16 bits, channels above the field maxima
// are set to the maxima in pixels itself. At 8 bits each colour becomes the index of the
// nearest entry of picture.palette.
void SetBitmapPixels(RawImage& picture, std::int16_t bitsPerPixel, PixelGrid& pixels);

// The picture palette that makes 8-bit index i mean system colour i (an identity palette).
// systemPalette holds the system palette's N entries, reservedEntries the number of static
// entries split between its bottom and top; the entries between them carry NoCollapse.
// Throws the palette error when the picture's palette cannot take N entries.
Palette MatchColorPalette(const Palette& systemPalette, int reservedEntries);

// The nearest palette entry to a colour (squared distance, first of equals); 0 for an empty
// palette.
int NearestPaletteIndex(const Palette& palette, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace dirov::imaging::Pixels
