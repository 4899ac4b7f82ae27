// `dirovazider-cli report FILE.frg... [analysis options] [--notes USER.txt] --out OUT`: the
// text report (.txt) or the one-page graphical report (.pdf, .png) the window prints. With
// several files OUT holds "{}", replaced by each file's name without its folder and suffix.
#include <cmath>
#include <fstream>
#include <sstream>

#include "cli/batch.h"
#include "cli/cli.h"
#include "cli/plot_options.h"
#include "cli/subcommands.h"
#include "files/free_field_reader.h"
#include "report/text_report.h"

namespace dirov::cli {

namespace {

// The file name without its folder and its last suffix: "scans/m1.frg" gives "m1" and "a.b.frg"
// gives "a.b"; a name without a dot is kept whole.
std::string stemOf(const std::string& path) {
    std::string name = files::FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// Plot options come out first; the rest is then split into --jobs, analysis options and fringe
// files. Every file is analysed with the same options and written to its own OUT.
int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PlotRequest request;
    request.kind = PlotKind::Report;
    core::PlotControls controls;
    std::vector<std::string> rest =
        TakePlotOptions(std::vector<std::string>(args.begin() + 1, args.end()), request, controls);
    if (request.out.empty()) throw UsageError("report needs --out OUT.pdf, OUT.png or OUT.txt");
    std::vector<std::string> files, options;
    unsigned jobs = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        if (a == "--jobs") {
            if (i + 1 >= rest.size()) throw UsageError("--jobs needs a value");
            double v = 0;
            if (!core::parseStrict(rest[++i], v) || v < 1 || v > 1024 || v != std::floor(v))
                throw UsageError("--jobs needs a whole number from 1 to 1024");
            jobs = static_cast<unsigned>(v);
        } else if (a.rfind("--", 0) == 0) {
            options.push_back(a);
            if (a.find('=') == std::string::npos && a != "--standard" && i + 1 < rest.size())
                options.push_back(rest[++i]);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) throw UsageError("report needs a fringe file");
    // Only the first "{}" is replaced: with --out "r/{}.pdf", the file "x/m1.frg" is written to
    // "r/m1.pdf". A single file may leave the mark out, and its report is written to OUT as given.
    const std::size_t mark = request.out.find("{}");
    if (files.size() > 1 && mark == std::string::npos)
        throw UsageError("with several files --out needs \"{}\" where each file's name goes");
    // The suffix is the last four characters, compared exactly as written.
    const std::string ext =
        request.out.size() > 4 ? request.out.substr(request.out.size() - 4) : std::string();
    if (ext != ".txt" && ext != ".pdf" && ext != ".png")
        throw UsageError("--out must end in .pdf, .png or .txt");

    const auto outFor = [&](const std::string& file) {
        std::string path = request.out;
        if (mark != std::string::npos) path.replace(mark, 2, stemOf(file));
        return path;
    };
    const auto prepare = [&](const std::string& file) {
        std::vector<std::string> a = {file};
        a.insert(a.end(), options.begin(), options.end());
        core::Workspace ws = AnalyzedWorkspace(a);
        ws.plots = controls;
        // The same notes text is split again for each file, so every report carries the same
        // notes.
        if (!request.notes.empty()) ws.userData = NotesFields(request.notes);
        return ws;
    };
    if (ext == ".txt") {
        // Plain work: the files run in parallel, each in its own workspace.
        return RunBatch(
            files, jobs,
            [&](const std::string& file) {
                const core::Workspace ws = prepare(file);
                const std::string path = outFor(file);
                std::ofstream f(path, std::ios::binary);
                f << report::RenderReport(report::TextReportLines(ws));
                if (!f.flush()) throw Error(path + ": cannot be written");
                return std::string();
            },
            "", out, err);
    }
    // Drawing runs on the main thread (the windows' code), so the pictures are made in turn.
    if (!GetPictureWriter()) throw Error(request.out + ": " + kNoDrawingMessage);
    return RunBatch(
        files, 1,
        [&](const std::string& file) {
            core::Workspace ws = prepare(file);
            PlotRequest one = request;
            one.out = outFor(file);
            GetPictureWriter()(one, ws);
            return std::string();
        },
        "", out, err);
}

}  // namespace dirov::cli
