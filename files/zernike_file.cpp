/*
 * Reads and writes .zrk coefficient files as records of a term index and a value, and loads a
 * reference from them. Values are stored in fringes: writing divides the waves in ZernikeCoef by
 * waves per fringe. ReadZernikeRecords serves both the reference load here and the averaging.
 */
#include "files/zernike_file.h"

#include "core/error.h"
#include "core/number_checks.h"
#include "core/number_format.h"
#include "files/free_field_reader.h"

namespace dirov::files {

std::vector<ZernikeRecord> ReadZernikeRecords(const std::string& path, int maxRecords) {
    FreeFieldReader in(ReadTextFile(path), FileNameOf(path));
    std::vector<ZernikeRecord> records;
    // Stops at the end of the input or after maxRecords; anything past that is not read.
    while (!in.atEnd() && static_cast<int>(records.size()) < maxRecords) {
        ZernikeRecord r;
        // Taken before reading so that errors and the short-file messages point to where the
        // record starts.
        r.line = in.line();
        const int k = static_cast<int>(records.size());
        r.termText = in.readRaw("the term index of record " + std::to_string(k));
        double index = 0;
        // The index is only checked as a number; its text is kept as written for the reference.
        if (!core::parseStrict(r.termText, index))
            in.fail(r.line, "the term index \"" + core::EscapedForMessage(r.termText) +
                                "\" is not a number");
        r.value =
            in.readNumber("the coefficient of term " + std::to_string(k), core::CoefficientProblem);
        records.push_back(std::move(r));
    }
    return records;
}

std::string ZernikeFileText(const std::array<double, core::kZernikeSlots>& coef,
                            float wavesPerFringe) {
    if (wavesPerFringe == 0)
        throw InputError("\"Waves/ Fringe\" is 0: the coefficients cannot be saved in fringes.");
    std::string out;
    // Example: a coefficient of 0.25 waves at 0.5 waves per fringe is written as record "t,0.5".
    for (int t = 0; t < kZernikeFileRecords; ++t)
        out += std::to_string(t) + "," +
               core::formatRoundTrip(coef[static_cast<std::size_t>(t)] /
                                     static_cast<double>(wavesPerFringe)) +
               kLineEnd;
    return out;
}

void WriteZernikeFile(const std::string& path, const std::array<double, core::kZernikeSlots>& coef,
                      float wavesPerFringe) {
    WriteFileAtomically(path, ZernikeFileText(coef, wavesPerFringe));
}

void CheckCoefficientsValid(const core::Workspace& ws) {
    if (!ws.CoefficientsValid) throw InputError("No Zernike coefficients to Save !");
}

void SaveZernikeData(const core::Workspace& ws, const std::string& path) {
    CheckCoefficientsValid(ws);
    WriteZernikeFile(path, ws.ZernikeCoef, ws.WavesPerFringe);
}

void LoadReferenceZernike(core::Workspace& ws, const std::string& path) {
    const int wanted = ws.referenceTable.rows() - 1;  // 50
    const std::vector<ZernikeRecord> records = ReadZernikeRecords(path, wanted);
    // Only the first `wanted` records are read; a shorter file is rejected before the reference
    // changes.
    if (static_cast<int>(records.size()) < wanted)
        throw FileError(FileNameOf(path) + ", line " +
                        std::to_string(records.empty() ? 1 : records.back().line + 1) +
                        ": the file ends after " + std::to_string(records.size()) +
                        " records; a reference needs 50");
    std::vector<core::ReferenceRecord> reference;
    for (const ZernikeRecord& r : records) reference.push_back({r.termText, r.value});
    core::SetReferenceFromRecords(ws, reference);
}

}  // namespace dirov::files
