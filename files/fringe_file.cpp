/*
 * Reads and writes the fringe data file. Reading parses the whole text into a FringeFileData,
 * checking every value, and only ApplyFringeFile copies or moves it into the workspace, so a
 * failed load leaves the workspace as it was. Writing builds the text from the workspace in the
 * order the reader expects: two circles, a point count, the point records, the wavelength line and
 * three analysis lines, then hands it to WriteFileAtomically. Coordinates of the older layout are
 * divided by the twips per pixel as they are read.
 */
#include "files/fringe_file.h"

#include <cmath>
#include <utility>

#include "core/error.h"
#include "core/number_checks.h"
#include "core/number_format.h"
#include "files/free_field_reader.h"

namespace dirov::files {

namespace {

// A coordinate of the file, divided into pixels; a tiny divisor must not make it infinite.
double readCoordinate(FreeFieldReader& in, std::string_view what, double divide) {
    const double read = in.readNumber(what);
    // Dividing by 1 changes no value; the current layout skips the division's latency.
    const double v = divide == 1 ? read : read / divide;
    // For example, a coordinate near the double maximum divided by a factor far below 1 overflows
    // to infinity and is refused here.
    if (!std::isfinite(v))
        in.fail(in.lastLine(), std::string(what) + " is too large once converted to pixels");
    return v;
}

core::Circle readCircle(FreeFieldReader& in, const std::string& name, double divideX,
                        double divideY) {
    core::Circle c;
    c.CenterX = readCoordinate(in, "the " + name + " centre x", divideX);
    c.CenterY = readCoordinate(in, "the " + name + " centre y", divideY);
    // The radius is divided by the x factor, like the centre x.
    c.Radius = readCoordinate(in, "the " + name + " radius", divideX);
    if (const std::string p = core::RadiusProblem(c.Radius); !p.empty())
        in.fail(in.lastLine(),
                "the " + name + " radius " + core::formatRoundTrip(c.Radius) + " " + p);
    return c;
}

// One number alone on its line, as every analysis line is written. A line holding more is
// the wavelength line or a point record: the point count was smaller than the records.
double readAnalysisLine(FreeFieldReader& in, const std::string& what) {
    // The line is taken before the read, since afterwards line() already names the next item.
    const int line = in.line();
    const double v = in.readNumber(what, core::FloatProblem);
    if (in.moreOnLine(line))
        in.fail(line, what +
                          " line holds more than one item: the point count (line 3) is "
                          "smaller than the number of point records");
    return v;
}

}  // namespace

std::string BoxText(float value, const core::NumberLocale& locale) {
    return (value < 0 ? "" : " ") + core::localizeNumberText(core::formatRoundTrip(value), locale);
}

FringeFileData ReadFringeFile(const std::string& path, const std::optional<TwipsPerPixel>& twips) {
    // Without twips both divisors are 1, so coordinates pass through unchanged.
    const double divX = twips ? twips->x : 1.0;
    const double divY = twips ? twips->y : 1.0;
    // The negated comparisons also refuse NaN.
    if (!(divX > 0) || !(divY > 0))
        throw InputError("The twips per pixel factor must be greater than 0.");
    FreeFieldReader in(ReadTextFile(path), FileNameOf(path));
    FringeFileData data;
    data.aperture = readCircle(in, "aperture", divX, divY);
    // A problem between the two circles is reported on the line where the obstruction begins.
    const int obstructionLine = in.line();
    data.obstruction = readCircle(in, "obstruction", divX, divY);
    if (const std::string p = core::CirclesProblem(data.aperture, data.obstruction); !p.empty())
        in.fail(obstructionLine, p);
    const int count = in.readInteger("the point count", 0, core::kMaxFitPoints);
    for (int k = 0; k < count; ++k) {
        const int f = in.readInteger("the fringe index", 0, core::kMaxFringeIndex);
        const int line = in.lastLine();
        const double x = readCoordinate(in, "the point x", divX);
        const double y = readCoordinate(in, "the point y", divY);
        // Points are numbered from 1 within their fringe in file order, and records of one fringe
        // need not be adjacent: if fringe 3 already holds 2 points, its next record becomes point
        // 3.
        const int n = data.fringes.FringePointCount(f) + 1;
        if (n > core::kMaxPointNumber)
            in.fail(line, "fringe " + std::to_string(f) + " has more than 400 points");
        data.fringes.setFringePointCount(f, n);
        data.fringes.FringePointX(f, n) = x;
        data.fringes.FringePointY(f, n) = y;
        data.lastFringe = f;
    }
    // Each value is checked by its rule as a double and only then narrowed to a float.
    data.inputWavelength =
        static_cast<float>(in.readNumber("the input wavelength", core::WavelengthProblem));
    data.outputWavelength =
        static_cast<float>(in.readNumber("the output wavelength", core::WavelengthProblem));
    data.wavesPerFringe =
        static_cast<float>(in.readNumber("the waves per fringe", core::WavesPerFringeProblem));
    if (!in.atEnd()) {  // a file written before the analysis lines existed ends here
        AnalysisLines a;
        a.diameter = static_cast<float>(readAnalysisLine(in, "the surface diameter"));
        a.curvature = static_cast<float>(readAnalysisLine(in, "the curvature radius"));
        a.targetConic = static_cast<float>(readAnalysisLine(in, "the target conic constant"));
        data.analysis = a;
    }
    return data;
}

namespace {

void applyAllButPoints(core::Workspace& ws, const FringeFileData& data) {
    ws.ApertureCircle = data.aperture;
    ws.ObstructionCircle = data.obstruction;
    ws.activeFringe = data.lastFringe;
    ws.inputWavelengthText = BoxText(data.inputWavelength, ws.locale);
    ws.outputWavelengthText = BoxText(data.outputWavelength, ws.locale);
    ws.WavesPerFringe = data.wavesPerFringe;
    ws.wavesPerFringeText = BoxText(data.wavesPerFringe, ws.locale);
    if (data.analysis) {
        const AnalysisLines& a = *data.analysis;
        // A diameter of 0 selects Standard analysis; any other value selects Aspheric.
        ws.analysisMode =
            a.diameter == 0 ? core::AnalysisMode::Standard : core::AnalysisMode::Aspheric;
        ws.surfaceDiameterText = BoxText(static_cast<float>(a.diameter), ws.locale);
        ws.curvatureRadiusText = BoxText(static_cast<float>(a.curvature), ws.locale);
        ws.targetConicText = BoxText(static_cast<float>(a.targetConic), ws.locale);
    } else {
        ws.analysisMode = core::AnalysisMode::Standard;
    }
    ws.fringeTracingFrameEnabled = true;
    ws.obstructionFrameEnabled = true;
    ws.apertureFrameEnabled = false;
}

}  // namespace

void ApplyFringeFile(core::Workspace& ws, const FringeFileData& data) {
    ws.fringes = data.fringes;
    applyAllButPoints(ws, data);
}

void ApplyFringeFile(core::Workspace& ws, FringeFileData&& data) {
    // applyAllButPoints never reads data.fringes, so the moved-from tables are not used.
    ws.fringes = std::move(data.fringes);
    applyAllButPoints(ws, data);
}

void CheckImageLoaded(const core::Workspace& ws) {
    if (!ws.ImageLoaded) throw InputError("You must first load an Interferogram image !");
}

void LoadFringeData(core::Workspace& ws, const std::string& path,
                    const std::optional<TwipsPerPixel>& twips) {
    CheckImageLoaded(ws);
    ApplyFringeFile(ws, ReadFringeFile(path, twips));
}

std::string FringeFileText(const core::Workspace& ws) {
    const long total = ws.fringes.totalPoints();
    if (total > core::kMaxFitPoints)
        throw FileError("Cannot save " + std::to_string(total) +
                        " fringe points: a fringe file holds at most 32767. Nothing was written.");
    // The file must read back: a wavelength the reader would refuse is refused here.
    core::ReadInputWavelength(ws);
    // Called only for their checks: a wavelength box the reader would refuse throws before any
    // text is built.
    core::ReadOutputWavelength(ws);
    using core::formatRoundTrip;
    std::string out;
    // About 24 bytes per point record plus the fixed lines, an estimate that only avoids
    // regrowing.
    out.reserve(static_cast<std::size_t>(total) * 24 + 256);
    auto circle = [&](const core::Circle& c) {
        out += formatRoundTrip(c.CenterX) + "," + formatRoundTrip(c.CenterY) + "," +
               formatRoundTrip(c.Radius) + kLineEnd;
    };
    circle(ws.ApertureCircle);
    circle(ws.ObstructionCircle);
    out += std::to_string(total) + kLineEnd;
    // Fringes in order 0..kMaxFringeIndex and points 1..count: the record count equals total, and
    // the reader rebuilds the same numbering.
    for (int f = 0; f <= core::kMaxFringeIndex; ++f)
        for (int p = 1; p <= ws.fringes.FringePointCount(f); ++p)
            out += std::to_string(f) + "," + formatRoundTrip(ws.fringes.FringePointX(f, p)) + "," +
                   formatRoundTrip(ws.fringes.FringePointY(f, p)) + kLineEnd;
    // Box texts are parsed in the workspace locale and written in round-trip form, so a localized
    // decimal separator never reaches the file.
    out += formatRoundTrip(core::parseLenient(ws.inputWavelengthText, ws.locale)) + "," +
           formatRoundTrip(core::parseLenient(ws.outputWavelengthText, ws.locale)) + "," +
           formatRoundTrip(ws.WavesPerFringe) + kLineEnd;
    if (ws.analysisMode == core::AnalysisMode::Aspheric) {
        for (const std::string* box :
             {&ws.surfaceDiameterText, &ws.curvatureRadiusText, &ws.targetConicText})
            out += formatRoundTrip(core::parseLenient(*box, ws.locale)) + kLineEnd;
    } else {
        // Standard mode writes a diameter of 0, which selects Standard again when the file is read
        // back.
        out += std::string("0") + kLineEnd + "0" + kLineEnd + "-1" + kLineEnd;
    }
    return out;
}

void SaveFringeData(const core::Workspace& ws, const std::string& path) {
    WriteFileAtomically(path, FringeFileText(ws));
}

}  // namespace dirov::files
