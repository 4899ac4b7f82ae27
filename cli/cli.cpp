#include "cli/cli.h"

#include <optional>
#include <sstream>

#include "cli/analysis_summary.h"
#include "core/error.h"
#include "core/number_checks.h"
#include "core/progress.h"
#include "core/reference.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"
#include "files/free_field_reader.h"
#include "files/fringe_file.h"
#include "files/zernike_average.h"
#include "files/zernike_file.h"
#include "report/text_report.h"

namespace dirov::cli {

namespace {

class UsageError : public Error {
  public:
    using Error::Error;
};

enum class Command { Analyze, Average };
enum class Format { Text, Json };

struct Options {
    Command command = Command::Analyze;
    std::string fringeFile;
    std::vector<std::string> zernikeFiles;
    std::optional<std::string> terms;  // "Auto" or a number
    std::vector<core::RemoveGroup> remove;
    std::optional<std::string> reference;
    std::optional<double> inputWavelength, outputWavelength, wavesPerFringe;
    std::optional<std::array<double, 3>> aspheric;
    bool standard = false;
    std::optional<double> twipsPerPixel;
    std::optional<std::string> saveZrk;
    Format format = Format::Text;
};

double numberOption(const std::string& name, const std::string& value) {
    double v = 0;
    if (!core::parseStrict(value, v))
        throw UsageError(name + " needs a number, not \"" + core::EscapedForMessage(value) + "\"");
    return v;
}

// An option's number passes the same rule as the file's and the box's.
double numberOption(const std::string& name, const std::string& value,
                    std::string (*rule)(double)) {
    const double v = numberOption(name, value);
    if (const std::string problem = rule(v); !problem.empty())
        throw UsageError(name + " " + core::EscapedForMessage(value) + " " + problem);
    return v;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ',')) parts.push_back(part);
    if (!text.empty() && text.back() == ',') parts.emplace_back();
    return parts;
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    if (args.empty()) throw UsageError("no command given");
    if (args[0] == "analyze")
        o.command = Command::Analyze;
    else if (args[0] == "average")
        o.command = Command::Average;
    else
        throw UsageError("unknown command \"" + args[0] + "\"");

    std::vector<std::string> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        } else {
            positional.push_back(arg);
            continue;
        }
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--terms") {
            const std::string v = value();
            if (v == "auto" || v == "Auto")
                o.terms = "Auto";
            else if (v == "9" || v == "16" || v == "25" || v == "37")
                o.terms = v;
            else
                throw UsageError("--terms must be auto, 9, 16, 25 or 37, not \"" + v + "\"");
        } else if (arg == "--remove") {
            for (const std::string& g : splitCommas(value())) {
                const auto& names = RemoveGroupOptionNames();
                std::size_t k = 0;
                while (k < names.size() && names[k] != g) ++k;
                if (k == names.size()) throw UsageError("--remove: unknown group \"" + g + "\"");
                o.remove.push_back(static_cast<core::RemoveGroup>(k));
            }
        } else if (arg == "--reference") {
            o.reference = value();
        } else if (arg == "--input-wavelength") {
            o.inputWavelength = numberOption(arg, value(), core::WavelengthProblem);
        } else if (arg == "--output-wavelength") {
            o.outputWavelength = numberOption(arg, value(), core::WavelengthProblem);
        } else if (arg == "--waves-per-fringe") {
            o.wavesPerFringe = numberOption(arg, value(), core::WavesPerFringeProblem);
        } else if (arg == "--aspheric") {
            const std::vector<std::string> parts = splitCommas(value());
            if (parts.size() != 3) throw UsageError("--aspheric needs DIAMETER,RADIUS,CONIC");
            o.aspheric = std::array<double, 3>{
                numberOption("--aspheric diameter", parts[0], core::FloatProblem),
                numberOption("--aspheric radius", parts[1], core::FloatProblem),
                numberOption("--aspheric conic", parts[2], core::FloatProblem)};
        } else if (arg == "--standard") {
            if (inlineValue) throw UsageError("--standard takes no value");
            o.standard = true;
        } else if (arg == "--twips-per-pixel") {
            o.twipsPerPixel = numberOption(arg, value());
            if (!(*o.twipsPerPixel > 0))
                throw UsageError("--twips-per-pixel must be greater than 0");
        } else if (arg == "--save-zrk") {
            o.saveZrk = value();
        } else if (arg == "--format") {
            const std::string v = value();
            if (v == "text")
                o.format = Format::Text;
            else if (v == "json")
                o.format = Format::Json;
            else
                throw UsageError("--format must be text or json, not \"" + v + "\"");
        } else if (arg == "--frg" && o.command == Command::Average) {
            o.fringeFile = value();
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    if (o.aspheric && o.standard) throw UsageError("--aspheric and --standard exclude each other");
    if (o.command == Command::Analyze) {
        if (positional.size() != 1) throw UsageError("analyze needs exactly one fringe file");
        o.fringeFile = positional[0];
    } else {
        if (o.fringeFile.empty()) throw UsageError("average needs --frg FILE.frg");
        if (positional.empty()) throw UsageError("average needs at least one .zrk file");
        o.zernikeFiles = positional;
    }
    return o;
}

// The workspace as the program has it after loading the fringe file and setting the boxes.
core::Workspace PrepareWorkspace(const Options& o) {
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    ws.ImageTitle = files::FileNameOf(o.fringeFile);
    std::optional<files::TwipsPerPixel> twips;
    if (o.twipsPerPixel) twips = files::TwipsPerPixel{*o.twipsPerPixel, *o.twipsPerPixel};
    files::LoadFringeData(ws, o.fringeFile, twips);
    if (o.terms) ws.zernikeNumberChoice = *o.terms;
    for (core::RemoveGroup g : o.remove) ws.removeGroups[static_cast<std::size_t>(g)] = true;
    if (o.inputWavelength) ws.inputWavelengthText = core::formatRoundTrip(*o.inputWavelength);
    if (o.outputWavelength) ws.outputWavelengthText = core::formatRoundTrip(*o.outputWavelength);
    if (o.wavesPerFringe) ws.wavesPerFringeText = core::formatRoundTrip(*o.wavesPerFringe);
    if (o.aspheric) {
        ws.analysisMode = core::AnalysisMode::Aspheric;
        ws.surfaceDiameterText = core::formatRoundTrip((*o.aspheric)[0]);
        ws.curvatureRadiusText = core::formatRoundTrip((*o.aspheric)[1]);
        ws.targetConicText = core::formatRoundTrip((*o.aspheric)[2]);
    }
    if (o.standard) ws.analysisMode = core::AnalysisMode::Standard;
    if (o.reference) files::LoadReferenceZernike(ws, *o.reference);
    return ws;
}

// Runs an analysis step; an error that does not name its own file is about the fringe file's
// test, so it is named in the message.
template <typename Step>
void AnalysisStep(const Options& o, Step step) {
    try {
        step();
    } catch (const FileError&) {
        throw;
    } catch (const files::TermCountMismatchError& e) {
        throw Error(std::string(e.what()) + " (" + e.files() + ")");
    } catch (const Error& e) {
        throw Error(files::FileNameOf(o.fringeFile) + ": " + e.what());
    }
}

int Run(const Options& o, std::ostream& out) {
    core::Workspace ws = PrepareWorkspace(o);
    core::NullProgress progress;
    AnalysisStep(o, [&] {
        if (o.command == Command::Analyze) {
            core::ApplyFit(ws, progress);
        } else {
            // The averaging keeps the stored ratio; a batch run takes it from its boxes.
            ws.WavelengthRatio = core::ReadWavelengthRatio(ws);
            files::AverageZernikes(ws, o.zernikeFiles, progress);
        }
    });
    if (o.saveZrk) {
        if (o.command == Command::Analyze)
            files::SaveZernikeData(ws, *o.saveZrk);
        else
            files::WriteZernikeFile(*o.saveZrk, ws.ZernikeCoef, ws.WavesPerFringe);
    }
    const AnalysisSummary summary = SummarizeAnalysis(ws, o.command == Command::Analyze);
    if (o.format == Format::Json) {
        out << ToJson(summary).dump() << "\n";
    } else {
        out << report::RenderReport(report::TextReportLines(ws));
        if (summary.confidence) out << ConfidenceText(*summary.confidence, ws.locale);
    }
    // A report lost on a full disk or a closed pipe must not look like a success.
    out.flush();
    if (!out) throw Error("the report could not be written: the output is full or closed");
    return kExitOk;
}

}  // namespace

std::string ConfidenceText(const core::FitConfidence& confidence,
                           const core::NumberLocale& locale) {
    std::string text = "\n";
    for (const std::string& line : core::ConfidenceSectionLines(confidence, locale))
        text += line + "\n";
    return text;
}

std::string HelpText() {
    return R"(usage: dirovazider-cli analyze FILE.frg [options]
       dirovazider-cli average --frg FILE.frg A.zrk B.zrk ... [options]
       dirovazider-cli --help

Commands:
  analyze            Fits Zernike terms to the fringe points of FILE.frg ("APPLY") and
                     reports the wavefront.
  average            Averages the coefficient files A.zrk B.zrk ... term by term and reports
                     the averaged wavefront; the aperture, waves per fringe and analysis type
                     come from the fringe file given with --frg.

Options (defaults come from the fringe file, as loading it in the program does):
  --frg FILE.frg               (average) the fringe file of the test.
  --terms auto|9|16|25|37      Number of Zernike terms; auto fits 25. Default: auto.
  --remove GROUP[,GROUP...]    Leaves groups out of the wavefront figures; may be repeated.
                               GROUP: tilt, power, astigmatism, coma, spherical,
                               high-astigmatism, high-coma, high-spherical.
  --reference REF.zrk          Reference coefficients (fringes) subtracted from the result.
  --input-wavelength NM        Wavelength of the test, in nanometres.
  --output-wavelength NM       Wavelength at which the figures are given, in nanometres.
  --waves-per-fringe W         Waves of wavefront per fringe (0.5 for a mirror at its centre
                               of curvature).
  --aspheric DIAMETER,RADIUS,CONIC
                               Aspheric surface analysis against a perfect conic mirror:
                               surface diameter and curvature radius (same unit, millimetres
                               for the wavelength to apply) and the target conic constant.
  --standard                   Standard analysis, whatever the fringe file says.
  --twips-per-pixel F          Reads FILE.frg in the older layout (before 2_5), dividing its
                               coordinates by F (15 at 96 dots per inch).
  --save-zrk OUT.zrk           Writes the working coefficients (fringes) to OUT.zrk.
  --format text|json           text: the numerical report, then (analyze) a short
                               Confidence section; json: one object with the
                               coefficients and figures and (analyze) residuals,
                               suspects, coefficient_sigma_waves, sigma and warnings.
                               Default: text.
  --help, -h                   Shows this text.

Exit status: 0 on success, 1 when a file or the analysis fails, 2 on a usage error.
)";
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            out << HelpText();
            return kExitOk;
        }
    Options options;
    try {
        options = parseOptions(args);
    } catch (const UsageError& e) {
        err << "dirovazider-cli: " << e.what() << "\nTry 'dirovazider-cli --help'.\n";
        return kExitUsage;
    }
    try {
        return Run(options, out);
    } catch (const std::exception& e) {
        err << "dirovazider-cli: " << e.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace dirov::cli
