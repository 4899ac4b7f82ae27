#pragma once
// The rules every number coming in from a file, a box or a command-line option passes, kept
// in one place so that a file, a box and an option refuse the same values with the same
// words. Each *Problem function returns what is wrong ("must be greater than 0") or an empty
// text; the entry point adds where the number came from (file and line, box, option).
#include <string>

namespace dirov::core {

struct Circle;
struct Workspace;

// Largest coefficient magnitude (fringes or waves) accepted from a file: far beyond any
// mirror, and small enough that every figure built from it stays a finite number.
inline constexpr double kMaxCoefficientMagnitude = 1e12;

// Finite and representable as a 32-bit float (where the program keeps a float).
std::string FloatProblem(double value);
// A whole number within [low, high].
std::string IntegerProblem(double value, long low, long high);
// A wavelength in nanometres: a float greater than 0.
std::string WavelengthProblem(double nm);
// Waves per fringe: a float other than 0 (a negative value is taken as its absolute value).
std::string WavesPerFringeProblem(double waves);
// A coefficient read from a file.
std::string CoefficientProblem(double value);
// A circle's radius in pixels: finite and not negative (0 means "not marked").
std::string RadiusProblem(double radius);
// The two circles together: the obstruction (when marked) is smaller than the aperture, so
// that a pupil is left.
std::string CirclesProblem(const Circle& aperture, const Circle& obstruction);

// The boxes as the analysis reads them; InputError naming the box when a rule is broken.
float ReadInputWavelength(const Workspace& ws);
float ReadOutputWavelength(const Workspace& ws);
// "Waves/ Fringe" as the analysis stores it: absolute value, 32-bit float.
float ReadCheckedWavesPerFringe(const Workspace& ws);
// Throws InputError with "name: value problem" when problem is not empty.
void ThrowIfProblem(const std::string& problem, const std::string& name, double value);

// A text for a message with control and non-ASCII bytes shown as \xNN, at most 40 bytes.
std::string EscapedForMessage(const std::string& text);

}  // namespace dirov::core
