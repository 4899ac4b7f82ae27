#pragma once
// MdlBestConic: the ideal wavefront of a perfect conic mirror of the user's prescription,
// and the best-fit conic constant of the measured spherical term against it.
//
// Test layout: a point source at the mirror's paraxial centre of curvature, on the axis; the
// reflected wave is compared with a reference sphere centred on that point (the paraxial
// image) through the mirror's vertex. Each sample ray is aimed at the point of the mirror whose
// transverse coordinates are the sample's (X, Y), because the interferogram shows the mirror
// face: pupil point (X, Y) carries the path of the ray that meets the mirror there.
// Sign: the wavefront is positive where the surface stands above the reference sphere (a
// shorter double path), so a paraboloid gives about K h^4 / (4 R^3) at the rim.
#include <string>
#include <vector>

namespace dirov::core {
class Progress;
struct NumberLocale;
struct Workspace;
}  // namespace dirov::core

namespace dirov::core::MdlBestConic {

// Ray state: position (z along the axis, measured from the last surface's vertex) and
// direction cosines (L axial). After a reflection the indices are negative and the cosines
// are stored reversed, so optical path = n * (parameter along the stored direction).
struct Ray {
    double z = 0, x = 0, y = 0;
    double L = 1, M = 0, N = 0;
};

// Ray to a sphere of radius r (0: a plane) whose vertex lies d further along the axis;
// index n before, nPrime after (nPrime = -n reflects). Throws InputError when the ray misses.
void TraceSphere(Ray& ray, double n, double nPrime, double d, double r);
// The same for the conic z = c s^2 / (1 + sqrt(1 - (k + 1) c^2 s^2)), c = 1 / r, intersected
// by Newton steps until a step is below 1E-08.
void TraceConic(Ray& ray, double n, double nPrime, double d, double r, double k);

struct Prescription {
    double semiDiameter = 0;  // h, same unit as the radius (millimetres)
    double radius = 0;        // R, sign ignored: the mirror is concave
    double conic = -1;        // K_t (0 replaced by 1E-05 by the caller)
    double wavelength = 0;    // lambda in the length unit (nm / 1E6 for millimetres)
};

// The sample table: 32 x 32 pupil points of pitch h / 16 (X, Y in the length unit) and the
// traced wavefront W in waves of the test's optical path (fringes). inside marks X^2+Y^2 <= h^2.
struct SampleTable {
    static constexpr int kSide = 32;
    std::vector<double> X, Y, W;
    std::vector<unsigned char> inside;
    double h = 0;
};

SampleTable TraceIdealWavefront(const Prescription& p, Progress& progress);

// Least-squares fit of terms 0..top to the samples (normalised by h), through
// SolveNormalEquations. Returns top + 1 coefficients in the unit of W.
std::vector<double> FitIdealConic(const SampleTable& samples, int top);

// IdealConicCoef for the workspace's "Surface Diameter", "Curvature Radius" and
// "Target Conic Constant [ K ]" boxes, the "Input" wavelength and the " Zernike number"
// choice, in the unit of ZernikeCoef: the traced fringes times the stored WavesPerFringe, so a
// perfect mirror shows its own conic at any waves per fringe. 49 entries, 0 above the top term.
// Throws InputError for a diameter, radius or wavelength that is not usable.
std::vector<double> ComputeIdealConic(const Workspace& ws, Progress& progress);

// K_t from the box as the analysis takes it (32-bit, exactly 0 becomes 1E-05); InputError
// when the box does not fit a 32-bit float.
float ReadTargetConic(const Workspace& ws);

// BestFitConic = ZernikeCoef(8) / IdealConicCoef(8) * K_t and its display text; without a
// usable ideal term 8 the value and the text are cleared. NonFiniteResultError when the
// value does not fit a 32-bit float.
void ShowBestFitConic(Workspace& ws);

// "  K =   -1.000": the best-fit conic as the main window and the reports show it.
std::string BestFitConicText(float k, const NumberLocale& locale);

}  // namespace dirov::core::MdlBestConic
