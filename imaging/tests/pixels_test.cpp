/*
 * Tests the conversion between raw bitmap buffers (RawImage: width, height, stride, bits per
 * pixel, bytes and palette) and PixelGrid for 8, 15, 16, 24 and 32 bits per pixel. GetBitmapPixels
 * reports the format it read through an out-parameter, which the round-trip tests hand straight
 * back to SetBitmapPixels. It can also take a SixteenBitSurface, whose white probe decides between
 * 5-5-5 and 5-6-5 words. Unsupported bit counts and bad palettes raise PixelAccessError carrying a
 * number, source and description, while buffers too short for their size raise RawImageError
 * before any byte is read.
 */
#include "imaging/pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace dirov::imaging::Pixels {
namespace {

// The stride is stored as given, not derived from the width, so tests can build buffers whose rows
// do not fit their pixels.
RawImage rawImage(int width, int height, int stride, int bitsPerPixel, std::vector<std::uint8_t> bits) {
    RawImage image;
    image.width = width;
    image.height = height;
    image.stride = stride;
    image.bitsPerPixel = bitsPerPixel;
    image.bits = std::move(bits);
    return image;
}

// Random little-endian words, with bit 15 clear when the surface is 5-5-5.
RawImage randomWords(int width, int height, int bitsPerPixel) {
    // The fixed seed means two calls with the same size give the same bytes, so a 2 x 2 picture
    // made here can be reread under another declared format.
    std::mt19937 rng(11);
    // Two bytes per pixel with no row padding, matching the stride of width * 2 set below.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(width * height * 2));
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(rng());
    if (bitsPerPixel == 15) {
        // Odd indices hold the high byte of each little-endian word, so masking them with 0x7F
        // clears bit 15, the bit a 5-5-5 word leaves unused.
        for (std::size_t i = 1; i < bits.size(); i += 2) bits[i] &= 0x7F;
    }
    return rawImage(width, height, width * 2, bitsPerPixel, std::move(bits));
}

TEST(Pixels, FifteenAndSixteenBitSurfacesRoundTripExactly) {
    for (int bitsPerPixel : {15, 16}) {
        // Odd width: rows are 2 W bytes and stay even.
        const RawImage original = randomWords(7, 5, bitsPerPixel);
        PixelGrid grid;
        std::int16_t format = 0;
        // The format read (15 or 16) is what the next call writes back, so the bytes must come out
        // identical.
        GetBitmapPixels(original.view(), grid, format);
        RawImage written;
        SetBitmapPixels(written, format, grid);
        EXPECT_EQ(written.bits, original.bits) << bitsPerPixel;
        // Seven pixels of two bytes make 14, already even, so 16-bit rows get no padding byte.
        EXPECT_EQ(written.stride, 14);
    }
}

TEST(Pixels, SixteenBitFieldsAreDecodedRaw) {
    // Red 31, green 0x2A, blue 5 on 5-6-5; the same word on 5-5-5 is red 31, green 21, blue 5.
    const std::uint16_t w565 = (31 << 11) | (0x2A << 5) | 5;
    // 0x2A does not fit five bits, so the 5-5-5 word uses green 21 instead.
    const std::uint16_t w555 = (31 << 10) | (21 << 5) | 5;
    const std::vector<std::uint8_t> bits565{w565 & 0xFF, w565 >> 8};
    const std::vector<std::uint8_t> bits555{w555 & 0xFF, w555 >> 8};
    PixelGrid grid;
    std::int16_t format = 0;
    GetBitmapPixels(rawImage(1, 1, 2, 16, bits565).view(), grid, format);
    // BitmapPixel lists blue, green, red; the fields keep their 5- or 6-bit values and are not
    // widened to the 0..255 range.
    EXPECT_EQ(grid(0, 0), (BitmapPixel{5, 0x2A, 31}));
    GetBitmapPixels(rawImage(1, 1, 2, 15, bits555).view(), grid, format);
    EXPECT_EQ(grid(0, 0), (BitmapPixel{5, 21, 31}));
}

TEST(Pixels, WritingClampsFieldsInTheCallersGrid) {
    PixelGrid grid(1, 1, BitmapPixel{200, 200, 200});
    RawImage picture;
    // Writing 15 bits clamps every field to 31 in the caller's grid itself, then packs 0x7FFF,
    // stored low byte first as FF 7F.
    SetBitmapPixels(picture, 15, grid);
    EXPECT_EQ(grid(0, 0), (BitmapPixel{31, 31, 31}));
    EXPECT_EQ(picture.bits, (std::vector<std::uint8_t>{0xFF, 0x7F}));

    grid(0, 0) = {200, 200, 200};
    // At 5-6-5 green may reach 63, so the word is 0xFFFF.
    SetBitmapPixels(picture, 16, grid);
    EXPECT_EQ(grid(0, 0), (BitmapPixel{31, 63, 31}));
    EXPECT_EQ(picture.bits, (std::vector<std::uint8_t>{0xFF, 0xFF}));
}

TEST(Pixels, TwentyFourBitRowsOfOddWidthArePaddedWithZero) {
    PixelGrid grid(3, 2, BitmapPixel{1, 2, 3});
    RawImage picture;
    SetBitmapPixels(picture, 24, grid);
    // Three pixels take 9 bytes, and the row is padded to an even 10, not to a multiple of four.
    ASSERT_EQ(picture.stride, 10);
    ASSERT_EQ(picture.bits.size(), 20u);
    EXPECT_EQ(picture.bits[9], 0);
    EXPECT_EQ(picture.bits[19], 0);
    // The third pixel starts at byte 6 and is stored blue first, so byte 6 is 1 and byte 8 is 3.
    EXPECT_EQ(picture.bits[6], 1);
    EXPECT_EQ(picture.bits[8], 3);

    PixelGrid back;
    std::int16_t format = 0;
    GetBitmapPixels(picture.view(), back, format);
    EXPECT_EQ(format, 24);
    EXPECT_EQ(back, grid);
}

TEST(Pixels, ThirtyTwoBitReadsThreeBytesOfFourAndWritesTheFourthAsZero) {
    // Stride 12 for two pixels: four bytes of padding that must not be read as a pixel.
    const std::vector<std::uint8_t> bits{10, 20, 30, 99, 11, 21, 31, 99, 7, 7, 7, 7,
                                         12, 22, 32, 99, 13, 23, 33, 99, 7, 7, 7, 7};
    PixelGrid grid;
    std::int16_t format = 0;
    // The second row starts at byte 12 because of the given stride, and each pixel takes only the
    // first three of its four bytes, so the 99s and 7s are never read.
    GetBitmapPixels(rawImage(2, 2, 12, 32, bits).view(), grid, format);
    EXPECT_EQ(format, 32);
    EXPECT_EQ(grid(1, 0), (BitmapPixel{11, 21, 31}));
    EXPECT_EQ(grid(0, 1), (BitmapPixel{12, 22, 32}));

    RawImage written;
    SetBitmapPixels(written, 32, grid);
    // On writing, the stride shrinks to 8 with no trailing padding, and every fourth byte is 0.
    EXPECT_EQ(written.bits, (std::vector<std::uint8_t>{10, 20, 30, 0, 11, 21, 31, 0, 12, 22, 32, 0, 13, 23, 33, 0}));
}

TEST(Pixels, EightBitMapsThroughThePaletteBothWays) {
    // Stride 4 for three one-byte pixels leaves one padding byte, and index 7 lies past the
    // three-entry palette.
    RawImage picture = rawImage(3, 1, 4, 8, {0, 1, 7, 0});
    // Palette entries list red, green, blue, then flags, so entry 0 is pure red and reads back as
    // BitmapPixel{0, 0, 255}.
    picture.palette = {{255, 0, 0, 0}, {0, 0, 255, 0}, {10, 10, 10, 0}};
    PixelGrid grid;
    std::int16_t format = 0;
    GetBitmapPixels(picture.view(), grid, format);
    EXPECT_EQ(grid(0, 0), (BitmapPixel{0, 0, 255}));  // red entry
    EXPECT_EQ(grid(1, 0), (BitmapPixel{255, 0, 0}));  // blue entry
    EXPECT_EQ(grid(2, 0), (BitmapPixel{}));           // index past the palette reads black

    // Blue 12, green 9, red 11 is nearest to the grey entry, so writing stores index 2 while the
    // other pixels keep indices 0 and 1.
    grid(2, 0) = {12, 9, 11};  // nearest to the grey entry
    SetBitmapPixels(picture, 8, grid);
    EXPECT_EQ(picture.stride, 4);
    EXPECT_EQ(picture.bits, (std::vector<std::uint8_t>{0, 1, 2, 0}));
}

TEST(Pixels, UnsupportedFormatsRaiseTheBitsPerPixelError) {
    PixelGrid grid(2, 2, BitmapPixel{1, 1, 1});
    const PixelGrid before = grid;
    std::int16_t format = 0;
    try {
        GetBitmapPixels(rawImage(2, 2, 2, 4, {0, 0, 0, 0}).view(), grid, format);
        FAIL() << "4 bits per pixel was accepted";
    } catch (const PixelAccessError& e) {
        EXPECT_EQ(e.number(), 0x80040000u + 1001u);
        EXPECT_EQ(e.source(), "DDBHelper.GetBitmapPixels");
        EXPECT_EQ(e.description(), "Invalid number of bits per pixel: 4");
    }
    // A refused read leaves the caller's grid exactly as it was.
    EXPECT_EQ(grid, before);

    RawImage picture;
    try {
        SetBitmapPixels(picture, 1, grid);
        FAIL() << "1 bit per pixel was accepted";
    } catch (const PixelAccessError& e) {
        EXPECT_EQ(e.source(), "DDBHelper.GetBitmapPixels");
        EXPECT_EQ(e.description(), "Invalid number of bits per pixel: 1");
    }
    // A refused write leaves the picture without any bytes.
    EXPECT_TRUE(picture.bits.empty());
}

TEST(Pixels, ShortOrMalformedBuffersAreRefusedBeforeReading) {
    PixelGrid grid;
    std::int16_t format = 0;
    // Stride shorter than a row, buffer one byte short, no buffer at all.
    EXPECT_THROW(GetBitmapPixels(rawImage(2, 2, 5, 24, std::vector<std::uint8_t>(12)).view(), grid, format),
                 RawImageError);
    // A 2 x 2 picture at 24 bits needs rows of 6 bytes: stride 5 is too short, and stride 6 needs
    // 12 bytes where 11 are given.
    EXPECT_THROW(GetBitmapPixels(rawImage(2, 2, 6, 24, std::vector<std::uint8_t>(11)).view(), grid, format),
                 RawImageError);
    EXPECT_THROW(GetBitmapPixels(rawImage(-1, 2, 6, 24, {}).view(), grid, format), RawImageError);
    // None of the refused reads wrote into the grid.
    EXPECT_TRUE(grid.empty());
}

// A 16-bit display surface in memory: paints in its own format and keeps its pixels.
class FakeSurface : public SixteenBitSurface {
public:
    // The colour is packed with red in the low byte and blue in the third, as firstRawWord unpacks
    // it.
    FakeSurface(bool fiveSixFive, std::uint32_t colour) : m_565(fiveSixFive), m_colour(colour) {}
    std::uint32_t topLeftColour() const override { return m_colour; }
    void setTopLeftColour(std::uint32_t colour) override { m_colour = colour; }
    std::uint16_t firstRawWord() const override {
        const unsigned r = m_colour & 0xFF, g = (m_colour >> 8) & 0xFF, b = (m_colour >> 16) & 0xFF;
        // White packs to 0xFFFF on 5-6-5 but 0x7FFF on 5-5-5, where bit 15 stays clear.
        return static_cast<std::uint16_t>(m_565 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                                : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }

private:
    bool m_565;
    std::uint32_t m_colour;
};

TEST(Pixels, TheWhiteProbeTellsFiveFiveFiveFromFiveSixFiveAndRestoresThePixel) {
    const std::uint32_t colour = 0x123456;
    FakeSurface fiveFiveFive(false, colour);
    EXPECT_EQ(ProbeSixteenBitFormat(fiveFiveFive), 15);
    // The probe must hand back the pixel's original colour after painting it.
    EXPECT_EQ(fiveFiveFive.topLeftColour(), colour);

    FakeSurface fiveSixFive(true, colour);
    EXPECT_EQ(ProbeSixteenBitFormat(fiveSixFive), 16);
    EXPECT_EQ(fiveSixFive.topLeftColour(), colour);

    // Through GetBitmapPixels: a 16-bit picture on a 5-5-5 surface is read as 15 bits.
    const RawImage picture = randomWords(2, 2, 15);
    PixelGrid grid;
    std::int16_t format = 0;
    // The image says 16 bits but the surface is 5-5-5, so the bytes must decode exactly as the
    // same words read at 15 bits.
    GetBitmapPixels(rawImage(2, 2, 4, 16, picture.bits).view(), grid, format, &fiveFiveFive);
    EXPECT_EQ(format, 15);
    PixelGrid expected;
    GetBitmapPixels(picture.view(), expected, format);
    EXPECT_EQ(grid, expected);
}

TEST(Pixels, MatchColorPaletteBuildsAnIdentityPalette) {
    Palette system(256);
    for (std::size_t i = 0; i < system.size(); ++i) {
        system[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7, 0};
    }
    // With 20 reserved, half sit at each end: entries 0..9 and 246..255 keep flags 0 while their
    // colours are copied.
    const Palette matched = MatchColorPalette(system, 20);
    ASSERT_EQ(matched.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(matched[i].red, system[i].red) << i;
        EXPECT_EQ(matched[i].green, system[i].green) << i;
        // Static entries 0..9 and 246..255 are copied; the ones between may not collapse.
        const bool staticEntry = i <= 9 || i >= 246;
        EXPECT_EQ(matched[i].flags, staticEntry ? 0 : NoCollapse) << i;
    }

    // A smaller system palette gives a palette of its own size, never reading past it.
    const Palette small = MatchColorPalette(Palette(16, PaletteEntry{1, 2, 3, 0}), 4);
    ASSERT_EQ(small.size(), 16u);
    EXPECT_EQ(small[1].flags, 0);
    EXPECT_EQ(small[2].flags, NoCollapse);
    EXPECT_EQ(small[13].flags, NoCollapse);
    EXPECT_EQ(small[14].flags, 0);

    // An empty palette, one of 257 entries and more reserved entries than the palette holds are
    // each refused.
    for (const auto& [size, reserved] : {std::pair{0, 0}, std::pair{257, 20}, std::pair{16, 17}}) {
        try {
            MatchColorPalette(Palette(static_cast<std::size_t>(size)), reserved);
            FAIL() << size << " entries with " << reserved << " reserved were accepted";
        } catch (const PixelAccessError& e) {
            EXPECT_EQ(e.number(), 0x80040000u + 1002u);
            EXPECT_EQ(e.source(), "DDBHelper.MatchColorPalette");
            EXPECT_EQ(e.description(), "Error matching bitmap palette");
        }
    }
}

}  // namespace
}  // namespace dirov::imaging::Pixels
