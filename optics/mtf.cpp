#include "optics/mtf.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/number_checks.h"
#include "core/progress.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"
#include "optics/fft2d.h"

namespace dirov::optics {

namespace {
constexpr double kPi = 3.14159265358979;
}

double IdealMtf(double v) {
    if (v == 1) v = 0.99999999;  // keeps the square root off zero
    if (v > 1) return 0;
    const double phi = std::atan(-v / std::sqrt(1 - v * v)) + 2 * std::atan(1.0);
    return (2 / kPi) * (phi - std::cos(phi) * std::sin(phi));
}

namespace {
// Area common to two discs of radii r1 and r2 whose centres lie d apart.
double LensArea(double r1, double r2, double d) {
    if (r1 <= 0 || r2 <= 0 || d >= r1 + r2) return 0;
    const double small = std::min(r1, r2);
    if (d <= std::abs(r1 - r2)) return kPi * small * small;
    const double a1 = std::acos(std::clamp((d * d + r1 * r1 - r2 * r2) / (2 * d * r1), -1.0, 1.0));
    const double a2 = std::acos(std::clamp((d * d + r2 * r2 - r1 * r1) / (2 * d * r2), -1.0, 1.0));
    const double k = (-d + r1 + r2) * (d + r1 - r2) * (d - r1 + r2) * (d + r1 + r2);
    return r1 * r1 * a1 + r2 * r2 * a2 - 0.5 * std::sqrt(std::max(0.0, k));
}
}  // namespace

double AnnularMtf(double v, double obstruction) {
    const double e = std::clamp(obstruction, 0.0, 0.999999);
    if (v >= 1) return 0;
    if (v <= 0) return 1;
    // An annulus is the disc less the obstruction; its overlap with a shifted copy follows by
    // inclusion and exclusion of the four disc overlaps.
    const double d = 2 * v;
    const double overlap = LensArea(1, 1, d) - 2 * LensArea(1, e, d) + LensArea(e, e, d);
    return std::max(0.0, overlap / (kPi * (1 - e * e)));
}

double ObstructionRatioOf(const core::Workspace& ws) {
    const double r = core::WavefrontTermsOf(ws).obstructionR;
    return r > 0 && r < 1 ? r : 0;
}

std::string MtfFrequencyTitle(double cutoffFrequency) {
    return cutoffFrequency == 1 ? "SPATIAL FREQUENCY  (fraction of the cutoff)"
                                : "SPATIAL FREQUENCY  (lines/mm)";
}

double CutoffFrequencyOf(double apertureRatio, double inputWavelengthNm) {
    if (apertureRatio == 0) return 1;
    if (!(apertureRatio > 0))
        throw InputError(
            "The aperture ratio (F-number) must be a positive number, or 0 for a normalised axis.");
    if (!(inputWavelengthNm > 0))
        throw InputError(
            "The input wavelength must be above 0 nm to give frequencies in lines per mm.");
    const double wavelengthMm = inputWavelengthNm / 1000000;
    const float product = static_cast<float>(apertureRatio) * static_cast<float>(wavelengthMm);
    if (!(product > 0) || !std::isfinite(product))
        throw InputError(
            "The aperture ratio (F-number) and input wavelength give no usable cutoff frequency.");
    return 1 / static_cast<double>(product);
}

MtfResult ComputeMtf(const core::WavefrontGrid& grid, double cutoffFrequency, double obstruction) {
    const int N = grid.GridSize;
    MtfResult r;
    r.NS = 2 * N;
    const Fft2d fft(r.NS);  // throws the transform's length error for a size that is not 2^k
    const std::size_t ns = static_cast<std::size_t>(r.NS);
    thread_local std::vector<double> re, im;  // reused: see ComputePsf
    re.assign(ns * ns, 0.0);
    im.assign(ns * ns, 0.0);

    const int s = r.NS / 4;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            if (!grid.inPupil(i, j)) continue;
            const std::size_t cell =
                static_cast<std::size_t>(s + i) * ns + static_cast<std::size_t>(s + j);
            const double phi = 2 * kPi * grid.W(i, j);
            re[cell] = std::sin(phi);
            im[cell] = std::cos(phi);
        }

    // The first transform leaves its result transposed; the intensity does not mind, and
    // transforming the transposed intensity brings the layout back to rows and columns.
    fft.transformTransposed(re.data(), im.data());
    for (std::size_t k = 0; k < re.size(); ++k) {
        re[k] = re[k] * re[k] + im[k] * im[k];
        im[k] = 0;
    }
    fft.transformTransposed(re.data(), im.data());

    r.MtfArray.resize(ns * ns);
    for (std::size_t k = 0; k < re.size(); ++k)
        r.MtfArray[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
    r.M0 = r.MtfArray[0];

    const int half = r.NS / 2;
    r.tangential.assign(static_cast<std::size_t>(half + 1), 0.0);
    r.sagittal.assign(static_cast<std::size_t>(half + 1), 0.0);
    if (r.M0 > 0)
        for (int k = 0; k <= half; ++k) {
            r.tangential[static_cast<std::size_t>(k)] =
                static_cast<double>(static_cast<float>(r.at(k, 0) / r.M0));
            r.sagittal[static_cast<std::size_t>(k)] =
                static_cast<double>(static_cast<float>(r.at(0, k) / r.M0));
        }

    r.CutoffFrequency = cutoffFrequency;
    r.obstruction = obstruction > 0 && obstruction < 1 ? obstruction : 0;
    const auto ideal = [&](double v) {
        return r.obstruction > 0 ? AnnularMtf(v, r.obstruction) : IdealMtf(v);
    };
    r.idealCurve.push_back({0, 1});
    // One point per line pair per mm up to the cutoff, or 100 steps on the normalised axis.
    // An absurd cutoff (a tiny F-number) is drawn with at most kMaxIdealSteps steps instead
    // of millions of points; the curve is the same.
    constexpr double kMaxIdealSteps = 10000;
    if (cutoffFrequency != 1 && cutoffFrequency <= kMaxIdealSteps) {
        for (int k = 0; k <= cutoffFrequency; ++k) {
            const double v = k / cutoffFrequency;
            r.idealCurve.push_back({v * half, ideal(v)});
        }
    } else {
        const int steps = cutoffFrequency == 1 ? 100 : static_cast<int>(kMaxIdealSteps);
        for (int k = 0; k <= steps; ++k) {
            const double v = static_cast<double>(k) / steps;
            r.idealCurve.push_back({v * half, ideal(v)});
        }
    }
    return r;
}

MtfResult UpdateMtf(core::Workspace& ws, const std::string& apertureRatioText,
                    core::Progress& progress) {
    const double apertureRatio = core::parseLenient(apertureRatioText, ws.locale);
    // The wavelength matters only for an axis in lines per mm.
    const double cutoff = CutoffFrequencyOf(
        apertureRatio,
        apertureRatio == 0 ? 0.0 : static_cast<double>(core::ReadInputWavelength(ws)));
    core::WavefrontGrid grid = core::ComputeWavefrontGrid(ws, ws.GridSize, progress);
    MtfResult r = ComputeMtf(grid, cutoff, ObstructionRatioOf(ws));
    for (const std::vector<double>* curve : {&r.tangential, &r.sagittal})
        for (double v : *curve)
            if (!std::isfinite(v)) throw NonFiniteResultError();
    ws.grid = std::move(grid);
    return r;
}

std::array<std::string, 5> MtfFrequencyLabels(double cutoffFrequency,
                                              const core::NumberLocale& locale) {
    std::array<std::string, 5> labels;
    for (int t = 1; t <= 5; ++t)
        labels[static_cast<std::size_t>(t - 1)] =
            core::formatFixed(cutoffFrequency * (0.2 * t), 1, locale);
    return labels;
}

std::string MtfReadout(double X, double Y, double cutoffFrequency, int ns,
                       const core::NumberLocale& locale) {
    const double frequency = ns >= 2 ? X * cutoffFrequency / (ns / 2) : 0;
    return " MODUL. :  " + core::formatFixed(Y, 3, locale) +
           "        FREQ. :  " + core::formatFixed(frequency, 3, locale);
}

}  // namespace dirov::optics
