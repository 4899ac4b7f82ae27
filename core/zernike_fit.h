#pragma once
// The least-squares Zernike fit of the fringe points and the "APPLY" command.
// A point on fringe f lies where the optical path difference is f * WavesPerFringe waves.
#include <string>
#include <vector>

namespace dirov::core {

class Progress;
struct Workspace;

struct FitPoint {
    int fringe = 0;
    int point = 0;  // 1..count within its fringe
    double x = 0;   // normalised pupil coordinates (y down the image)
    double y = 0;
    double target = 0;  // fringe * WavesPerFringe, in single precision as the fit takes it
};

// The points in fit order (fringe 0..100, point 1..count), normalised by the aperture.
std::vector<FitPoint> CollectFitPoints(const Workspace& ws, float wavesPerFringe);

struct FitResult {
    int terms = 0;                 // n = top + 1
    std::vector<double> solution;  // s(1..n) as solution[0..n-1], waves at the input wavelength
    std::vector<double> coef;      // ZernikeCoef(0..n-1): solution less WavesPerFringe * reference
    double rmsFitError = 0;        // waves at the input wavelength
    int pointCount = 0;            // M
    std::vector<double> z;  // the points' term values, M x n row by row, as the sums took them
    std::vector<double> normalMatrix;  // A^T A, n x n row-major, upper triangle as summed
};

// Fits terms 0..top to the points and subtracts the reference table. Throws InputError for no
// points or too many, SingularMatrixError when the points do not determine every term (the
// normal matrix is numerically singular).
FitResult FitZernike(const Workspace& ws, const std::vector<FitPoint>& points, int top,
                     float wavesPerFringe, Progress& progress);

// The "APPLY" command: reads the boxes, fits, subtracts the reference, runs CalcAberrations.
// Either completes or throws with the workspace exactly as it was.
void ApplyFit(Workspace& ws, Progress& progress);

// A warning when marked points lie outside the aperture or inside the obstruction, with their
// counts ("3 points lie outside the aperture: ..."); empty when every point is in the pupil.
// Such points are still fitted as they are.
std::string PointsOutsidePupilWarning(const Workspace& ws);

// Reads the "Waves/ Fringe" box as the analysis stores it (absolute value, 32-bit float);
// InputError for 0 or a value that is not a finite 32-bit number.
float ReadWavesPerFringe(const Workspace& ws);
// Input / Output wavelength ratio as a 32-bit float; InputError unless both wavelengths are
// finite 32-bit numbers greater than 0 and their ratio fits a 32-bit float.
float ReadWavelengthRatio(const Workspace& ws);

}  // namespace dirov::core
