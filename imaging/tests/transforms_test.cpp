/*
 * Checks the picture transforms against hand-worked single pixels, neutral settings, in-place
 * calls and formulas re-derived here in double precision. Every picture is built from a fixed-seed
 * generator, so a failing case repeats on every run. onEveryPath reruns a check with the vector
 * switch and streaming threshold changed, then restores both before returning. The formula tests
 * use widths chosen so that whole vector blocks, streamed lines and their leftover tails are all
 * reached.
 */
#include "imaging/transforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "imaging/cpu_paths.h"

namespace dirov::imaging {
namespace {

// The arguments go red, green, blue, but BitmapPixel is filled blue first, so the cases can be
// read in the usual order.
BitmapPixel rgb(int red, int green, int blue) {
    return {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
            static_cast<std::uint8_t>(red)};
}

PixelGrid randomGrid(int width, int height) {
    // A fixed seed: every call with the same size yields the same bytes, so a failure can be
    // reproduced.
    std::mt19937 rng(3);
    PixelGrid grid = PixelGrid::forOverwrite(width, height);
    for (std::size_t i = 0; i < grid.pixelCount() * 3; ++i)
        grid.bytes()[i] = static_cast<std::uint8_t>(rng());
    return grid;
}

// Runs check(vector, stream) on the vector path, on the vector path streamed from the
// output's first 64-byte line, and on the portable path; the switches are put back however
// the check ends.
void onEveryPath(const std::function<void(bool vector, bool stream)>& check) {
    // The destructor puts both switches back even when a failed ASSERT returns early out of check.
    struct Restore {
        bool vector = Avx2PathsEnabled();
        std::size_t streaming = StreamingBytes();
        ~Restore() {
            SetAvx2PathsEnabled(vector);
            SetStreamingBytes(streaming);
        }
    } saved;
    for (const auto& [on, stream] :
         {std::pair{true, false}, std::pair{true, true}, std::pair{false, false}}) {
        // The vector path is turned on only if it was on to begin with, so on a machine without it
        // all three runs take the portable path.
        SetAvx2PathsEnabled(on && saved.vector);
        // A threshold of 0 makes every call stream, because the transforms stream whenever their
        // byte count is at least this value.
        SetStreamingBytes(stream ? 0 : saved.streaming);
        check(on, stream);
    }
}

// Ties go to the even neighbour in both signs; 2.51 is no tie and rounds up.
TEST(Transforms, RoundHalfEven) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.51), 3);
}

// One named case: a single input pixel and the pixel its transform must produce.
struct PixelCase {
    std::string name;
    std::function<PixelGrid(const PixelGrid&)> transform;
    BitmapPixel before;
    BitmapPixel after;
};

TEST(Transforms, NumericCases) {
    const std::vector<PixelCase> cases = {
        {"brightness +100", [](const PixelGrid& g) { return AdjustBrightness(g, 100); },
         rgb(0, 17, 254), rgb(255, 255, 255)},
        {"brightness -100", [](const PixelGrid& g) { return AdjustBrightness(g, -100); },
         rgb(255, 17, 1), rgb(0, 0, 0)},
        // 100 + 155 * 0.5 = 177.5 and 10 - 10 * 0.5 = 5; 11 * 0.5 = 5.5 halves to 6.
        {"brightness +50", [](const PixelGrid& g) { return AdjustBrightness(g, 50); },
         rgb(100, 0, 255), rgb(178, 128, 255)},
        {"brightness -50", [](const PixelGrid& g) { return AdjustBrightness(g, -50); },
         rgb(10, 11, 255), rgb(5, 6, 128)},
        {"contrast 0", [](const PixelGrid& g) { return AdjustContrast(g, 0); }, rgb(0, 77, 255),
         rgb(128, 128, 128)},
        // (255 - 128) * 3 + 128 clamps to 255; (0 - 128) * 3 + 128 to 0; (130 - 128) * 3 + 128 =
        // 134.
        {"contrast 300", [](const PixelGrid& g) { return AdjustContrast(g, 300); },
         rgb(255, 0, 130), rgb(255, 0, 134)},
        // (127 - 128) * 0.5 + 128 = 127.5 halves to 128; (125 - 128) * 0.5 + 128 = 126.5 to 126.
        {"contrast 50", [](const PixelGrid& g) { return AdjustContrast(g, 50); }, rgb(127, 125, 0),
         rgb(128, 126, 64)},
        // 380 / 3 = 126.67 rounds to 127, which is not below 127: white.
        {"threshold white", [](const PixelGrid& g) { return ThresholdImage(g, 127); },
         rgb(127, 127, 126), rgb(255, 255, 255)},
        {"threshold black", [](const PixelGrid& g) { return ThresholdImage(g, 127); },
         rgb(126, 126, 127), rgb(0, 0, 0)},
        {"threshold 0", [](const PixelGrid& g) { return ThresholdImage(g, 0); }, rgb(0, 0, 0),
         rgb(255, 255, 255)},
        {"greyscale 1 1 3", [](const PixelGrid& g) { return ConvertToGreyScale(g); }, rgb(1, 1, 3),
         rgb(2, 2, 2)},
        {"greyscale 0 0 1", [](const PixelGrid& g) { return ConvertToGreyScale(g); }, rgb(0, 0, 1),
         rgb(0, 0, 0)},
        {"colour balance +50", [](const PixelGrid& g) { return BalanceColour(g, 50, 50, 50); },
         rgb(100, 100, 100), rgb(178, 150, 150)},
        // Red -50: 100 - 50; green and blue -50: c + (255 - c)(-0.5) = 100 - 77.5 -> 22 (halves to
        // even).
        {"colour balance -50", [](const PixelGrid& g) { return BalanceColour(g, -50, -50, -50); },
         rgb(100, 100, 100), rgb(50, 22, 22)},
        {"colour balance green only",
         [](const PixelGrid& g) { return BalanceColour(g, 0, 100, 0); }, rgb(100, 100, 100),
         rgb(100, 200, 100)},
        {"saturation -100", [](const PixelGrid& g) { return AdjustSaturation(g, -100); },
         rgb(1, 1, 3), rgb(2, 2, 2)},
        // g = 100: red 200 + 100 clamps to 255, green and blue 50 - 50 = 0.
        {"saturation +100", [](const PixelGrid& g) { return AdjustSaturation(g, 100); },
         rgb(200, 50, 50), rgb(255, 0, 0)},
        {"invert", [](const PixelGrid& g) { return InvertColours(g); }, rgb(0, 100, 255),
         rgb(255, 155, 0)},
    };
    for (const PixelCase& c : cases) {
        // A 1 x 1 grid filled with the before pixel.
        const PixelGrid out = c.transform(PixelGrid(1, 1, c.before));
        EXPECT_EQ(out(0, 0), c.after) << c.name << ": got R" << int(out(0, 0).Red) << " G"
                                      << int(out(0, 0).Green) << " B" << int(out(0, 0).Blue);
    }
}

// Width 37 is not a multiple of any vector block, so the tails are covered as well. Contrast 100
// gives the factor 1, and (c - 128) * 1 + 128 = c.
TEST(Transforms, NeutralSettingsLeaveThePictureUnchanged) {
    const PixelGrid picture = randomGrid(37, 11);
    EXPECT_EQ(AdjustBrightness(picture, 0), picture);
    EXPECT_EQ(AdjustContrast(picture, 100), picture);
    EXPECT_EQ(AdjustSaturation(picture, 0), picture);
    EXPECT_EQ(BalanceColour(picture, 0, 0, 0), picture);
    EXPECT_EQ(InvertColours(InvertColours(picture)), picture);
}

// With k = -1, c + k (c - g) = g for each channel, the rounded grey mean that greyscale writes.
TEST(Transforms, SaturationMinus100GivesTheGreyscale) {
    const PixelGrid picture = randomGrid(64, 64);
    EXPECT_EQ(AdjustSaturation(picture, -100), ConvertToGreyScale(picture));
}

TEST(Transforms, OutputMayBeTheInput) {
    const PixelGrid picture = randomGrid(9, 4);
    PixelGrid inPlace = picture;
    // Each call passes the same grid as input and output; the result must match two out-of-place
    // calls.
    AdjustBrightness(inPlace, 30, inPlace);
    AdjustSaturation(inPlace, 40, inPlace);
    EXPECT_EQ(inPlace, AdjustSaturation(AdjustBrightness(picture, 30), 40));
    // Per-channel tables: a block of 64 bytes ends inside a pixel, whose mapped byte must not
    // be mapped again (flat mid-grey, so that it would change).
    const PixelGrid grey(9, 4, BitmapPixel{100, 100, 100});
    PixelGrid balanced = grey;
    // With 108 bytes, the first 64-byte block covers 21 pixels and the blue byte of pixel 21.
    BalanceColour(balanced, 20, -30, 40, balanced);
    EXPECT_EQ(balanced, BalanceColour(grey, 20, -30, 40));
    // Inversion streamed past the cache from the output's first 64-byte line.
    const PixelGrid wide = randomGrid(37, 11);
    // The threshold is saved before being set to 0, which forces the streamed inversion, and is
    // restored before the checks.
    const std::size_t streaming = StreamingBytes();
    SetStreamingBytes(0);
    PixelGrid inverted = wide;
    InvertColours(inverted, inverted);
    SetStreamingBytes(streaming);
    // Each byte is compared with 255 minus the original, with no second pass through
    // InvertColours.
    for (std::size_t i = 0; i < wide.pixelCount() * 3; ++i)
        ASSERT_EQ(inverted.bytes()[i], 255 - wide.bytes()[i]) << i;
}

// c + (255 - c) k towards white or c + c k towards black, exactly, rounded half to even.
std::uint8_t towards(int c, int position, bool whiteWhenPositive) {
    // The factor is divided in float as the slider conversion does, so both sides start from the
    // same inexact value; for example, 35 / 100 is not exact.
    const double k = static_cast<float>(position) / 100.0f;
    // For k == 0 both branches give c. Otherwise the white branch is taken when the sign of k
    // matches whiteWhenPositive.
    const double v = (k > 0) == whiteWhenPositive && k != 0 ? c + (255 - c) * k : c + c * k;
    // nearbyint in the default mode rounds halves to even, and the result is then clamped to
    // 0..255.
    return static_cast<std::uint8_t>(std::fmin(std::fmax(std::nearbyint(v), 0), 255));
}

TEST(Transforms, TableToolsMatchTheirFormulasOnBothVectorPaths) {
    // Widths around the 64-byte blocks of the vector loop (21 pixels and a byte) and their tails,
    // also with the blocks streamed from the first 64-byte line of the output.
    onEveryPath([&](bool on, bool stream) {
        // The picture has 3 rows, so it holds 9 × width bytes; for example, 21 gives 189 bytes,
        // which is two 64-byte blocks and a 61-byte tail.
        for (const int width : {1, 21, 22, 43, 64, 107}) {
            const PixelGrid picture = randomGrid(width, 3);
            for (const int position : {-100, -37, 35, 50, 100}) {
                const PixelGrid bright = AdjustBrightness(picture, position);
                // Blue stays at 50 while red and green move in opposite directions, so each
                // channel must use its own table.
                const PixelGrid balanced = BalanceColour(picture, position, -position, 50);
                for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
                    const BitmapPixel p = picture.data()[i];
                    // The expected pixel is listed blue, green, red, which is the struct's order.
                    ASSERT_EQ(bright.data()[i], (BitmapPixel{towards(p.Blue, position, true),
                                                             towards(p.Green, position, true),
                                                             towards(p.Red, position, true)}))
                        << width << " " << position << " " << on << stream;
                    // Green and blue take the branches the other way round.
                    ASSERT_EQ(balanced.data()[i], (BitmapPixel{towards(p.Blue, 50, false),
                                                               towards(p.Green, -position, false),
                                                               towards(p.Red, position, true)}))
                        << width << " " << position << " " << on << stream;
                }
            }
        }
    });
}

TEST(Transforms, GreyToolsMatchTheirFormulasOnBothVectorPaths) {
    // Every channel sum 0..765 once, then random pixels over widths around the 16-pixel blocks,
    // also streamed in 64-pixel blocks (in place too).
    PixelGrid sums(766, 1);
    // Each s is spread over the channels so that their sum is exactly s; for example, s = 600
    // gives 255 + 255 + 90.
    for (int s = 0; s <= 765; ++s)
        sums(s, 0) = rgb(std::min(s, 255), std::clamp(s - 255, 0, 255), std::max(s - 510, 0));
    std::vector<PixelGrid> pictures{sums};
    // Two rows each; widths such as 22 and 70 are the smallest that leave room for a block's
    // 64-byte read.
    for (const int width : {1, 16, 21, 22, 23, 38, 70}) pictures.push_back(randomGrid(width, 2));
    onEveryPath([&](bool on, bool stream) {
        for (const PixelGrid& picture : pictures) {
            PixelGrid inPlace = picture;
            // The greyscale is checked in place, which uses the same buffer for input and output.
            ConvertToGreyScale(inPlace, inPlace);
            // A threshold of 126.5 lies between integers, so no grey equals it: 126 becomes black
            // and 127 white.
            const PixelGrid binary = ThresholdImage(picture, 126.5f);
            for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
                const BitmapPixel p = picture.data()[i];
                const auto g =
                    static_cast<std::uint8_t>(std::nearbyint((p.Red + p.Green + p.Blue) / 3.0));
                ASSERT_EQ(inPlace.data()[i], (BitmapPixel{g, g, g})) << i << " " << on << stream;
                const std::uint8_t b = g < 126.5 ? 0 : 255;
                ASSERT_EQ(binary.data()[i], (BitmapPixel{b, b, b})) << i << " " << on << stream;
            }
        }
    });
}

TEST(Transforms, SaturationMatchesItsFormulaOnBothVectorPaths) {
    // Positions whose factor meets exact halves (50) and those that never do, over pixel
    // counts around the 32-pixel blocks, and the streamed 64-pixel blocks.
    onEveryPath([&](bool on, bool stream) {
        for (const int width : {1, 21, 22, 38, 70, 101}) {
            const PixelGrid picture = randomGrid(width, 3);
            // The position 50 gives k = 0.5, where k (c - g) falls on exact halves; the other
            // positions never do.
            for (const int position : {-100, -63, -50, 0, 40, 50, 77, 100}) {
                const double k = static_cast<float>(position) / 100.0f;
                const PixelGrid out = AdjustSaturation(picture, position);
                for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
                    const BitmapPixel p = picture.data()[i];
                    // The grey is rounded first, but each channel is moved by the unrounded c + k
                    // (c - g) before its own rounding.
                    const double g = std::nearbyint((p.Red + p.Green + p.Blue) / 3.0);
                    const auto channel = [&](int c) {
                        return static_cast<std::uint8_t>(
                            std::fmin(std::fmax(std::nearbyint(c + k * (c - g)), 0), 255));
                    };
                    ASSERT_EQ(out.data()[i],
                              (BitmapPixel{channel(p.Blue), channel(p.Green), channel(p.Red)}))
                        << width << " " << position << " " << on << stream;
                }
            }
        }
    });
}

TEST(Transforms, EmptyGridsStayEmpty) {
    // A default-constructed grid has no pixels; the transforms must return an empty grid without
    // touching any data.
    const PixelGrid empty;
    EXPECT_TRUE(ConvertToGreyScale(empty).empty());
    EXPECT_TRUE(BalanceColour(empty, 10, 10, 10).empty());
}

}  // namespace
}  // namespace dirov::imaging
