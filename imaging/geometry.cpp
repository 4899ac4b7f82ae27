#include "imaging/geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/transforms.h"

namespace dirov::imaging {

namespace {

constexpr float Pi = 3.14159265f;
constexpr BitmapPixel White{255, 255, 255};

int roundedLength(double value) {
    const double rounded = RoundHalfEven(value);
    if (!(rounded > 0)) return 0;
    if (rounded > 2147483647.0) return 2147483647;  // PixelGrid refuses it with a clear message
    return static_cast<int>(rounded);
}

// Where one output column or row samples the input: the two neighbours and the weight of the
// second, mapping pixel centres onto pixel centres.
struct Sample {
    int first;
    int second;
    double weight;
};

std::vector<Sample> samples(int inLength, int outLength) {
    std::vector<Sample> result(static_cast<std::size_t>(outLength));
    const double scale = static_cast<double>(inLength) / outLength;
    for (int i = 0; i < outLength; ++i) {
        const double position = std::clamp((i + 0.5) * scale - 0.5, 0.0, static_cast<double>(inLength - 1));
        const int first = static_cast<int>(position);
        result[static_cast<std::size_t>(i)] = {first, std::min(first + 1, inLength - 1), position - first};
    }
    return result;
}

std::uint8_t blend(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, double fx, double fy) {
    const double top = a + (b - a) * fx;
    const double bottom = c + (d - c) * fx;
    return static_cast<std::uint8_t>(std::clamp(RoundHalfEven(top + (bottom - top) * fy), 0.0, 255.0));
}

}  // namespace

PixelGrid FlipVertical(const PixelGrid& in) {
    PixelGrid out = PixelGrid::forOverwrite(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y) std::copy_n(in.row(y), in.width(), out.row(in.height() - 1 - y));
    return out;
}

PixelGrid FlipHorizontal(const PixelGrid& in) {
    PixelGrid out = PixelGrid::forOverwrite(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y) std::reverse_copy(in.row(y), in.row(y) + in.width(), out.row(y));
    return out;
}

PixelGrid StretchImage(const PixelGrid& in, int width, int height) {
    PixelGrid out = PixelGrid::forOverwrite(width, height);
    if (out.empty()) return out;
    if (in.empty()) return PixelGrid(width, height);
    const std::vector<Sample> columns = samples(in.width(), width);
    const std::vector<Sample> rows = samples(in.height(), height);
    for (int y = 0; y < height; ++y) {
        const Sample& r = rows[static_cast<std::size_t>(y)];
        const BitmapPixel* upper = in.row(r.first);
        const BitmapPixel* lower = in.row(r.second);
        BitmapPixel* dst = out.row(y);
        for (int x = 0; x < width; ++x) {
            const Sample& c = columns[static_cast<std::size_t>(x)];
            const BitmapPixel& a = upper[c.first];
            const BitmapPixel& b = upper[c.second];
            const BitmapPixel& p = lower[c.first];
            const BitmapPixel& q = lower[c.second];
            dst[x] = {blend(a.Blue, b.Blue, p.Blue, q.Blue, c.weight, r.weight),
                      blend(a.Green, b.Green, p.Green, q.Green, c.weight, r.weight),
                      blend(a.Red, b.Red, p.Red, q.Red, c.weight, r.weight)};
        }
    }
    return out;
}

double ScaleFactor(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::string number(text.substr(start, i - start));
    // An exponent counts only when digits follow it ("5E" is 5).
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t expDigits = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        if (j > expDigits) number += std::string(text.substr(i, j - i));
    }
    const double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value)) return 1.0;
    return value / 100.0;
}

int ScaledLength(int length, double factor) { return roundedLength(factor * length); }

float RotationAngle(int degrees) { return static_cast<float>(degrees * 3.14159265 / 180.0); }

ImageSize RotatedSize(int width, int height, float a) {
    const double c = std::cos(static_cast<double>(a));
    const double s = std::sin(static_cast<double>(a));
    return {roundedLength(std::fabs(width * c) + std::fabs(height * s)),
            roundedLength(std::fabs(width * s) + std::fabs(height * c))};
}

float ATan2(float y, float x) {
    if (std::fabs(x) >= 0.01f) {
        auto t = static_cast<float>(std::atan(static_cast<double>(y / x)));
        if (x < 0) t = t + Pi;
        return t;
    }
    return y < 0 ? -Pi / 2 : Pi / 2;
}

void RotateImage(const PixelGrid& source, PixelGrid& target, float a) {
    if (&source == &target) {
        PixelGrid turned = PixelGrid::forOverwrite(target.width(), target.height());
        RotateImage(source, turned, a);
        target = std::move(turned);
        return;
    }
    // The target pixel at (dx, dy) from its centre lies at distance r and angle t, and takes
    // the source pixel at r (cos(t + a), sin(t + a)) from the source centre. That is the
    // plain turn dx cos a - dy sin a, dx sin a + dy cos a, evaluated here in double without
    // a square root and an arctangent per pixel.
    const float cxs = static_cast<float>(source.width()) / 2;
    const float cys = static_cast<float>(source.height()) / 2;
    const float cxt = static_cast<float>(target.width()) / 2;
    const float cyt = static_cast<float>(target.height()) / 2;
    const double ca = std::cos(static_cast<double>(a));
    const double sa = std::sin(static_cast<double>(a));
    // Cells of the last column and row are never sampled.
    const double xLimit = source.width() - 1;
    const double yLimit = source.height() - 1;
    for (int y = 0; y < target.height(); ++y) {
        const double dy = y - static_cast<double>(cyt);
        const double xRow = cxs - dy * sa;
        const double yRow = cys + dy * ca;
        BitmapPixel* dst = target.row(y);
        for (int x = 0; x < target.width(); ++x) {
            const double dx = x - static_cast<double>(cxt);
            const double xs = dx * ca + xRow;
            const double ys = dx * sa + yRow;
            // 0 <= floor(v) < limit exactly when 0 <= v < limit; then truncation is floor.
            if (xs >= 0 && xs < xLimit && ys >= 0 && ys < yLimit) {
                dst[x] = source(static_cast<int>(xs), static_cast<int>(ys));
            } else {
                dst[x] = White;
            }
        }
    }
}

PixelGrid RotateImage(const PixelGrid& source, float a) {
    const ImageSize size = RotatedSize(source.width(), source.height(), a);
    PixelGrid target = PixelGrid::forOverwrite(size.width, size.height);
    RotateImage(source, target, a);
    return target;
}

}  // namespace dirov::imaging
