// .zrk: accepted records hold coefficients that keep every figure finite; averaging the file
// either fails with a message or gives finite figures of at least one term.
#include <cmath>
#include <cstdint>

#include "core/error.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "files/zernike_average.h"
#include "files/zernike_file.h"
#include "fuzz/fuzz_input.h"

using namespace dirov;

// Only files the reader accepts go on to the loading and averaging steps below; a FileError here
// ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput("in.zrk", data, size);
    try {
        const std::vector<files::ZernikeRecord> records = files::ReadZernikeRecords(path);
        // 51 is kZernikeFileRecords, the default cap passed to ReadZernikeRecords here.
        DIROV_FUZZ_CHECK(records.size() <= 51);
        for (const files::ZernikeRecord& r : records)
            DIROV_FUZZ_CHECK(std::isfinite(r.value) && std::fabs(r.value) <= 1e12);
    } catch (const FileError&) {
        return 0;
    }
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    ws.ApertureCircle = {400, 300, 250};
    core::NullProgress progress;
    try {
        // A file of fewer than 50 records throws and leaves the reference table unchanged; either
        // outcome is allowed, so averaging still runs.
        files::LoadReferenceZernike(ws, path);
    } catch (const Error&) {
    }
    try {
        // The same file is listed twice, so the average combines two identical coefficient sets.
        files::AverageZernikes(ws, {path, path}, progress);
    } catch (const Error&) {
        return 0;
    }
    // A successful average must have set at least one term.
    DIROV_FUZZ_CHECK(ws.ZernikeTopIndex >= 1);
    DIROV_FUZZ_CHECK(std::isfinite(ws.PeakToValley) && std::isfinite(ws.RmsError) &&
                     std::isfinite(ws.StrehlRatio));
    DIROV_FUZZ_CHECK(std::fabs(ws.PeakToValley) < 999999999.0);
    return 0;
}
