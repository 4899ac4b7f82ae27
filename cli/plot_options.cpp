/*
 * Turns the plot options of a command line into a PlotRequest and the PlotControls that mirror the
 * plot tabs, leaving every other argument, in its order, for the analysis. TakePlotOptions checks
 * each value as it takes it and throws UsageError naming the option. CheckGrid then narrows --grid
 * to the sizes the chosen kind offers, so callers run it after TakePlotOptions and before any
 * work. Kind names map to PlotKind by position. A notes file is read whole and split into the
 * Notes tab's four fields plus free text.
 */
#include "cli/plot_options.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "cli/analysis_summary.h"
#include "cli/cli.h"

namespace dirov::cli {

namespace {

// Accepts only text that parseStrict reads as a whole number from lo to hi inclusive: with lo 32
// and hi 256, "64" gives 64, while "64.5" and "512" throw with the option's name and the text as
// it was given.
int wholeNumber(const std::string& option, const std::string& text, int lo, int hi) {
    double v = 0;
    if (!core::parseStrict(text, v) || v != std::floor(v) || v < lo || v > hi)
        throw UsageError(option + " needs a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", not \"" + text + "\"");
    return static_cast<int>(v);
}

}  // namespace

// Fields 0 to 3 follow the key order FILE NAME, DATE, OPERATOR, INSTRUMENT, and field 4 gathers
// every other line, joined by newlines. The key is everything before the first colon, upper-cased
// but not trimmed, so "Operator:  me" puts "me" in field 2, while "Operator :" and lines without a
// colon go to the free notes. Leading spaces of a value are dropped and trailing ones kept; when a
// key is repeated, its last value wins.
std::array<std::string, 5> NotesFields(const std::string& text) {
    static const char* keys[4] = {"FILE NAME", "DATE", "OPERATOR", "INSTRUMENT"};
    std::array<std::string, 5> fields;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of a CRLF line end, so it appears neither in a key nor in a
        // value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        bool taken = false;
        if (colon != std::string::npos) {
            std::string key = line.substr(0, colon);
            for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (int k = 0; k < 4; ++k)
                if (key == keys[k]) {
                    std::string v = line.substr(colon + 1);
                    while (!v.empty() && v.front() == ' ') v.erase(v.begin());
                    fields[static_cast<std::size_t>(k)] = v;
                    taken = true;
                }
        }
        // The separator goes only between lines, so the free notes never start with a newline.
        if (!taken) fields[4] += (fields[4].empty() ? "" : "\n") + line;
    }
    return fields;
}

// Reads the whole file as bytes; an empty file gives an empty string, which RunReport treats as no
// notes.
std::string ReadNotesFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw Error(path + ": cannot be opened");
    return std::string(std::istreambuf_iterator<char>(f), {});
}

const std::vector<std::string>& PlotKindNames() {
    static const std::vector<std::string> names = {
        "wavefront-map", "wavefront-surface", "profiles", "psf-map", "psf-surface",
        "mtf",           "synthetic",         "ideal"};
    return names;
}

// The position in PlotKindNames is cast to PlotKind, so the names must stay in the enum's order;
// Report has no name in that list, so PlotKindNamed never returns it.
PlotKind PlotKindNamed(const std::string& name) {
    const auto& names = PlotKindNames();
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) return static_cast<PlotKind>(k);
    throw UsageError("unknown plot \"" + name + "\"");
}

// Both "--grid 64" and "--grid=64" work: an argument that starts with -- and holds = is split at
// the first =, and value() then returns the part after it instead of taking the next argument. An
// argument not recognised here is kept exactly as written, = form included, so the analysis sees
// it unchanged. When an option is repeated, the later value replaces the earlier one, except
// --remove-synthetic, whose groups add up.
std::vector<std::string> TakePlotOptions(const std::vector<std::string>& args, PlotRequest& r,
                                         core::PlotControls& c) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            inlineValue = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
        }
        // Moves i past the value it takes, so a value such as "--out" is never read as an option;
        // an option that ends the line throws.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--out") {
            r.out = value();
        } else if (arg == "--size") {
            const std::string v = value();
            // Splits at the first x or X: "1200x800" gives width 1200 and height 800, each of
            // which must be 16 to 8000.
            const std::size_t x = v.find_first_of("xX");
            if (x == std::string::npos) throw UsageError("--size needs WIDTHxHEIGHT");
            r.width = wholeNumber("--size", v.substr(0, x), 16, 8000);
            r.height = wholeNumber("--size", v.substr(x + 1), 16, 8000);
        } else if (arg == "--grid") {
            r.grid = wholeNumber(arg, value(), 32, 256);
        } else if (arg == "--rotation") {
            const auto parts = SplitCommas(value());
            if (parts.size() != 3) throw UsageError("--rotation needs X,Z,Y in degrees");
            for (std::size_t k = 0; k < 3; ++k)
                r.rotation[k] = wholeNumber("--rotation", parts[k], -90, 90);
        } else if (arg == "--relief") {
            c.wavefrontRelief = wholeNumber(arg, value(), 1, 10);
        } else if (arg == "--back") {
            const std::string v = value();
            if (v != "white" && v != "black") throw UsageError("--back must be white or black");
            // --back sets the PSF background in the controls and the surface background in the
            // request.
            c.psfWhiteBack = v == "white";
            r.whiteBack = v == "white";
        } else if (arg == "--psf-style") {
            const std::string v = value();
            if (v == "false-colour")
                c.psfShading = core::PsfShading::FalseColor;
            else if (v == "grey")
                c.psfShading = core::PsfShading::GreyScale;
            else
                throw UsageError("--psf-style must be false-colour or grey");
        } else if (arg == "--psf-surface") {
            const std::string v = value();
            if (v == "unaberrated")
                c.psfNormalize = core::PsfNormalize::UnaberratedPsf;
            else if (v == "unity")
                c.psfNormalize = core::PsfNormalize::Unity;
            else
                throw UsageError("--psf-surface must be unaberrated or unity");
        } else if (arg == "--f-number") {
            double v = 0;
            const std::string text = value();
            // Zero is accepted; negative values and anything that is not a number are refused.
            if (!core::parseStrict(text, v) || v < 0)
                throw UsageError("--f-number needs a number of 0 or more");
            r.fNumber = v;
        } else if (arg == "--null-test") {
            // A flag: it never takes the next argument, and its =value form is refused.
            if (inlineValue) throw UsageError("--null-test takes no value");
            c.synthetic.nullTest = true;
        } else if (arg == "--remove-synthetic") {
            for (const std::string& g : SplitCommas(value())) {
                const auto& names = RemoveGroupOptionNames();
                std::size_t k = 0;
                while (k < names.size() && names[k] != g) ++k;
                if (k == names.size())
                    throw UsageError("--remove-synthetic: unknown group \"" + g + "\"");
                // The group's position in RemoveGroupOptionNames is its index into remove.
                c.synthetic.remove[k] = true;
            }
        } else if (arg == "--colour") {
            const auto parts = SplitCommas(value());
            if (parts.size() != 3) throw UsageError("--colour needs RED,GREEN,BLUE (0 to 255)");
            c.synthetic.drawingColor = {wholeNumber("--colour", parts[0], 0, 255),
                                        wholeNumber("--colour", parts[1], 0, 255),
                                        wholeNumber("--colour", parts[2], 0, 255)};
        } else if (arg == "--notes") {
            r.notes = ReadNotesFile(value());
        } else {
            rest.push_back(args[i]);
        }
    }
    return rest;
}

// 0 means no --grid was given and always passes. Synthetic and ideal interferograms allow 64, 128
// and 256, and every other kind 32, 64 and 128, which is narrower than the 32 to 256 that
// TakePlotOptions lets through.
void CheckGrid(const PlotRequest& r) {
    if (r.grid == 0) return;
    const bool synthetic = r.kind == PlotKind::Synthetic || r.kind == PlotKind::Ideal;
    const bool ok = synthetic ? (r.grid == 64 || r.grid == 128 || r.grid == 256)
                              : (r.grid == 32 || r.grid == 64 || r.grid == 128);
    if (!ok)
        throw UsageError(synthetic ? "--grid must be 64, 128 or 256 for this plot"
                                   : "--grid must be 32, 64 or 128 for this plot");
}

}  // namespace dirov::cli
