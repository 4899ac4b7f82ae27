// `dirovazider-cli compare A B [analysis options] [--frg F.frg] [--format text|json]
// [--out MAP]`: the wavefront of B less that of A (the same REMOVE options for both), as
// figures and, with --out, as a map.
#include <algorithm>
#include <sstream>

#include "cli/analysis_summary.h"
#include "cli/cli.h"
#include "cli/json_writer.h"
#include "cli/plot_options.h"
#include "cli/subcommands.h"
#include "core/aberrations.h"
#include "core/progress.h"
#include "core/zernike_fit.h"
#include "files/zernike_average.h"

namespace dirov::cli {

namespace {

// Only the exact suffixes ".zrk" and ".ZRK" count. A mixed-case ".Zrk" is treated as a fringe
// file. A path that is just ".zrk" (size 4) is not a coefficient file.
bool isCoefficientFile(const std::string& path) {
    return path.size() > 4 && (path.compare(path.size() - 4, 4, ".zrk") == 0 ||
                               path.compare(path.size() - 4, 4, ".ZRK") == 0);
}

// The workspace of one side: a fringe file analysed, or a coefficient file read onto the
// aperture and boxes of `base`.
core::Workspace sideOf(const std::string& path, const std::vector<std::string>& options,
                       const core::Workspace* base) {
    // A fringe file is analysed like `analyze FILE options`: the path comes first, then the shared
    // analysis options, so A and B get the same REMOVE settings.
    if (!isCoefficientFile(path)) {
        std::vector<std::string> args = {path};
        args.insert(args.end(), options.begin(), options.end());
        return AnalyzedWorkspace(args);
    }
    if (!base) throw UsageError("comparing two .zrk files needs --frg FILE.frg for the aperture");
    // The copy keeps base's aperture and boxes. The wavelength ratio is read into it before the
    // coefficients of the one .zrk file are averaged onto it.
    core::Workspace ws = *base;
    ws.WavelengthRatio = core::ReadWavelengthRatio(ws);
    core::NullProgress progress;
    files::AverageZernikes(ws, {path}, progress);
    return ws;
}

}  // namespace

int RunCompare(const std::vector<std::string>& args, std::ostream& out) {
    PlotRequest request;
    request.kind = PlotKind::WavefrontMap;
    core::PlotControls controls;
    std::vector<std::string> rest =
        TakePlotOptions(std::vector<std::string>(args.begin() + 1, args.end()), request, controls);
    std::vector<std::string> files, options;
    std::string frg;
    bool json = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        if (a == "--frg" || a == "--format") {
            if (i + 1 >= rest.size()) throw UsageError(a + " needs a value");
            const std::string v = rest[++i];
            if (a == "--frg") {
                frg = v;
            } else if (v == "json" || v == "text") {
                json = v == "json";
            } else {
                throw UsageError("--format must be text or json, not \"" + v + "\"");
            }
        } else if (a.rfind("--", 0) == 0) {
            // Any other option is passed on to the analysis. Its value follows it unless '=' is
            // used, and --standard takes no value. For example, "--x 3" pushes two entries and
            // "--x=3" pushes one.
            options.push_back(a);
            // an option's value follows it unless given with '='
            if (a.find('=') == std::string::npos && a != "--standard" && i + 1 < rest.size())
                options.push_back(rest[++i]);
        } else {
            files.push_back(a);
        }
    }
    // Any argument not starting with "--" counts as a file. A third word, such as a value given to
    // an option that takes none, trips this check.
    if (files.size() != 2) throw UsageError("compare needs two files, A and B");
    CheckGrid(request);

    // The aperture comes from --frg when it is given, or else from the first fringe file among A
    // and B. When both files are .zrk and there is no --frg, base stays empty and sideOf throws a
    // UsageError.
    std::optional<core::Workspace> base;
    if (!frg.empty())
        base = sideOf(frg, options, nullptr);
    else
        for (const std::string& f : files)
            if (!isCoefficientFile(f) && !base) base = sideOf(f, options, nullptr);
    // A fringe file that served as base is analysed again here with the same options.
    const core::Workspace a = sideOf(files[0], options, base ? &*base : nullptr);
    const core::Workspace b = sideOf(files[1], options, base ? &*base : nullptr);

    core::Workspace diff = base ? *base : a;
    // The larger top index of the two sides sets how many terms are differenced, and every slot
    // above it is set to 0. For example, with tops 8 and 15, terms 0 to 15 become B minus A.
    diff.ZernikeTopIndex = std::max(a.ZernikeTopIndex, b.ZernikeTopIndex);
    for (int t = 0; t < core::kZernikeSlots; ++t) {
        const auto k = static_cast<std::size_t>(t);
        diff.ZernikeCoef[k] = t <= diff.ZernikeTopIndex ? b.ZernikeCoef[k] - a.ZernikeCoef[k] : 0;
    }
    // The coefficients are marked valid so that CalcAberrations works from the difference just
    // computed.
    diff.CoefficientsValid = true;
    // Both sides carry the same ideal conic, so it cancels in the difference: the difference
    // is judged as it is, not against a conic again.
    diff.analysisMode = core::AnalysisMode::Standard;
    core::NullProgress progress;
    core::CalcAberrations(diff, progress);
    const AnalysisSummary s = SummarizeAnalysis(diff, false);

    if (json) {
        {
            JsonWriter w(out);
            WriteJson(w, s, false);
        }
        out << "\n";
    } else {
        out << "B minus A: " << files[1] << " less " << files[0] << "\n";
        // Each figure is printed with formatRoundTrip rather than stream defaults.
        const auto n = [](double v) { return core::formatRoundTrip(v); };
        out << "P-V " << n(s.peakToValleyWaves) << " waves\n"
            << "RMS " << n(s.rmsWaves) << " waves\n"
            << "Strehl " << n(s.strehl) << "\n"
            << "Tilt " << n(s.tilt.waves) << " waves at " << n(s.tilt.angleDeg) << " degree\n"
            << "Defocus " << n(s.defocusWaves) << " waves\n"
            << "Astigmatism " << n(s.astigmatism.waves) << " waves at " << n(s.astigmatism.angleDeg)
            << " degree\n"
            << "Coma " << n(s.coma.waves) << " waves at " << n(s.coma.angleDeg) << " degree\n"
            << "Spherical " << n(s.sphericalWaves) << " waves\n"
            << "Coefficients (waves):";
        for (double c : s.coefficientsWaves) out << " " << n(c);
        out << "\n";
    }
    // A map is written only with --out. The plot controls taken from the command line are put on
    // the difference workspace first.
    if (!request.out.empty()) {
        diff.plots = controls;
        WritePlot(request, diff);
    }
    return kExitOk;
}

}  // namespace dirov::cli
