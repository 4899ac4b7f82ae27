#pragma once
// CalcAberrations: peak to valley, RMS and Strehl of the sampled wavefront (REMOVE boxes
// applied), and tilt, defocus, low-order astigmatism, coma and spherical from the
// coefficients, with the texts the main window shows.
#include <optional>

namespace dirov::core {

class Progress;
struct Workspace;

struct LowOrderFigures {
    double tilt = 0, tiltAngle = 0;  // waves at the output wavelength, degrees
    double defocus = 0;              // waves at the INPUT wavelength (signed)
    double astigmatism = 0, astigmatismAngle = 0;
    double coma = 0, comaAngle = 0;
    double spherical = 0;
};

// Steps 4..8 of the figures, from the working coefficients alone.
LowOrderFigures ComputeLowOrderFigures(const Workspace& ws);

// RMS about the mean of the pupil points of rows and columns 0..N-1 (0 stored as 1E-09).
double GridRms(const struct WavefrontGrid& grid);

// Refreshes the wavefront grid for ws.GridSize, writes the figures and their texts. Every
// command that produces coefficients runs it, so it is where terms above the top index go.
void CalcAberrations(Workspace& ws, Progress& progress);

// The Strehl ratio CalcAberrations gives for an RMS error in waves.
double StrehlOfRms(double rms);

}  // namespace dirov::core
