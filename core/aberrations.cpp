/*
 * Derives the main window's wavefront figures and their texts. CalcAberrations clears terms above
 * the top index, samples the wavefront grid, takes peak to valley and RMS from the grid, and takes
 * Strehl from the RMS. It gets tilt, defocus, astigmatism, coma and spherical from the
 * coefficients through ComputeLowOrderFigures. It formats every figure in waves and nanometres and
 * then stores grid, numbers and texts in the workspace together.
 */
#include "core/aberrations.h"

#include <cmath>

#include "core/error.h"
#include "core/number_checks.h"
#include "core/progress.h"
#include "core/workspace.h"

namespace dirov::core {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kE = 2.71828182845905;

double degrees(double radians) { return radians * 180.0 / kPi; }

// atan(num / den) in degrees, turned into the half plane of den < 0 as the figures do.
double turnedAngle(double num, double den, double halfTurn) {
    // A zero divisor gives +-90 by the sign of num, or 0 when both are zero, so atan is never
    // given a division by zero.
    if (den == 0) return num == 0 ? 0.0 : std::copysign(90.0, num);
    double theta = degrees(std::atan(num / den));
    // Example: num 1, den -1 gives atan -45, then 135 after adding the half turn; with num -1 it
    // gives 45, then -135.
    if (den < 0) {
        if (theta > 0)
            theta -= halfTurn;
        else if (theta < 0)
            theta += halfTurn;
    }
    return theta;
}

double roundHalfEven(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // With the default rounding mode nearbyint sends ties to the even neighbour, so 0.125 at two
    // decimals becomes 0.12.
    return std::nearbyint(v * scale) / scale;
}

}  // namespace

// Tilt, coma and spherical are scaled by WavelengthRatio here; defocus is not, and CalcAberrations
// multiplies it when it builds the texts.
LowOrderFigures ComputeLowOrderFigures(const Workspace& ws) {
    const auto& c = ws.ZernikeCoef;
    const double ratio = static_cast<double>(ws.WavelengthRatio);
    LowOrderFigures f;
    // Coma's terms 6 and 7 are taken out of tilt terms 1 and 2 at twice their size before the tilt
    // magnitude is formed.
    const double a = c[2] - 2 * c[7];
    const double b = c[1] - 2 * c[6];
    f.tilt = std::sqrt(a * a + b * b) * ratio;
    // The quadrant is fixed before rounding, so a tilt along -x reads 180, not 0.
    f.tiltAngle = roundHalfEven(degrees(std::atan2(a, b)), 2);

    const double A = std::sqrt(c[4] * c[4] + c[5] * c[5]);
    const double d1 = 2 * c[3] - 6 * c[8] + A;
    const double d2 = 2 * c[3] - 6 * c[8] - A;
    // The candidate of smaller size is kept, d2 on a tie: with 2c3 - 6c8 = 0.3 and A = 0.5, d1 =
    // 0.8 and d2 = -0.2, so defocus is -0.2.
    f.defocus = std::fabs(d2) <= std::fabs(d1) ? d2 : d1;

    f.astigmatism = 2 * A * ratio;
    // Half the angle of (c5, c4), turned by 90 when c4 < 0; a zero divisor (possible only for
    // coefficients that were never fitted) reads as +-45 instead of failing.
    if (c[4] == 0) {
        f.astigmatismAngle = c[5] == 0 ? 0.0 : std::copysign(45.0, c[5]);
    } else {
        // Example: c4 = -1, c5 = 1 gives atan -45 and half of that, -22.5; c4 < 0 turns it to
        // 67.5.
        double theta = degrees(std::atan(c[5] / c[4])) / 2;
        if (c[4] < 0) {
            if (theta > 0)
                theta -= 90;
            else if (theta < 0)
                theta += 90;
        }
        f.astigmatismAngle = theta;
    }
    f.coma = 3 * std::sqrt(c[6] * c[6] + c[7] * c[7]) * ratio;
    // The same turning as astigmatism, with a half turn of 180 instead of 90 and no halving.
    f.comaAngle = turnedAngle(c[7], c[6], 180.0);

    double c8 = c[8];
    // In the aspheric analysis the ideal conic's term 8 is subtracted, so spherical reads against
    // the target surface; a vector of 8 or fewer entries is ignored.
    if (ws.analysisMode == AnalysisMode::Aspheric && ws.IdealConicCoef.size() > 8)
        c8 -= ws.IdealConicCoef[8];
    f.spherical = 6 * c8 * ratio;
    return f;
}

// Two passes: the mean of all pupil points first, then the root mean square of the deviations from
// it.
double GridRms(const WavefrontGrid& g) {
    const int N = g.GridSize;
    double sum = 0;
    long n = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            if (g.inPupil(i, j)) {
                sum += g.W(i, j);
                ++n;
            }
    // No pupil point leaves sum and sq at 0, so the divisor 1 gives a mean and RMS of 0 rather
    // than a division by zero.
    if (n == 0) n = 1;
    const double mean = sum / static_cast<double>(n);
    double sq = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            if (g.inPupil(i, j)) sq += (g.W(i, j) - mean) * (g.W(i, j) - mean);
    double rms = std::sqrt(sq / static_cast<double>(n));
    // An RMS of exactly 0 is stored as 1E-09 so the reciprocal "[1/...]" in the texts stays
    // finite.
    return rms == 0 ? 1e-9 : rms;
}

// exp(-(2 pi rms)^2); an RMS of 0.05 waves gives exp(-0.0987), about 0.906.
double StrehlOfRms(double rms) { return std::pow(kE, -(kTwoPi * rms) * (kTwoPi * rms)); }

void CalcAberrations(Workspace& ws, Progress& progress) {
    // Terms above the top index are cleared before the grid is sampled, so neither the grid nor
    // the coefficient figures include them.
    ClearTermsAboveTop(ws);
    WavefrontGrid grid = ComputeWavefrontGrid(ws, ws.GridSize, progress);
    // Without a pupil point the extremes are still their placeholders: no figure exists.
    if (!grid.hasExtremes)
        throw InputError(
            "No part of the pupil is left outside the obstruction: make the obstruction smaller "
            "than the aperture.");
    double pv = grid.GridPeak - grid.GridValley;
    // As for the RMS, a zero span becomes 1E-09 so 1 / pv is finite.
    if (pv == 0) pv = 1e-9;
    const double rms = GridRms(grid);
    const double strehl = StrehlOfRms(rms);
    const LowOrderFigures f = ComputeLowOrderFigures(ws);
    // Every figure is checked before anything is written back, so a non-finite result leaves the
    // stored grid, figures and texts as they were.
    for (double v : {pv, rms, strehl, f.tilt, f.tiltAngle, f.defocus, f.astigmatism,
                     f.astigmatismAngle, f.coma, f.comaAngle, f.spherical})
        if (!std::isfinite(v)) throw NonFiniteResultError();
    const double ratio = static_cast<double>(ws.WavelengthRatio);
    const double lambdaOut = static_cast<double>(ReadOutputWavelength(ws));
    const NumberLocale& loc = ws.locale;
    auto fx = [&loc](double v, int d) { return formatFixed(v, d, loc); };
    // Nanometre texts are the value in waves times the output wavelength, to one decimal.
    auto nm = [&](double v) { return " " + fx(lambdaOut * v, 1) + "  nm."; };
    const std::string degree = "  (degree)";

    // Starts from a copy of the shown texts, so texts this function does not set keep their
    // present contents.
    ResultTexts t = ws.shown;
    using R = FigureRow;
    t.waves[R::PeakToValley] = fx(pv, 3) + "     [1/" + fx(1 / pv, 1) + " waves]";
    t.waves[R::Rms] = fx(rms, 3) + "     [1/" + fx(1 / rms, 1) + " waves]";
    t.waves[R::Strehl] = fx(strehl, 3);
    t.waves[R::Tilt] = fx(f.tilt, 3) + "     " + formatShortest(f.tiltAngle, loc) + degree;
    t.waves[R::Defocus] = fx(ratio * f.defocus, 3);
    t.waves[R::Astigmatism] = fx(f.astigmatism, 3) + "     " + fx(f.astigmatismAngle, 2) + degree;
    t.waves[R::Coma] = fx(f.coma, 3) + "     " + fx(f.comaAngle, 2) + degree;
    t.waves[R::Spherical] = fx(f.spherical, 3);
    t.nanometers[R::PeakToValley] = nm(pv);
    t.nanometers[R::Rms] = nm(rms);
    t.nanometers[R::Tilt] = nm(f.tilt);
    t.nanometers[R::Defocus] = nm(ratio * f.defocus);
    t.nanometers[R::Astigmatism] = nm(f.astigmatism);
    t.nanometers[R::Coma] = nm(f.coma);
    t.nanometers[R::Spherical] = nm(f.spherical);
    t.zernikeSummary[0] = fx(pv, 3) + "  [1/" + fx(1 / pv, 1) + "]";
    t.zernikeSummary[1] = fx(rms, 3) + "  [1/" + fx(1 / rms, 1) + "]";
    t.zernikeSummary[2] = t.waves[R::Strehl];

    // Stored figure texts follow the report unit; a ticked REMOVE box then blanks the labels.
    struct Figure {
        std::string* field;
        FigureRow row;
    };
    std::string tiltText, defocusText, astigText, comaText, sphText;
    const Figure figures[5] = {{&tiltText, R::Tilt},
                               {&defocusText, R::Defocus},
                               {&astigText, R::Astigmatism},
                               {&comaText, R::Coma},
                               {&sphText, R::Spherical}};
    const bool inNm = ws.preferences.reportUnit == ReportUnit::Nanometers;
    for (const Figure& fig : figures) {
        *fig.field = inNm ? t.nanometers[fig.row] : t.waves[fig.row];
        if (IsFigureRemoved(ws.removeGroups, fig.row)) {
            t.waves[fig.row] = " Removed";
            t.nanometers[fig.row].clear();
        }
    }

    // The grid is moved only after every text is built; figures are moved out of locals, so the
    // locals are not used after this point.
    ws.grid = std::move(grid);
    ws.PeakToValley = pv;
    ws.RmsError = rms;
    ws.StrehlRatio = strehl;
    ws.TiltMagnitude = std::move(tiltText);
    ws.DefocusMagnitude = std::move(defocusText);
    ws.AstigmatismMagnitude = std::move(astigText);
    ws.ComaMagnitude = std::move(comaText);
    ws.SphericalMagnitude = std::move(sphText);
    ws.shown = std::move(t);
}

}  // namespace dirov::core
