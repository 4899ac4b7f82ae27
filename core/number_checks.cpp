/*
 * Checks numbers against the program's input rules and reports failures as InputError. Each
 * *Problem function returns an empty string when the value passes and a sentence fragment
 * otherwise, and ThrowIfProblem prefixes the source's name and the value. The box readers parse a
 * workspace text with parseLenient under the workspace locale and run the matching check. They
 * replace the sign rule's fragment with a whole sentence naming the box, then narrow the result to
 * float.
 */
#include "core/number_checks.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/error.h"
#include "core/number_format.h"
#include "core/workspace.h"

namespace dirov::core {

std::string FloatProblem(double value) {
    if (!std::isfinite(value)) return "is not a finite number";
    // This FLT_MAX bound keeps the later cast to float from overflowing to infinity.
    if (std::fabs(value) > static_cast<double>(FLT_MAX)) return "is too large for a 32-bit number";
    // Below half the smallest float it would silently read as 0.
    if (value != 0 && std::fabs(value) < static_cast<double>(FLT_TRUE_MIN) / 2)
        return "is too small for a 32-bit number";
    return {};
}

std::string IntegerProblem(double value, long low, long high) {
    // The isfinite test comes first, so NaN and infinities are reported as not whole. A value of
    // 2.5 fails the floor test and 3.0 passes it.
    if (!std::isfinite(value) || value != std::floor(value)) return "is not a whole number";
    if (value < static_cast<double>(low) || value > static_cast<double>(high))
        return "is outside " + std::to_string(low) + " to " + std::to_string(high);
    return {};
}

std::string WavelengthProblem(double nm) {
    std::string p = FloatProblem(nm);
    // This is reached only after FloatProblem passes and is written as !(nm > 0), so it catches 0
    // and negatives: -5 gives "must be greater than 0".
    if (p.empty() && !(nm > 0)) p = "must be greater than 0";
    return p;
}

std::string WavesPerFringeProblem(double waves) {
    std::string p = FloatProblem(waves);
    if (p.empty() && waves == 0) p = "must be a number other than 0";
    return p;
}

std::string CoefficientProblem(double value) {
    if (!std::isfinite(value)) return "is not a finite number";
    if (std::fabs(value) > kMaxCoefficientMagnitude)
        return "is too large for a coefficient (at most 1E+12)";
    return {};
}

std::string RadiusProblem(double radius) {
    if (!std::isfinite(radius)) return "is not a finite number";
    if (radius < 0) return "must not be negative";
    return {};
}

std::string CirclesProblem(const Circle& aperture, const Circle& obstruction) {
    if (aperture.Radius > 0 && obstruction.Radius > 0 && !(obstruction.Radius < aperture.Radius))
        return "the obstruction radius must be smaller than the aperture radius, or no pupil is "
               "left";
    return {};
}

void ThrowIfProblem(const std::string& problem, const std::string& name, double value) {
    if (problem.empty()) return;
    // An infinite value shows as the problem alone.
    throw InputError(name + (std::isfinite(value) ? " " + formatRoundTrip(value) : "") + " " +
                     problem + ".");
}

namespace {
float readWavelengthBox(const std::string& text, const NumberLocale& locale, const char* box) {
    const double nm = parseLenient(text, locale);
    const std::string p = WavelengthProblem(nm);
    // The fragment is matched by its exact text, so this string must stay identical to the one
    // WavelengthProblem returns.
    if (p == "must be greater than 0")
        throw InputError(std::string("The \"") + box +
                         "\" wavelength must be a number greater than 0.");
    ThrowIfProblem(p, std::string("The \"") + box + "\" wavelength", nm);
    return static_cast<float>(nm);
}
}  // namespace

float ReadInputWavelength(const Workspace& ws) {
    return readWavelengthBox(ws.inputWavelengthText, ws.locale, "Input");
}

float ReadOutputWavelength(const Workspace& ws) {
    return readWavelengthBox(ws.outputWavelengthText, ws.locale, "Output");
}

float ReadCheckedWavesPerFringe(const Workspace& ws) {
    const double w = parseLenient(ws.wavesPerFringeText, ws.locale);
    const std::string p = WavesPerFringeProblem(w);
    if (p == "must be a number other than 0")
        throw InputError("\"Waves/ Fringe\" must be a number other than 0.");
    ThrowIfProblem(p, "\"Waves/ Fringe\"", w);
    // A negative value is accepted and stored as its magnitude, so -0.5 becomes 0.5.
    return static_cast<float>(std::fabs(w));
}

std::string EscapedForMessage(const std::string& text) {
    std::string s;
    for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes below space or above tilde become \xNN in uppercase hex, and this includes each
        // byte of a multi-byte UTF-8 character. A tab shows as \x09.
        if (c < 32 || c > 126) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            s += buf;
        } else {
            s += static_cast<char>(c);
        }
    }
    // Only the first 40 bytes are kept, and the ellipsis marks that more followed.
    return text.size() > 40 ? s + "..." : s;
}

}  // namespace dirov::core
