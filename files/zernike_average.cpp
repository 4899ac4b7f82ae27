/*
 * Averages the coefficient files term by term and loads the result as the working coefficients.
 * Each file is read in full, and its term count is taken from the first pair of consecutive zeros.
 * Every count must match the first file's. The work happens on a copy of the workspace, which
 * CommitCommand installs only at the end, so any throw leaves the workspace untouched.
 */
#include "files/zernike_average.h"

#include "core/aberrations.h"
#include "core/best_conic.h"
#include "core/error.h"
#include "core/number_checks.h"
#include "core/number_format.h"
#include "core/zernike_fit.h"
#include "files/free_field_reader.h"
#include "files/zernike_file.h"

namespace dirov::files {

int InferTermCount(const std::vector<double>& values) {
    // Example: values 0.1, 0, 0.2, 0, 0 give 3 at t = 4, since a lone zero does not end the terms;
    // values starting 0, 0 give 0.
    for (std::size_t t = 1; t < values.size(); ++t)
        if (values[t] == 0 && values[t - 1] == 0) return static_cast<int>(t) - 1;
    return 0;
}

namespace {

// Reads all 51 records of a file (a fit always writes them all).
std::vector<double> ReadAveragingValues(const std::string& path) {
    const std::vector<ZernikeRecord> records = ReadZernikeRecords(path, kZernikeFileRecords);
    if (static_cast<int>(records.size()) < kZernikeFileRecords)
        throw FileError(FileNameOf(path) + ", line " +
                        std::to_string(records.empty() ? 1 : records.back().line + 1) +
                        ": the file ends after " + std::to_string(records.size()) +
                        " of 51 records");
    std::vector<double> values;
    for (const ZernikeRecord& r : records) values.push_back(r.value);
    // Without the two zeros that end a fit's terms the count would read as 0 and the average
    // as a perfect mirror.
    if (InferTermCount(values) < 1)
        throw FileError(FileNameOf(path) +
                        ": the number of terms cannot be told: a fit's coefficients end with two "
                        "consecutive zeros, and this file has none after its first term");
    return values;
}

}  // namespace

void AverageZernikes(core::Workspace& ws, const std::vector<std::string>& paths,
                     core::Progress& progress) {
    if (!(ws.ApertureCircle.Radius > 0)) throw InputError("Error: Missing Aperture!");
    if (const std::string p = core::CirclesProblem(ws.ApertureCircle, ws.ObstructionCircle);
        !p.empty())
        throw InputError("The circles cannot be used: " + p + ".");
    std::vector<std::vector<double>> values;
    std::vector<int> counts;
    for (const std::string& path : paths) {
        values.push_back(ReadAveragingValues(path));
        counts.push_back(InferTermCount(values.back()));
    }
    // Every count is compared with the first file's: with a.zrk at 25 and b.zrk at 16, b.zrk is
    // named first. With no paths n0 is 0 and nothing is divided.
    const int n0 = counts.empty() ? 0 : counts.front();
    for (std::size_t k = 0; k < counts.size(); ++k)
        if (counts[k] != n0)
            throw TermCountMismatchError(
                "Error: not all files have the same number of Zernike coeff.!",
                FileNameOf(paths[k]) + ": " + std::to_string(counts[k]) + " terms, " +
                    FileNameOf(paths.front()) + ": " + std::to_string(n0));

    core::Workspace next = ws;
    next.ZernikeTopIndex = n0;
    next.CoefficientsAveraged = true;  // the plots and reports may show the average
    // One slot past the terms stays 0, so the loop below also writes coefficient n0 from the
    // reference alone.
    std::vector<double> average(static_cast<std::size_t>(n0) + 1, 0.0);
    for (int t = 0; t < n0; ++t) {
        double sum = 0;
        for (const auto& v : values) sum += v[static_cast<std::size_t>(t)];
        average[static_cast<std::size_t>(t)] = sum / static_cast<double>(values.size());
    }
    next.WavesPerFringe = core::ReadWavesPerFringe(next);
    // A zero would turn every coefficient into 0 and report a perfect wavefront.
    if (next.WavesPerFringe == 0)
        throw InputError("\"Waves/ Fringe\" must be a number other than 0.");
    const double wpf = static_cast<double>(next.WavesPerFringe);
    for (int t = 0; t <= n0; ++t) {
        const double ref = core::parseLenient(next.referenceTable.cell(t + 1, 1), next.locale);
        const double a = average[static_cast<std::size_t>(t)];
        // The file holds fringes and ZernikeCoef holds waves: an average of 0.5 less a reference
        // of 0.1 at 0.5 waves per fringe gives 0.2.
        next.ZernikeCoef[static_cast<std::size_t>(t)] = wpf * a - wpf * ref;
        // Row t + 1 holds term t; the results column shows the plain average in fringes with six
        // decimals, for the rows the table has.
        if (t + 1 < next.resultsTable.rows())
            next.resultsTable.setCell(t + 1, 1, core::formatFixed(a, 6, next.locale));
    }
    if (next.analysisMode == core::AnalysisMode::Aspheric) {
        next.IdealConicCoef = core::MdlBestConic::ComputeIdealConic(next, progress);
        core::CalcAberrations(next, progress);
        core::MdlBestConic::ShowBestFitConic(next);
    } else {
        // Cleared so no conic from an earlier aspheric run remains.
        next.IdealConicCoef.clear();
        core::CalcAberrations(next, progress);
    }
    next.currentTab =
        core::TabIndex(core::MainTab::Zernike);  // the averaged coefficients are shown
    core::CommitCommand(ws, std::move(next));
}

}  // namespace dirov::files
