#pragma once
// What the command-line tool reports of one analysis, gathered from the workspace, and its
// JSON form. To report more, add fields here, fill them in SummarizeAnalysis and write them
// in WriteJson.
#include <optional>
#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "core/confidence.h"

namespace dirov::core {
struct Workspace;
}

namespace dirov::cli {

struct AngledFigure {
    double waves = 0;
    double angleDeg = 0;
};

struct AnalysisSummary {
    int terms = 0;
    int fringes = 0;
    int points = 0;
    double inputWavelengthNm = 0;
    double outputWavelengthNm = 0;
    float wavesPerFringe = 0;
    bool aspheric = false;
    std::vector<double> coefficientsFringes;  // results table, before the reference subtraction
    std::vector<double> coefficientsWaves;    // ZernikeCoef 0..top
    std::optional<double> rmsFitWaves;        // absent for averaged coefficients (no fit)
    double peakToValleyWaves = 0;
    double rmsWaves = 0;
    double strehl = 0;
    AngledFigure tilt;
    double defocusWaves = 0;
    AngledFigure astigmatism;
    AngledFigure coma;
    double sphericalWaves = 0;
    std::vector<std::string> removed;            // ticked REMOVE groups, by option name
    std::vector<double> idealConicCoefficients;  // aspheric analysis: 0..top
    std::optional<float> bestFitConic;
    std::optional<std::vector<std::string>> numberingFixes;  // --fix-numbering: what it changed
    std::optional<core::FitConfidence> confidence;  // after a fit: residuals, suspects, sigmas
};

// withFit: the coefficients come from a fit (false after averaging).
AnalysisSummary SummarizeAnalysis(const core::Workspace& ws, bool withFit);
// residuals: include the residual of every point (many thousands of lines on a big file).
// file: when not empty, written first as "file".
void WriteJson(JsonWriter& w, const AnalysisSummary& summary, bool residuals,
               const std::string& file = "");
std::string JsonText(const AnalysisSummary& summary, bool residuals);

// Option names of the REMOVE groups, in the order of core::RemoveGroup.
const std::vector<std::string>& RemoveGroupOptionNames();

}  // namespace dirov::cli
