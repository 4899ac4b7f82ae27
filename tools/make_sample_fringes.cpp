// Writes samples/mirror_200mm.frg: a marked test of a mirror with tilt, power, a little
// astigmatism, coma and spherical, points jittered by 0.6 px. Build by hand:
// g++ -std=c++20 -I. tools/make_sample_fringes.cpp core/testing/synthetic.cpp build/libdirov_files.a build/libdirov_core.a
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "files/fringe_file.h"
#include <array>
#include <random>
int main() {
    dirov::core::Workspace ws;
    dirov::core::InitializeCellsandPoints(ws);
    std::array<double, 51> c{};
    c[0] = 6; c[1] = 2.0; c[2] = -1.2; c[3] = 1.5; c[4] = 0.12; c[5] = -0.05; c[6] = 0.04; c[8] = 0.06; c[15] = 0.01;
    dirov::testing::PlaceFringePoints(ws, c, 24, 0.5f, 36, 320, 240, 200);
    std::mt19937 rng(5); std::normal_distribution<double> n(0, 0.6);
    for (int f = 0; f <= 100; ++f) for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p) {
        ws.fringes.FringePointX(f, p) += n(rng); ws.fringes.FringePointY(f, p) += n(rng); }
    ws.ImageTitle = "mirror.bmp";
    dirov::files::SaveFringeData(ws, "samples/mirror_200mm.frg");
}
