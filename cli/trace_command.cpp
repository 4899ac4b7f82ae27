/*
 * Implements the trace subcommand: it parses arguments into TraceOptions, reads a picture, takes
 * or finds the aperture and an optional obstruction, traces every fringe into a fresh workspace,
 * saves a fringe file and reports in text or JSON. RunTrace parses first, so any option error
 * becomes kExitUsage with a pointer to --help before the picture is touched. Only then does it
 * call Trace, where any std::exception becomes kExitFailure. The fringe file is saved after
 * reading, circle finding and tracing, so a throw in any of them leaves no file.
 */
#include "cli/trace_command.h"

#include <optional>
#include <sstream>

#include "capture/aperture_finder.h"
#include "capture/circle_marking.h"
#include "capture/trace_all.h"
#include "cli/cli.h"
#include "cli/json_writer.h"
#include "cli/picture_reader.h"
#include "core/error.h"
#include "core/number_format.h"
#include "core/progress.h"
#include "core/workspace.h"
#include "files/fringe_file.h"

namespace dirov::cli {

namespace {

struct TraceOptions {
    std::string image, out;
    // An empty aperture means it will be found in the picture; an empty obstruction means none,
    // unless findObstruction is set.
    std::optional<core::Circle> aperture, obstruction;
    bool findObstruction = false;
    // Starting points in picture pixels, one per dark fringe in order; empty means TraceAll finds
    // them.
    std::vector<core::ImagePoint> starts;
    std::optional<double> inputWavelength, wavesPerFringe;
    bool json = false;
};

// Splits text on sep with std::getline and parses each part strictly. Empty text gives an empty
// vector and a trailing separator adds no part, so "1,2," yields two numbers; callers check the
// count themselves.
std::vector<double> Numbers(const std::string& name, const std::string& text, char sep) {
    std::vector<double> v;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) {
        double x = 0;
        if (!core::parseStrict(part, x))
            throw UsageError(name + " needs numbers, not \"" + part + "\"");
        v.push_back(x);
    }
    return v;
}

core::Circle CircleOption(const std::string& name, const std::string& text) {
    const std::vector<double> v = Numbers(name, text, ',');
    // Written as !(v[2] > 0) so a NaN radius is refused as well as zero or negative ones.
    if (v.size() != 3 || !(v[2] > 0)) throw UsageError(name + " needs CX,CY,R with R above 0");
    return {v[0], v[1], v[2]};
}

TraceOptions Parse(const std::vector<std::string>& args) {
    TraceOptions o;
    bool findAperture = false;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Anything not starting with "--" counts as the picture, so several of them are caught
        // only after the loop.
        if (arg.rfind("--", 0) != 0) {
            positional.push_back(arg);
            continue;
        }
        // Supports --name=value: the name is cut at the first '=', so a value may itself contain
        // '='.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Returns the inline value if there is one, otherwise consumes the next argument by
        // advancing i, so that argument is not read again as an option or picture.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--aperture") {
            o.aperture = CircleOption(arg, value());
        } else if (arg == "--find-aperture") {
            findAperture = true;
        } else if (arg == "--obstruction") {
            o.obstruction = CircleOption(arg, value());
        } else if (arg == "--find-obstruction") {
            o.findObstruction = true;
        } else if (arg == "--start") {
            std::istringstream in(value());
            std::string pair;
            // Pairs are split on ';' and coordinates on ',': "250,212;290,228" gives starts
            // (250,212) then (290,228).
            while (std::getline(in, pair, ';')) {
                const std::vector<double> v = Numbers(arg, pair, ',');
                if (v.size() != 2) throw UsageError("--start needs X,Y;X,Y;...");
                o.starts.push_back({v[0], v[1]});
            }
        } else if (arg == "--input-wavelength" || arg == "--waves-per-fringe") {
            const std::vector<double> v = Numbers(arg, value(), ',');
            if (v.size() != 1 || !(v[0] > 0)) throw UsageError(arg + " needs a number above 0");
            (arg == "--input-wavelength" ? o.inputWavelength : o.wavesPerFringe) = v[0];
        } else if (arg == "--out") {
            o.out = value();
        } else if (arg == "--format") {
            const std::string v = value();
            if (v != "text" && v != "json")
                throw UsageError("--format must be text or json, not \"" + v + "\"");
            o.json = v == "json";
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    // Checked after the loop so options may come before or after the picture.
    if (positional.size() != 1) throw UsageError("trace needs exactly one picture");
    o.image = positional[0];
    if (o.out.empty()) throw UsageError("trace needs --out FRINGES.frg");
    // findAperture serves only this check: with no --aperture the aperture is found anyway.
    if (findAperture && o.aperture)
        throw UsageError("--aperture and --find-aperture exclude each other");
    if (o.findObstruction && o.obstruction)
        throw UsageError("--obstruction and --find-obstruction exclude each other");
    return o;
}

// Writes one circle object; found tells whether it came from the picture or from the options.
void CircleJson(JsonWriter& w, const core::Circle& c, bool found) {
    w.beginObject();
    w.key("cx").number(c.CenterX);
    w.key("cy").number(c.CenterY);
    w.key("r").number(c.Radius);
    w.key("found").boolean(found);
    w.endObject();
}

int Trace(const TraceOptions& o, std::ostream& out) {
    const RgbPicture rgb = ReadPicture(o.image);
    // The picture reads pixels through a lambda holding rgb by reference, which stays valid
    // because rgb lives until Trace returns.
    const capture::Picture picture{[&rgb](int x, int y) { return rgb.at(x, y); }, rgb.width,
                                   rgb.height};
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    // Cells and points are initialised before the image fields, wavelengths and circles are filled
    // in.
    core::InitializeCellsandPoints(ws);
    ws.ImageLoaded = true;
    ws.ImagePath = o.image;
    // Values are stored as round-trip text so the saved fringe file keeps the exact number given.
    if (o.inputWavelength) ws.inputWavelengthText = core::formatRoundTrip(*o.inputWavelength);
    if (o.wavesPerFringe) {
        ws.wavesPerFringeText = core::formatRoundTrip(*o.wavesPerFringe);
        ws.WavesPerFringe = static_cast<float>(*o.wavesPerFringe);
    }
    // True exactly when no --aperture was given, that is when FindAperture supplies the circle.
    bool apertureFound = !o.aperture;
    ws.ApertureCircle = o.aperture ? *o.aperture : capture::FindAperture(picture);
    capture::StoreFoundCircle(ws, capture::CircleKind::Aperture, ws.ApertureCircle);
    // The obstruction is stored only when given or asked for; otherwise the workspace keeps none.
    if (o.obstruction || o.findObstruction)
        capture::StoreFoundCircle(
            ws, capture::CircleKind::Obstruction,
            o.obstruction ? *o.obstruction : capture::FindObstruction(picture, ws.ApertureCircle));
    core::NullProgress progress;
    // The user's start points, possibly empty, are passed straight to the tracer along with both
    // circles stored above.
    const capture::TraceAllReport report = capture::TraceAll(ws, picture, progress, o.starts);
    // Saved before any report is written, so the report describes a file that exists.
    files::SaveFringeData(ws, o.out);

    if (o.json) {
        {
            JsonWriter w(out);
            w.beginObject();
            w.key("image").string(o.image);
            CircleJson(w.key("aperture"), ws.ApertureCircle, apertureFound);
            w.key("obstruction");
            // A radius above 0 marks an obstruction; found is true only when it was searched for
            // rather than given.
            if (ws.ObstructionCircle.Radius > 0)
                CircleJson(w, ws.ObstructionCircle, o.findObstruction);
            else
                w.null();
            w.key("rings").boolean(report.rings);
            w.key("fringes").integer(report.fringes);
            w.key("points_per_fringe").beginArray(true);
            // Counts run from fringe 0 through activeFringe inclusive, one number per traced
            // fringe.
            for (int f = 0; f <= ws.activeFringe; ++f) w.integer(ws.fringes.FringePointCount(f));
            w.endArray();
            w.key("total_points").integer(ws.fringes.totalPoints());
            w.key("warnings").beginArray(false);
            for (const std::string& warning : report.warnings) w.string(warning);
            w.endArray();
            w.key("out").string(o.out);
            w.endObject();
        }
        out << "\n";
    } else {
        const core::Circle& a = ws.ApertureCircle;
        out << "Aperture: " << core::formatShortest(a.CenterX, ws.locale) << ", "
            << core::formatShortest(a.CenterY, ws.locale) << ", radius "
            << core::formatShortest(a.Radius, ws.locale) << (apertureFound ? " (found)" : "")
            << "\n";
        if (ws.ObstructionCircle.Radius > 0)
            out << "Obstruction: " << core::formatShortest(ws.ObstructionCircle.CenterX, ws.locale)
                << ", " << core::formatShortest(ws.ObstructionCircle.CenterY, ws.locale)
                << ", radius " << core::formatShortest(ws.ObstructionCircle.Radius, ws.locale)
                << "\n";
        out << "Fringes: " << report.fringes << ", points: " << ws.fringes.totalPoints() << "\n";
        for (const std::string& w : report.warnings) out << "Warning: " << w << "\n";
        out << "Written: " << o.out << "\n";
    }
    return kExitOk;
}

}  // namespace

// Help for trace, listing each option that Parse accepts.
std::string TraceHelpText() {
    return R"(
  dirovazider-cli trace IMAGE --out FRINGES.frg [options]
                     Finds the aperture (unless given), the dark fringes and their order in
                     the photograph IMAGE, traces every fringe and writes a fringe file that
                     analyze reads. IMAGE: BMP, PPM or PGM (JPEG and PNG open in the window).
  --aperture CX,CY,R | --find-aperture       The aperture circle, pixels; found by default.
  --obstruction CX,CY,R | --find-obstruction The central obstruction; none by default.
  --start X,Y;X,Y;...          Starting points, one per dark fringe in order, instead of
                               finding them.
  --input-wavelength NM, --waves-per-fringe W  Written into the fringe file.
  --format text|json           json: circles, fringe count, points per fringe, warnings.
)";
}

// Parsing and running are split into two try blocks so option errors give kExitUsage and the hint
// to --help, while errors from reading, finding or tracing give kExitFailure without it.
int RunTrace(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TraceOptions o;
    try {
        o = Parse(args);
    } catch (const UsageError& e) {
        err << "dirovazider-cli: " << e.what() << "\nTry 'dirovazider-cli --help'.\n";
        return kExitUsage;
    }
    try {
        return Trace(o, out);
    } catch (const std::exception& e) {
        err << "dirovazider-cli: " << e.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace dirov::cli
