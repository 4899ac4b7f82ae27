// `dirovazider-cli plot KIND FILE.frg [analysis options] [plot options] --out OUT`: the numbers
// of a plot as JSON or CSV from the engine, or its picture through the window's drawing code.
#include <cmath>
#include <fstream>
#include <sstream>

#include "cli/analysis_summary.h"
#include "cli/cli.h"
#include "cli/json_writer.h"
#include "cli/plot_options.h"
#include "cli/subcommands.h"
#include "core/progress.h"
#include "core/wavefront_grid.h"
#include "optics/interferogram.h"
#include "optics/mtf.h"
#include "optics/psf.h"

namespace dirov::cli {

namespace {

// Writes the text in binary mode so line ends stay as given; a file that cannot be opened, or
// whose write fails by the time of the flush, throws Error naming the path.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    if (!f) throw Error(path + ": cannot be written");
    f << text;
    if (!f.flush()) throw Error(path + ": cannot be written");
}

// Returns the lower-cased text after the last dot of the file name, or an empty string when there
// is no dot or the last dot lies in a folder name: "out/Map.JSON" gives "json", "a.b.csv" gives
// "csv", and "out.v2/map" gives "" because that dot comes before the last slash.
std::string extensionOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    // Lower-casing lets WritePlot treat ".PNG" and ".png" alike; the cast to unsigned char keeps
    // tolower defined for bytes above 127.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Each cell is the shortest text that reads back as the same double.
std::string csvNumber(double v) { return core::formatRoundTrip(v); }

// Rows of cells with empty cells where `has` is false.
template <typename Value, typename Has>
std::string csvRows(int rows, int cols, Value value, Has has) {
    // Builds the rows in order, with cells joined by commas and each row ended by a newline. has
    // is asked about every cell, and value only where has is true, so a three-cell row whose
    // middle cell alone is inside comes out as ",0.12," when 0.12 is that cell's value.
    std::string text;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            if (j) text += ',';
            if (has(i, j)) text += csvNumber(value(i, j));
        }
        text += '\n';
    }
    return text;
}

// The wavefront over an (N+1) by (N+1) grid, with indices 0 to N inclusive: for N = 64 that is 65
// rows of 65 cells. CSV leaves points outside the pupil empty. JSON writes them as null in
// values_waves and adds a matching in_pupil table of booleans, so a masked point cannot be
// mistaken for a value of zero.
std::string wavefrontMapNumbers(const core::Workspace& ws, int N, bool json) {
    core::NullProgress progress;
    const core::WavefrontGrid g = core::ComputeWavefrontGrid(ws, N, progress);
    const auto value = [&](int i, int j) { return g.W(i, j); };
    const auto has = [&](int i, int j) { return g.inPupil(i, j); };
    if (!json) return csvRows(N + 1, N + 1, value, has);
    std::ostringstream out;
    {
        // The braces end the writer's life before out.str() is read, so everything the writer
        // does, its destructor included, happens before the text is taken.
        JsonWriter w(out);
        w.beginObject();
        w.key("grid").integer(N);
        w.key("removed").beginArray(true);
        // Lists the removed groups in group order, not in the order the options gave them; the
        // same index k selects both the flag in removeGroups and its name in
        // RemoveGroupOptionNames.
        for (int k = 0; k < core::kRemoveGroupCount; ++k)
            if (ws.removeGroups[static_cast<std::size_t>(k)])
                w.string(RemoveGroupOptionNames()[static_cast<std::size_t>(k)]);
        w.endArray();
        w.key("values_waves").beginArray(false);
        for (int i = 0; i <= N; ++i) {
            w.beginArray(true);
            for (int j = 0; j <= N; ++j) g.inPupil(i, j) ? w.number(g.W(i, j)) : w.null();
            w.endArray();
        }
        w.endArray();
        w.key("in_pupil").beginArray(false);
        for (int i = 0; i <= N; ++i) {
            w.beginArray(true);
            for (int j = 0; j <= N; ++j) w.boolean(g.inPupil(i, j));
            w.endArray();
        }
        w.endArray();
        w.key("peak_waves");
        // Peak and valley are written as null when hasExtremes is false, rather than as whatever
        // GridPeak and GridValley hold.
        g.hasExtremes ? w.number(g.GridPeak) : w.null();
        w.key("valley_waves");
        g.hasExtremes ? w.number(g.GridValley) : w.null();
        w.endObject();
    }
    return out.str() + "\n";
}

// The PSF amplitude over the fixed NS by NS transform, whatever the pupil sample count N. CSV
// writes every cell because this grid has no mask. UpdatePsf takes the workspace by reference, and
// the Strehl ratio is read from the workspace only after UpdatePsf has run on it.
std::string psfNumbers(core::Workspace& ws, int N, bool json) {
    core::NullProgress progress;
    const optics::PsfResult psf = optics::UpdatePsf(ws, N, progress);
    constexpr int NS = optics::PsfResult::NS;
    const auto value = [&](int a, int b) { return psf.at(a, b); };
    if (!json) return csvRows(NS, NS, value, [](int, int) { return true; });
    std::ostringstream out;
    {
        JsonWriter w(out);
        w.beginObject();
        w.key("pupil_samples").integer(N);
        w.key("transform_size").integer(NS);
        w.key("amplitude").beginArray(false);
        for (int a = 0; a < NS; ++a) {
            w.beginArray(true);
            for (int b = 0; b < NS; ++b) w.number(psf.at(a, b));
            w.endArray();
        }
        w.endArray();
        w.key("peak").number(psf.PsfMax);
        w.key("minimum").number(psf.PsfMin);
        w.key("strehl").number(ws.StrehlRatio);
        w.endObject();
    }
    return out.str() + "\n";
}

// The MTF curves from zero frequency up to the cutoff, in NS/2 + 1 rows. Row k is at k / half of
// the cutoff, and its ideal value is IdealMtf of that fraction: with NS = 128, half is 64 and row
// 32 lies at half the cutoff.
std::string mtfNumbers(core::Workspace& ws, const PlotRequest& r, bool json) {
    core::NullProgress progress;
    // Without --f-number the ratio is passed as the text "0".
    const std::string ratio = r.fNumber ? core::formatRoundTrip(*r.fNumber) : "0";
    // WritePlot stores --grid in ws.GridSize before this call, and the JSON reports that field as
    // pupil_samples.
    const optics::MtfResult mtf = optics::UpdateMtf(ws, ratio, progress);
    const int half = mtf.NS / 2;
    std::vector<double> freq, ideal;
    for (int k = 0; k <= half; ++k) {
        const double v = static_cast<double>(k) / half;
        freq.push_back(v * mtf.CutoffFrequency);
        ideal.push_back(optics::IdealMtf(v));
    }
    const auto at = [](const std::vector<double>& v, int k) {
        return v[static_cast<std::size_t>(k)];
    };
    if (!json) {
        std::string text = "frequency,tangential,sagittal,ideal\n";
        for (int k = 0; k <= half; ++k)
            text += csvNumber(at(freq, k)) + "," + csvNumber(at(mtf.tangential, k)) + "," +
                    csvNumber(at(mtf.sagittal, k)) + "," + csvNumber(at(ideal, k)) + "\n";
        return text;
    }
    std::ostringstream out;
    {
        JsonWriter w(out);
        w.beginObject();
        w.key("pupil_samples").integer(ws.GridSize);
        w.key("transform_size").integer(mtf.NS);
        w.key("cutoff").number(mtf.CutoffFrequency);
        // The unit depends on whether the cutoff equals exactly 1: a cutoff of 1 is labelled
        // cycles/pupil, and any other value lp/mm.
        w.key("frequency_unit").string(mtf.CutoffFrequency == 1 ? "cycles/pupil" : "lp/mm");
        w.key("frequencies").numbers(freq);
        w.key("tangential").numbers(mtf.tangential);
        w.key("sagittal").numbers(mtf.sagittal);
        w.key("ideal").numbers(ideal);
        w.endObject();
    }
    return out.str() + "\n";
}

// The fringe brightness of every pixel, 0 (dark) to 1, from the engine's fringe bands.
std::string interferogramNumbers(const core::Workspace& ws, bool ideal, bool json) {
    // Ideal and synthetic interferograms read the same synthetic options from the workspace. The
    // grid is S by S with indices 0 to S-1, unlike the wavefront map's N+1. A point's shade is its
    // phase t within its fringe band, turned into 1 - t on descending bands: t = 0.3 gives 0.3 on
    // a rising band and 0.7 on a falling one.
    core::NullProgress progress;
    const core::SyntheticOptions& options = ws.plots.synthetic;
    const optics::InterferogramResult r =
        ideal ? optics::UpdateIdealInterferogram(ws, options, progress)
              : optics::UpdateSyntheticInterferogram(ws, options, progress);
    const optics::FringePattern pattern(r.FringeLevels, r.count, r.wavesPerFringe);
    const int S = r.wavefront.S;
    const auto shade = [&](int i, int j) {
        const optics::FringePhase f = pattern.phaseOf(r.wavefront.W(i, j));
        return f.descending ? 1 - f.t : f.t;
    };
    const auto has = [&](int i, int j) { return r.wavefront.inPupil(i, j); };
    if (!json) return csvRows(S, S, shade, has);
    std::ostringstream out;
    {
        JsonWriter w(out);
        w.beginObject();
        w.key("grid").integer(S);
        w.key("levels").numbers(r.FringeLevels);
        w.key("shade").beginArray(false);
        for (int i = 0; i < S; ++i) {
            w.beginArray(true);
            for (int j = 0; j < S; ++j) has(i, j) ? w.number(shade(i, j)) : w.null();
            w.endArray();
        }
        w.endArray();
        w.endObject();
    }
    return out.str() + "\n";
}

}  // namespace

// The extension, matched without regard to case, picks the path. .json and .csv are computed here
// from the engine, while .png, .svg and .pdf go to the registered picture writer. Wavefront map,
// surface and profiles share one grid of numbers, as do the two PSF kinds; without --grid these
// use 64. The report kind has no numbers and is refused.
void WritePlot(const PlotRequest& r, core::Workspace& ws) {
    const std::string ext = extensionOf(r.out);
    if (ext == "json" || ext == "csv") {
        const bool json = ext == "json";
        std::string text;
        switch (r.kind) {
            case PlotKind::WavefrontMap:
            case PlotKind::WavefrontSurface:
            case PlotKind::Profiles:
                text = wavefrontMapNumbers(ws, r.grid ? r.grid : 64, json);
                break;
            case PlotKind::PsfMap:
            case PlotKind::PsfSurface:
                text = psfNumbers(ws, r.grid ? r.grid : 64, json);
                break;
            case PlotKind::Mtf:
                // The MTF gets its grid through the workspace rather than as a parameter, so
                // --grid overwrites ws.GridSize; without --grid the analysed workspace keeps its
                // own value.
                if (r.grid) ws.GridSize = r.grid;
                text = mtfNumbers(ws, r, json);
                break;
            case PlotKind::Synthetic:
            case PlotKind::Ideal:
                text = interferogramNumbers(ws, r.kind == PlotKind::Ideal, json);
                break;
            case PlotKind::Report:
                throw UsageError("a report is written as .pdf, .png or .txt");
        }
        // The file is opened only once all the text is built, so an engine error thrown above
        // leaves no partly written file.
        writeFile(r.out, text);
        return;
    }
    if (ext != "png" && ext != "svg" && ext != "pdf")
        throw UsageError("--out must end in .png, .svg, .pdf, .json or .csv");
    // A build without the drawing code has no writer registered, and it says so instead of writing
    // nothing.
    const PictureWriter writer = GetPictureWriter();
    if (!writer) throw Error(r.out + ": " + kNoDrawingMessage);
    writer(r, ws);
}

// args[0] is the word plot and args[1] the kind. Plot options are taken out first, and what is
// left, the fringe file and the analysis options, goes to AnalyzedWorkspace. --out and --grid are
// checked before the analysis runs, so a wrong option fails without any analysis work.
int RunPlot(const std::vector<std::string>& args, std::ostream&) {
    if (args.size() < 2) throw UsageError("plot needs a KIND and a fringe file");
    PlotRequest request;
    request.kind = PlotKindNamed(args[1]);
    std::vector<std::string> rest(args.begin() + 2, args.end());
    core::PlotControls controls;
    std::vector<std::string> analysis = TakePlotOptions(rest, request, controls);
    if (request.out.empty()) throw UsageError("plot needs --out OUT");
    CheckGrid(request);
    core::Workspace ws = AnalyzedWorkspace(analysis);
    if (request.grid && request.kind == PlotKind::Synthetic)
        controls.synthetic.ArtGridSize = request.grid;
    // The controls are stored on the analysed workspace, where interferogramNumbers and the
    // picture writer read them as ws.plots.
    ws.plots = controls;
    WritePlot(request, ws);
    return kExitOk;
}

}  // namespace dirov::cli
