// Writes the sample test in samples/: mirror_200mm.bmp, the interferogram of a mirror with tilt,
// power and a little astigmatism, coma and spherical (dark fringes where the wavefront is a
// whole number of fringes), and mirror_200mm.frg, its fringes marked along 36 spokes with the
// points jittered by 0.6 pixel as a careful hand would place them.
// Usage: make_sample_fringes OUTPUT_FOLDER
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "files/fringe_file.h"

namespace {

// The pupil is centred in the image: with radius 200 it spans x 120 to 520 and y 40 to 440, inside
// 640 by 480.
constexpr int kWidth = 640, kHeight = 480;
constexpr double kCenterX = 320, kCenterY = 240, kRadius = 200;
// The wavefront is divided by this, so a dark fringe falls wherever the wavefront is a whole
// multiple of 0.5.
constexpr float kWavesPerFringe = 0.5f;

// BMP fields are little-endian, so the low byte goes out first.
void put16(std::ofstream& out, std::uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.put(char((v >> (8 * k)) & 0xff));
}

void writeBmp(const std::string& path, const std::vector<std::uint8_t>& grey) {
    // Rows are padded to a multiple of 4 bytes; 640 × 3 = 1920 already is, so no padding bytes are
    // written.
    const std::uint32_t rowBytes = (kWidth * 3 + 3) / 4 * 4;
    std::ofstream out(path, std::ios::binary);
    out.put('B').put('M');
    // File size: the 14-byte file header plus the 40-byte info header, then 1920 × 480 pixel
    // bytes.
    put32(out, 54 + rowBytes * kHeight);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, kWidth);
    put32(out, kHeight);
    put16(out, 1);
    put16(out, 24);
    // No compression; the two 2835 fields that follow are the resolution in pixels per metre.
    put32(out, 0);
    put32(out, rowBytes * kHeight);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // A positive height in the header means rows are stored bottom-up, so the last image row goes
    // first.
    for (int y = kHeight - 1; y >= 0; --y) {  // bottom-up rows
        for (int x = 0; x < kWidth; ++x) {
            const char v = static_cast<char>(grey[static_cast<std::size_t>(y * kWidth + x)]);
            // Grey is written to all three colour bytes of the 24-bit pixel.
            out.put(v).put(v).put(v);
        }
        for (std::uint32_t pad = kWidth * 3; pad < rowBytes; ++pad) out.put(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample_fringes OUTPUT_FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    // Entries not set stay zero; this fixed set of coefficients drives both the picture and the
    // marked points.
    std::array<double, 51> c{};
    c[0] = 6;
    c[1] = 2.0;
    c[2] = -1.2;
    c[3] = 1.5;
    c[4] = 0.12;
    c[5] = -0.05;
    c[6] = 0.04;
    c[8] = 0.06;
    c[15] = 0.01;

    // The fixed seed makes each run write the same noise and jitter.
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 6);
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double px = (x - kCenterX) / kRadius, py = (y - kCenterY) / kRadius;
            // Background is 40; inside the disk brightness runs from 25 on a dark fringe to 225
            // midway between fringes.
            double v = 40;
            if (px * px + py * py <= 1) {
                const double w =
                    dirov::testing::SyntheticWavefront(c, 24, px, py) / kWavesPerFringe;
                const double s = std::sin(std::numbers::pi * w);
                v = 25 + 200 * s * s;
            }
            // Noise with standard deviation 6 is added everywhere, then clamped to the byte range.
            v += noise(rng);
            grey[static_cast<std::size_t>(y * kWidth + x)] =
                static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
        }
    writeBmp(folder + "/mirror_200mm.bmp", grey);

    dirov::core::Workspace ws;
    dirov::core::InitializeCellsandPoints(ws);
    dirov::testing::PlaceFringePoints(ws, c, 24, kWavesPerFringe, 36, kCenterX, kCenterY, kRadius);
    std::normal_distribution<double> jitter(0, 0.6);
    // Fringe indices start at 0 and run to kMaxFringeIndex inclusive, while point indices start at
    // 1.
    for (int f = 0; f <= dirov::core::kMaxFringeIndex; ++f)
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
            ws.fringes.FringePointX(f, p) += jitter(rng);
            ws.fringes.FringePointY(f, p) += jitter(rng);
        }
    dirov::files::SaveFringeData(ws, folder + "/mirror_200mm.frg");
    return 0;
}
