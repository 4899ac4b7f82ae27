// .frg in both layouts (an odd length reads as the older one): an accepted file holds only usable
// numbers, writes back to a file that reads again, and its fit either fails with a message or gives
// finite figures.
#include <cmath>
#include <cstdint>

#include "core/error.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"
#include "files/fringe_file.h"
#include "fuzz/fuzz_input.h"

using namespace dirov;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<files::TwipsPerPixel> twips;
    if (size & 1) twips = files::TwipsPerPixel{15, 12};
    const std::string path = fuzz::WriteInput("in.frg", data, size);
    files::FringeFileData d;
    try {
        d = files::ReadFringeFile(path, twips);
    } catch (const FileError&) {
        return 0;
    }
    for (const core::Circle* c : {&d.aperture, &d.obstruction})
        DIROV_FUZZ_CHECK(std::isfinite(c->CenterX) && std::isfinite(c->CenterY) &&
                         std::isfinite(c->Radius) && c->Radius >= 0);
    DIROV_FUZZ_CHECK(!(d.aperture.Radius > 0 && d.obstruction.Radius >= d.aperture.Radius));
    for (int f = 0; f <= core::kMaxFringeIndex; ++f) {
        DIROV_FUZZ_CHECK(d.fringes.FringePointCount(f) <= core::kMaxPointNumber);
        for (int p = 1; p <= d.fringes.FringePointCount(f); ++p)
            DIROV_FUZZ_CHECK(std::isfinite(d.fringes.FringePointX(f, p)) &&
                             std::isfinite(d.fringes.FringePointY(f, p)));
    }
    DIROV_FUZZ_CHECK(std::isfinite(d.inputWavelength) && d.inputWavelength > 0);
    DIROV_FUZZ_CHECK(std::isfinite(d.outputWavelength) && d.outputWavelength > 0);
    DIROV_FUZZ_CHECK(std::isfinite(d.wavesPerFringe) && d.wavesPerFringe != 0);
    if (d.analysis)
        DIROV_FUZZ_CHECK(std::isfinite(d.analysis->diameter) &&
                         std::isfinite(d.analysis->curvature) &&
                         std::isfinite(d.analysis->targetConic));

    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    ws.ImageLoaded = true;
    files::ApplyFringeFile(ws, d);
    // What the program writes for it reads back with the same points.
    const std::string text = files::FringeFileText(ws);
    const std::string again = fuzz::WriteInput(
        "again.frg", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const files::FringeFileData back = files::ReadFringeFile(again);
    DIROV_FUZZ_CHECK(back.fringes == d.fringes);

    // The ideal-surface ray trace of the aspheric analysis is slow and reads no file data.
    ws.analysisMode = core::AnalysisMode::Standard;
    core::NullProgress progress;
    try {
        core::ApplyFit(ws, progress);
    } catch (const Error&) {
        return 0;
    }
    DIROV_FUZZ_CHECK(std::isfinite(ws.PeakToValley) && ws.PeakToValley > 0);
    DIROV_FUZZ_CHECK(std::isfinite(ws.RmsError) && std::isfinite(ws.StrehlRatio));
    DIROV_FUZZ_CHECK(std::fabs(ws.PeakToValley) < 999999999.0);
    for (double c : ws.ZernikeCoef) DIROV_FUZZ_CHECK(std::isfinite(c));
    return 0;
}
