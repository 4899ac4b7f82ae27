/*
 * Parses the arguments of the analyze and average commands and builds a workspace the way loading
 * a fringe file and filling the boxes would. It then runs the fit or the averaging and writes the
 * result as text, JSON, CSV or JSON lines. RunCli goes through Dispatch, which answers help, hands
 * other subcommands and trace on, and otherwise calls parseOptions and then Run. Run sends several
 * files, or the csv and jsonl formats, through RunBatch; otherwise it analyses a single workspace.
 * Usage errors map to kExitUsage, other exceptions map to kExitFailure, and output that could not
 * be written turns a success into a failure.
 */
#include "cli/cli.h"

#include <optional>
#include <sstream>

#include "cli/analysis_summary.h"
#include "cli/batch.h"
#include "cli/plot_options.h"
#include "cli/subcommands.h"
#include "cli/trace_command.h"
#include "core/error.h"
#include "core/number_checks.h"
#include "core/progress.h"
#include "core/reference.h"
#include "core/suspect_fixes.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"
#include "files/free_field_reader.h"
#include "files/fringe_file.h"
#include "files/zernike_average.h"
#include "files/zernike_file.h"
#include "report/text_report.h"

namespace dirov::cli {

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ',')) parts.push_back(part);
    // std::getline drops a trailing empty field, so one is added back. For example, "tilt," gives
    // {"tilt", ""}, ",a" gives {"", "a"}, and empty text gives no parts at all.
    if (!text.empty() && text.back() == ',') parts.emplace_back();
    return parts;
}

namespace {

enum class Command { Analyze, Average };
enum class Format { Text, Json, Csv, Jsonl };

// Filled by parseOptions. An unset optional leaves the value from the fringe file, or the
// workspace's own, in place when PrepareWorkspace runs.
struct Options {
    Command command = Command::Analyze;
    std::string fringeFile;
    std::vector<std::string> fringeFiles;  // analyze: one or several
    unsigned jobs = 0;                     // 0: one per core
    std::vector<std::string> zernikeFiles;
    std::optional<std::string> terms;  // "Auto" or a number
    std::vector<core::RemoveGroup> remove;
    std::optional<std::string> reference;
    std::optional<double> inputWavelength, outputWavelength, wavesPerFringe;
    std::optional<std::array<double, 3>> aspheric;
    bool standard = false;
    std::optional<double> twipsPerPixel;
    std::optional<std::string> saveZrk;
    bool fixNumbering = false;
    std::optional<std::string> saveFrg;
    Format format = Format::Text;
    bool residuals = false;
    std::optional<std::string> notesFile;
};

double numberOption(const std::string& name, const std::string& value) {
    double v = 0;
    // parseStrict decides what counts as a number, and the rejected text is escaped before it goes
    // into the message.
    if (!core::parseStrict(value, v))
        throw UsageError(name + " needs a number, not \"" + core::EscapedForMessage(value) + "\"");
    return v;
}

// An option's number passes the same rule as the file's and the box's.
double numberOption(const std::string& name, const std::string& value,
                    std::string (*rule)(double)) {
    const double v = numberOption(name, value);
    // A rule returns an empty string for an accepted value; otherwise it returns the words
    // appended to the message after the option name and its text.
    if (const std::string problem = rule(v); !problem.empty())
        throw UsageError(name + " " + core::EscapedForMessage(value) + " " + problem);
    return v;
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
        // Only arguments starting with -- are options. An '=' splits an option into name and
        // inline value, so --terms=16 and --terms 16 mean the same. Every other argument is
        // positional.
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
        // Returns the inline value if there was one; otherwise it consumes the next argument by
        // advancing i. A missing value is a usage error.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--terms") {
            const std::string v = value();
            // Both spellings of auto are stored as "Auto", and the accepted numbers are kept as
            // their text.
            if (v == "auto" || v == "Auto")
                o.terms = "Auto";
            else if (v == "9" || v == "16" || v == "25" || v == "37")
                o.terms = v;
            else
                throw UsageError("--terms must be auto, 9, 16, 25 or 37, not \"" + v + "\"");
        } else if (arg == "--remove") {
            for (const std::string& g : SplitCommas(value())) {
                const auto& names = RemoveGroupOptionNames();
                // The position in RemoveGroupOptionNames is the RemoveGroup value. Repeated
                // --remove options append to the list, and a group named twice only sets the same
                // flag twice in PrepareWorkspace.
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
            const std::vector<std::string> parts = SplitCommas(value());
            if (parts.size() != 3) throw UsageError("--aspheric needs DIAMETER,RADIUS,CONIC");
            // Each of the three parts must pass FloatProblem. For example, --aspheric 200,1600,-1
            // gives diameter 200, radius 1600 and conic -1.
            o.aspheric = std::array<double, 3>{
                numberOption("--aspheric diameter", parts[0], core::FloatProblem),
                numberOption("--aspheric radius", parts[1], core::FloatProblem),
                numberOption("--aspheric conic", parts[2], core::FloatProblem)};
        } else if (arg == "--standard") {
            if (inlineValue) throw UsageError("--standard takes no value");
            o.standard = true;
        } else if (arg == "--twips-per-pixel") {
            o.twipsPerPixel = numberOption(arg, value());
            // The negated test also refuses any value for which the comparison is false, such as a
            // NaN.
            if (!(*o.twipsPerPixel > 0))
                throw UsageError("--twips-per-pixel must be greater than 0");
        } else if (arg == "--save-zrk") {
            o.saveZrk = value();
        } else if (arg == "--fix-numbering" && o.command == Command::Analyze) {
            if (inlineValue) throw UsageError("--fix-numbering takes no value");
            o.fixNumbering = true;
        } else if (arg == "--save-frg" && o.command == Command::Analyze) {
            o.saveFrg = value();
        } else if (arg == "--format") {
            const std::string v = value();
            if (v == "text")
                o.format = Format::Text;
            else if (v == "json")
                o.format = Format::Json;
            else if (v == "csv")
                o.format = Format::Csv;
            else if (v == "jsonl")
                o.format = Format::Jsonl;
            else
                throw UsageError("--format must be text, json, csv or jsonl, not \"" + v + "\"");
        } else if (arg == "--jobs" && o.command == Command::Analyze) {
            const double v = numberOption(arg, value());
            // Only whole numbers from 1 to 1024 pass: 2.5 fails the comparison with its cast, and
            // 0 fails the range.
            if (!(v >= 1 && v <= 1024) || v != static_cast<unsigned>(v))
                throw UsageError("--jobs needs a whole number from 1 to 1024");
            o.jobs = static_cast<unsigned>(v);
        } else if (arg == "--notes" && o.command == Command::Analyze) {
            o.notesFile = value();
        } else if (arg == "--residuals") {
            if (inlineValue) throw UsageError("--residuals takes no value");
            o.residuals = true;
        } else if (arg == "--frg" && o.command == Command::Average) {
            o.fringeFile = value();
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    // This is checked after the loop, so the order of the two options on the command line does not
    // matter.
    if (o.aspheric && o.standard) throw UsageError("--aspheric and --standard exclude each other");
    if (o.command == Command::Analyze) {
        // Every positional argument is a fringe file. fringeFile keeps the first one for the
        // single-file path.
        if (positional.empty()) throw UsageError("analyze needs a fringe file");
        o.fringeFiles = positional;
        o.fringeFile = positional[0];
    } else {
        if (o.fringeFile.empty()) throw UsageError("average needs --frg FILE.frg");
        if (positional.empty()) throw UsageError("average needs at least one .zrk file");
        if (o.format == Format::Csv || o.format == Format::Jsonl)
            throw UsageError("average writes text or json");
        o.zernikeFiles = positional;
    }
    return o;
}

// The workspace as the program has it after loading the fringe file and setting the boxes.
core::Workspace PrepareWorkspace(const Options& o) {
    core::Workspace ws;
    // Option values are stored below as box texts through formatRoundTrip, and later code reads
    // them back with this locale.
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    ws.ImageTitle = files::FileNameOf(o.fringeFile);
    std::optional<files::TwipsPerPixel> twips;
    // Both axes get the same divisor. Without --twips-per-pixel, twips stays empty.
    if (o.twipsPerPixel) twips = files::TwipsPerPixel{*o.twipsPerPixel, *o.twipsPerPixel};
    // The file's values are loaded first and every option below overrides them, which is how the
    // defaults come from the fringe file.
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
    // parseOptions forbids --aspheric and --standard together, so at most one of these mode
    // settings applies.
    if (o.standard) ws.analysisMode = core::AnalysisMode::Standard;
    // The reference is loaded last, after the file and the boxes are set.
    if (o.reference) files::LoadReferenceZernike(ws, *o.reference);
    return ws;
}

// Applies the fixes of the numbering mistakes and of points on a wrong fringe, then fits again;
// misplaced points with no fringe to go to are left for the user. Returns what was changed.
std::vector<std::string> FixNumbering(core::Workspace& ws, core::Progress& progress) {
    core::ConfidenceOptions options;
    options.draws = 0;
    std::vector<core::Suspect> fixes;
    for (const core::Suspect& s : core::ComputeFitConfidence(ws, progress, options).suspects)
        if (s.kind != core::SuspectKind::Point || s.likelyFringe) fixes.push_back(s);
    fixes = core::CompatibleFixes(fixes);
    if (fixes.empty()) return {};
    // The fixes and the refit happen on a copy, and ws is replaced only after ApplyFit returns. If
    // ApplyFit throws, the first fit stays in place.
    core::Workspace next = ws;
    next.fringes = core::FixedFringes(ws.fringes, fixes);
    core::ApplyFit(next, progress);
    ws = std::move(next);
    return core::FixSummary(fixes);
}

std::string NumberingFixesText(const std::vector<std::string>& fixed) {
    std::string text = "Numbering fixes\n";
    // An empty list still prints the heading, followed by " None needed.". The final blank line
    // separates this section from the report that follows.
    if (fixed.empty()) text += " None needed.\n";
    for (const std::string& line : fixed) text += " Fixed: " + line + "\n";
    return text + "\n";
}

// Runs an analysis step; an error that does not name its own file is about the fringe file's
// test, so it is named in the message.
template <typename Step>
void AnalysisStep(const Options& o, Step step) {
    // Catch clauses are tried in order, so an exception caught by an earlier clause never reaches
    // the Error clause that prefixes the fringe file's name.
    try {
        step();
    } catch (const FileError&) {
        throw;
    } catch (const files::TermCountMismatchError& e) {
        // The mismatch message gets the files involved appended in parentheses.
        throw Error(std::string(e.what()) + " (" + e.files() + ")");
    } catch (const Error& e) {
        throw Error(files::FileNameOf(o.fringeFile) + ": " + e.what());
    }
}

// One file's summary row or line, for the batch formats.
std::string BatchRecord(const Options& o, const std::string& file, const std::string& date) {
    // Each file gets its own Options copy and workspace, so parallel calls share only the const o
    // and date.
    Options one = o;
    one.fringeFile = file;
    core::Workspace ws = PrepareWorkspace(one);
    core::NullProgress progress;
    AnalysisStep(one, [&] { core::ApplyFit(ws, progress); });
    // Every record is summarized as a fit, so each one carries the confidence and the RMS of fit.
    const AnalysisSummary summary = SummarizeAnalysis(ws, true);
    if (o.format == Format::Csv) return SummaryCsvRow(file, summary, date) + "\n";
    return SummaryJsonLine(file, summary, o.residuals) + "\n";
}

int Run(const Options& o, std::ostream& out, std::ostream& err) {
    // Average never takes this branch. For analyze, several files or either per-file record format
    // means batch output.
    if (o.command == Command::Analyze &&
        (o.fringeFiles.size() > 1 || o.format == Format::Csv || o.format == Format::Jsonl)) {
        if (o.saveZrk && o.fringeFiles.size() > 1)
            throw UsageError("--save-zrk takes one fringe file");
        if (o.saveFrg && o.fringeFiles.size() > 1)
            throw UsageError("--save-frg takes one fringe file");
        if (o.format == Format::Text || o.format == Format::Json) {
            // Several reports one after the other, each under its file's name.
            return RunBatch(
                o.fringeFiles, o.jobs,
                [&](const std::string& file) {
                    // The nested Run sees one file and a text or json format, so it takes the
                    // single-file path below. Its err output is dropped, and any exception it
                    // throws reaches RunBatch, which reports it against this file.
                    Options one = o;
                    one.fringeFile = file;
                    one.fringeFiles = {file};
                    std::ostringstream text;
                    std::ostringstream ignored;
                    Run(one, text, ignored);
                    return "== " + file + "\n" + text.str();
                },
                "", out, err);
        }
        // Entry 1 of the notes fields is used as the date of every row; without --notes the date
        // column stays empty.
        const std::string date = o.notesFile ? NotesFields(ReadNotesFile(*o.notesFile))[1] : "";
        return RunBatch(
            o.fringeFiles, o.jobs,
            [&](const std::string& file) { return BatchRecord(o, file, date); },
            o.format == Format::Csv ? SummaryCsvHeader() + "\n" : "", out, err);
    }
    core::Workspace ws = PrepareWorkspace(o);
    core::NullProgress progress;
    std::vector<std::string> fixed;
    AnalysisStep(o, [&] {
        if (o.command == Command::Analyze) {
            core::ApplyFit(ws, progress);
            if (o.fixNumbering) fixed = FixNumbering(ws, progress);
        } else {
            // The averaging keeps the stored ratio; a batch run takes it from its boxes.
            ws.WavelengthRatio = core::ReadWavelengthRatio(ws);
            files::AverageZernikes(ws, o.zernikeFiles, progress);
        }
    });
    // The fringe file is saved after the fit and any numbering fixes, so OUT.frg holds the points
    // as fixed.
    if (o.saveFrg) files::SaveFringeData(ws, *o.saveFrg);
    if (o.saveZrk) {
        // analyze saves through SaveZernikeData, while average writes the averaged ZernikeCoef and
        // WavesPerFringe directly.
        if (o.command == Command::Analyze)
            files::SaveZernikeData(ws, *o.saveZrk);
        else
            files::WriteZernikeFile(*o.saveZrk, ws.ZernikeCoef, ws.WavesPerFringe);
    }
    // rmsFitWaves and confidence are filled only for analyze, since averaging fits nothing.
    AnalysisSummary summary = SummarizeAnalysis(ws, o.command == Command::Analyze);
    if (o.fixNumbering) summary.numberingFixes = fixed;
    if (o.format == Format::Json) {
        {
            // The writer is scoped so it is destroyed before the final newline is written.
            JsonWriter w(out);
            WriteJson(w, summary, o.residuals);
        }
        out << "\n";
    } else {
        if (o.fixNumbering) out << NumberingFixesText(fixed);
        out << report::RenderReport(report::TextReportLines(ws));
        if (summary.confidence) out << ConfidenceText(*summary.confidence, ws.locale);
    }
    // A report lost on a full disk or a closed pipe must not look like a success.
    out.flush();
    if (!out) throw Error("the report could not be written: the output is full or closed");
    return kExitOk;
}

}  // namespace

core::Workspace AnalyzedWorkspace(const std::vector<std::string>& analyzeArgs) {
    std::vector<std::string> args = {"analyze"};
    args.insert(args.end(), analyzeArgs.begin(), analyzeArgs.end());
    // "analyze" is prepended so these arguments go through exactly the parsing and workspace setup
    // of the analyze command. One fit is then run, with no numbering fixes, saving or output.
    const Options o = parseOptions(args);
    // A batch of files has no single workspace to return.
    if (o.fringeFiles.size() != 1) throw UsageError("give one fringe file");
    core::Workspace ws = PrepareWorkspace(o);
    core::NullProgress progress;
    core::ApplyFit(ws, progress);
    return ws;
}

std::string ConfidenceText(const core::FitConfidence& confidence,
                           const core::NumberLocale& locale) {
    // The leading empty line separates the section from the report printed above it.
    std::string text = "\n";
    for (const std::string& line : core::ConfidenceSectionLines(confidence, locale))
        text += line + "\n";
    return text;
}

std::string HelpText() {
    return R"(usage: dirovazider-cli analyze FILE.frg [MORE.frg ...] [options]
       dirovazider-cli average --frg FILE.frg A.zrk B.zrk ... [options]
       dirovazider-cli plot KIND FILE.frg [options] [plot options] --out OUT
       dirovazider-cli report FILE.frg [MORE.frg ...] [options] [--notes USER.txt] --out OUT
       dirovazider-cli compare A.frg B.frg [options] [--frg F.frg] [--out MAP]
       dirovazider-cli --help

Commands:
  analyze            Fits Zernike terms to the fringe points of FILE.frg ("APPLY") and
                     reports the wavefront.
  average            Averages the coefficient files A.zrk B.zrk ... term by term and reports
                     the averaged wavefront; the aperture, waves per fringe and analysis type
                     come from the fringe file given with --frg.
  plot               Draws a plot as its tab does (OUT.png; OUT.svg, OUT.pdf as vectors) or
                     writes its numbers (OUT.json, OUT.csv). KIND: wavefront-map,
                     wavefront-surface, profiles, psf-map, psf-surface, mtf, synthetic, ideal.
  report             The text report (OUT.txt) or the graphical report (OUT.pdf as vectors,
                     OUT.png) the window prints; with several files OUT holds {} for each file's name.
  compare            The wavefront of B less that of A (.frg, or .zrk on the aperture of the
                     other file or of --frg) as figures and, with --out, as a map.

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
  --fix-numbering              (analyze) Fixes the fringe numbering mistakes the fit reveals
                               (and points on a wrong fringe) before the final fit, and
                               lists what it changed.
  --save-frg OUT.frg           (analyze) Writes the fringe points, as fixed, to OUT.frg.
  --format text|json|csv|jsonl text: the numerical report, then (analyze) a short
                               Confidence section; json: one object with the
                               coefficients and figures and (analyze) suspects,
                               coefficient_sigma_waves, sigma and warnings.
                               Default: text.
  --residuals                  (json) Adds "residuals": every point's residual in waves.
  --format csv|jsonl           (analyze) One summary row or JSON line per fringe file.
  --notes USER.txt             (analyze, report) The notes: "DATE: ...", "OPERATOR: ...",
                               "INSTRUMENT: ..." lines, the rest as free notes; the csv
                               rows take their date from it.
  --jobs N                     (analyze, report) Files worked on at once; default one per
                               core. A file that fails is named and the others go on.

Plot options (as the tabs set them):
  --out OUT                    The file to write; its suffix chooses the output.
  --size WxH                   Picture size in pixels; default the tab's.
  --grid N                     Grid: 32, 64 or 128 (synthetic: 64, 128 or 256); for the PSF
                               the pupil samples (the tab's 64x64 is 32).
  --rotation X,Z,Y             The surface's rotations in degrees (-90 to 90).
  --relief R                   The surface's relief, 1 to 10 (larger is flatter).
  --back white|black           Back colour of the wavefront and PSF surfaces.
  --psf-style false-colour|grey
  --psf-surface unaberrated|unity
  --f-number F                 MTF: the aperture ratio; 0 gives a normalised axis.
  --null-test                  Synthetic: null test (aspheric analysis).
  --remove-synthetic GROUP[,GROUP...]
                               Synthetic: the groups left out (names as for --remove).
  --colour R,G,B               Synthetic: the drawing colour, 0 to 255 each.
Pictures need the build with the windows; drawing needs no display.
  --help, -h                   Shows this text.

Exit status: 0 on success, 1 when a file or the analysis fails, 2 on a usage error.
)";
}

namespace {

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help anywhere in the arguments takes precedence over every command, including the
    // subcommands and trace.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            out << HelpText() << TraceHelpText();
            return kExitOk;
        }
    // Subcommands and trace parse their own arguments and return their own exit codes.
    if (!args.empty() && IsSubcommand(args[0])) return RunSubcommand(args, out, err);
    if (!args.empty() && args[0] == "trace")
        return RunTrace({args.begin() + 1, args.end()}, out, err);
    Options options;
    try {
        // Only a UsageError from parsing becomes kExitUsage; errors raised while running become
        // kExitFailure below.
        options = parseOptions(args);
    } catch (const UsageError& e) {
        err << "dirovazider-cli: " << e.what() << "\nTry 'dirovazider-cli --help'.\n";
        return kExitUsage;
    }
    try {
        return Run(options, out, err);
    } catch (const std::exception& e) {
        err << "dirovazider-cli: " << e.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const int code = Dispatch(args, out, err);
    // Whatever the command, output lost on a full disk or a closed pipe is a failure.
    out.flush();
    // Only a success is downgraded here; a command that already failed keeps its own code.
    if (code == kExitOk && !out) {
        err << "dirovazider-cli: the output could not be written: the device is full or the "
               "pipe closed\n";
        return kExitFailure;
    }
    return code;
}

}  // namespace dirov::cli
