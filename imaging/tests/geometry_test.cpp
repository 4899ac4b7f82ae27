#include "imaging/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "imaging/cpu_paths.h"

namespace dirov::imaging {
namespace {

constexpr BitmapPixel White{255, 255, 255};

PixelGrid randomGrid(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    PixelGrid grid = PixelGrid::forOverwrite(width, height);
    // Never pure white, so a white result pixel always means "outside the source".
    for (std::size_t i = 0; i < grid.pixelCount() * 3; ++i)
        grid.bytes()[i] = static_cast<std::uint8_t>(rng() % 250);
    return grid;
}

// Each pixel tells its own position.
PixelGrid numbered(int width, int height) {
    PixelGrid grid(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grid(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
    return grid;
}

TEST(Geometry, FlipsMirrorRowsOrColumns) {
    const PixelGrid picture = numbered(4, 3);
    const PixelGrid vertical = FlipVertical(picture);
    const PixelGrid horizontal = FlipHorizontal(picture);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(vertical(x, y), picture(x, 2 - y));
            EXPECT_EQ(horizontal(x, y), picture(3 - x, y));
        }
    }
}

TEST(Geometry, HorizontalFlipOfEveryRowLengthOnBothPaths) {
    // Widths around the 21- and five-pixel steps of the vector loops and their scalar tail;
    // the output grid is reused, as the window does.
    const bool avx2 = Avx2PathsEnabled();
    for (const bool vector : {true, false}) {
        SetAvx2PathsEnabled(vector && avx2);
        PixelGrid out;
        for (int width = 1; width <= 70; ++width) {
            const PixelGrid picture = randomGrid(width, 3, static_cast<unsigned>(width));
            FlipHorizontal(picture, out);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(out(x, y), picture(width - 1 - x, y)) << width << " " << vector;
            }
        }
    }
    SetAvx2PathsEnabled(avx2);
}

TEST(Geometry, StretchHalvesDoublesAndKeeps) {
    const PixelGrid picture = randomGrid(20, 10, 1);
    EXPECT_EQ(StretchImage(picture, 20, 10), picture);
    EXPECT_EQ(StretchImage(picture, 10, 5).width(), 10);
    EXPECT_TRUE(StretchImage(picture, 0, 0).empty());

    // Two pixels, 0 and 200, stretched to four: centres at -0.25, 0.25, 0.75, 1.25 of the input.
    PixelGrid pair(2, 1);
    pair(1, 0) = {200, 200, 200};
    const PixelGrid wide = StretchImage(pair, 4, 1);
    EXPECT_EQ(wide(0, 0).Blue, 0);
    EXPECT_EQ(wide(1, 0).Blue, 50);
    EXPECT_EQ(wide(2, 0).Blue, 150);
    EXPECT_EQ(wide(3, 0).Blue, 200);
}

TEST(Geometry, ScaleTextGivesTheFactor) {
    EXPECT_EQ(ScaleFactor("abc"), 0.0);
    EXPECT_EQ(ScaleFactor(""), 0.0);
    EXPECT_EQ(ScaleFactor("50"), 0.5);
    EXPECT_EQ(ScaleFactor("  150%"), 1.5);
    EXPECT_EQ(ScaleFactor("12.5abc"), 0.125);
    EXPECT_EQ(ScaleFactor("12,5"), 0.12);  // a comma ends the number: no grouping, no decimal comma
    core::NumberLocale comma;
    comma.decimalPoint = ",";
    comma.groupSeparator = ".";
    EXPECT_EQ(ScaleFactor("12,5", comma), 0.125);  // the user's decimal separator
    EXPECT_EQ(ScaleFactor("-20"), -0.2);
    EXPECT_EQ(ScaleFactor("2E1"), 0.2);
    EXPECT_EQ(ScaleFactor("5E"), 0.05);
    EXPECT_EQ(ScaleFactor("1E400"), 1.0);  // does not fit: the conversion fails, factor 1
    EXPECT_EQ(ScaledLength(640, ScaleFactor("50")), 320);
    EXPECT_EQ(ScaledLength(5, 0.5), 2);  // 2.5 halves to even
    EXPECT_EQ(ScaledLength(640, ScaleFactor("abc")), 0);
    EXPECT_EQ(ScaledLength(640, -0.2), 0);
}

TEST(Geometry, ATan2CoversMinusHalfPiToThreeHalvesPi) {
    const float pi = 3.14159265f;
    EXPECT_FLOAT_EQ(ATan2(1, 1), pi / 4);
    EXPECT_FLOAT_EQ(ATan2(1, -1), 3 * pi / 4);
    EXPECT_FLOAT_EQ(ATan2(-1, -1), 5 * pi / 4);  // not folded to -3 pi / 4
    EXPECT_FLOAT_EQ(ATan2(-1, 1), -pi / 4);
    EXPECT_EQ(ATan2(-5, 0.005f), -pi / 2);  // |x| below 0.01 counts as on the axis
    EXPECT_EQ(ATan2(5, -0.009f), pi / 2);
    EXPECT_EQ(ATan2(0, 0), pi / 2);
    EXPECT_FLOAT_EQ(ATan2(0, -2), pi);
    EXPECT_FLOAT_EQ(ATan2(3, 0.01f), static_cast<float>(std::atan(300.0)));
}

TEST(Geometry, RotatedSizeIsTheBoundingBox) {
    EXPECT_EQ(RotatedSize(400, 300, RotationAngle(0)), (ImageSize{400, 300}));
    EXPECT_EQ(RotatedSize(400, 300, RotationAngle(90)), (ImageSize{300, 400}));
    EXPECT_EQ(RotatedSize(400, 300, RotationAngle(180)), (ImageSize{400, 300}));
    // 4000 cos 30 + 3000 sin 30 = 4964.1, 4000 sin 30 + 3000 cos 30 = 4598.1.
    EXPECT_EQ(RotatedSize(4000, 3000, RotationAngle(30)), (ImageSize{4964, 4598}));
    EXPECT_EQ(RotationAngle(180), static_cast<float>(3.14159265));
}

TEST(Geometry, RotationByZeroKeepsThePictureButItsLastColumnAndRow) {
    const PixelGrid picture = randomGrid(9, 6, 2);
    const PixelGrid turned = RotateImage(picture, RotationAngle(0));
    ASSERT_EQ(turned.width(), 9);
    ASSERT_EQ(turned.height(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(turned(x, y), (x == 8 || y == 5) ? White : picture(x, y)) << x << "," << y;
}

TEST(Geometry, PositiveAnglesTurnCounterClockwiseOnScreen) {
    // A mark right of the centre goes up (to smaller rows) under a quarter turn.
    PixelGrid picture(21, 21, BitmapPixel{10, 10, 10});
    picture(15, 10) = {0, 0, 200};
    const PixelGrid turned = RotateImage(picture, RotationAngle(90));
    int markX = -1, markY = -1;
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x)
            if (turned(x, y).Red == 200) markX = x, markY = y;
    EXPECT_NEAR(markX, 10, 1);
    EXPECT_NEAR(markY, 5, 1);
}

// The turn as written per pixel: distance and single-precision angle of the target pixel,
// then the source position r (cos(t + a), sin(t + a)) from the source centre.
struct Position {
    float xs;
    float ys;
};
Position polarPosition(int x, int y, const PixelGrid& source, const PixelGrid& target, float a) {
    const float dx = static_cast<float>(x) - static_cast<float>(target.width()) / 2;
    const float dy = static_cast<float>(y) - static_cast<float>(target.height()) / 2;
    const float r = std::sqrt(dy * dy + dx * dx);
    const float t = ATan2(dy, dx);
    return {r * static_cast<float>(std::cos(t + a)) + static_cast<float>(source.width()) / 2,
            r * static_cast<float>(std::sin(t + a)) + static_cast<float>(source.height()) / 2};
}

TEST(Geometry, RotationAgreesWithThePolarFormUpToRounding) {
    const PixelGrid source = randomGrid(120, 90, 4);
    for (int degrees : {17, 30, 90, 135, 180, 271, 359}) {
        const float a = RotationAngle(degrees);
        const PixelGrid turned = RotateImage(source, a);
        int differing = 0;
        for (int y = 0; y < turned.height(); ++y) {
            for (int x = 0; x < turned.width(); ++x) {
                const Position p = polarPosition(x, y, source, turned, a);
                const int ix = static_cast<int>(std::floor(p.xs));
                const int iy = static_cast<int>(std::floor(p.ys));
                const bool inside =
                    ix >= 0 && ix < source.width() - 1 && iy >= 0 && iy < source.height() - 1;
                const BitmapPixel expected = inside ? source(ix, iy) : White;
                if (turned(x, y) == expected) continue;
                ++differing;
                // Only where single-precision noise puts the position on a cell boundary.
                const double offX = std::fabs(p.xs - std::nearbyint(p.xs));
                const double offY = std::fabs(p.ys - std::nearbyint(p.ys));
                EXPECT_LT(std::min(offX, offY), 1e-3) << degrees << " degrees at " << x << "," << y;
            }
        }
        // At quarter turns nearly every position is a whole number, so there the noise decides
        // often; at other angles it must be rare.
        if (degrees % 90 != 0) {
            EXPECT_LT(differing, turned.width() * turned.height() / 200) << degrees << " degrees";
        }
    }
}

// The turn tested pixel by pixel, as the fast row runs must reproduce it exactly.
PixelGrid turnPixelByPixel(const PixelGrid& source, int width, int height, float a) {
    PixelGrid target(width, height);
    const double ca = std::cos(static_cast<double>(a)), sa = std::sin(static_cast<double>(a));
    const double cxs = source.width() / 2.0, cys = source.height() / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - width / 2.0, dy = y - height / 2.0;
            const double xs = dx * ca + (cxs - dy * sa);
            const double ys = dx * sa + (cys + dy * ca);
            const bool inside =
                xs >= 0 && xs < source.width() - 1 && ys >= 0 && ys < source.height() - 1;
            target(x, y) = inside ? source(static_cast<int>(xs), static_cast<int>(ys)) : White;
        }
    }
    return target;
}

TEST(Geometry, RotationRunsMatchThePixelByPixelTurn) {
    // Thin and tiny sources give runs of one pixel or none; wide targets cross several strips.
    // Both the vector and the portable sampling.
    const bool avx2 = Avx2PathsEnabled();
    for (const auto& [w, h, vector] :
         {std::tuple{1, 1, true}, std::tuple{2, 2, true}, std::tuple{3, 40, true},
          std::tuple{300, 2, true}, std::tuple{150, 97, true}, std::tuple{150, 97, false},
          std::tuple{3, 40, false}}) {
        SetAvx2PathsEnabled(vector && avx2);
        const PixelGrid source = randomGrid(w, h, 7);
        std::vector<int> angles{90, 180, 270};
        for (int degrees = 0; degrees < 360; degrees += 7) angles.push_back(degrees);
        for (int degrees : angles) {
            const float a = RotationAngle(degrees);
            const PixelGrid turned = RotateImage(source, a);
            EXPECT_EQ(turned, turnPixelByPixel(source, turned.width(), turned.height(), a))
                << w << " x " << h << " by " << degrees << (vector ? "" : ", portable");
        }
    }
    SetAvx2PathsEnabled(avx2);
    // A target larger than the turned picture (the window may keep a bigger view).
    const PixelGrid source = randomGrid(31, 17, 8);
    PixelGrid target(200, 90);
    RotateImage(source, target, RotationAngle(33));
    EXPECT_EQ(target, turnPixelByPixel(source, 200, 90, RotationAngle(33)));
}

TEST(Geometry, RotationIntoAGivenTargetKeepsItsSize) {
    const PixelGrid source = randomGrid(10, 10, 6);
    PixelGrid target(4, 3);
    RotateImage(source, target, RotationAngle(45));
    EXPECT_EQ(target.width(), 4);
    EXPECT_EQ(target.height(), 3);
    EXPECT_TRUE(RotateImage(PixelGrid(), RotationAngle(30)).empty());
}

}  // namespace
}  // namespace dirov::imaging
