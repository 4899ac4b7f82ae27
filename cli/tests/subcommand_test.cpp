// plot numbers, compare, report text and several files at once, against the engine's own
// results; pictures are checked where the drawing part is built (cli/draw/tests).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/analysis_summary.h"
#include "cli/batch.h"
#include "cli/cli.h"
#include "core/aberrations.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/wavefront_grid.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"
#include "files/fringe_file.h"
#include "optics/interferogram.h"
#include "optics/mtf.h"
#include "optics/psf.h"
#include "report/text_report.h"

namespace dirov::cli {
namespace {

using core::formatRoundTrip;

// Fixture giving each test its own temporary folder with two saved fringe files, plus helpers that
// run the command line with captured output and that load a file through the engine directly, so
// every command's numbers can be compared with the engine's own.
class SubcommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so tests and concurrent runs
        // never share a folder; remove_all first clears anything left by an earlier aborted run.
        m_dir = std::filesystem::temp_directory_path() /
                ("dirov_sub_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // The two files differ only in astigmatism, 0.6 and 0.2 waves, so b minus a has about -0.4
        // waves of it.
        save("a.frg", 0.6);
        save("b.frg", 0.2);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A mirror with astigmatism `astig` waves and some coma and spherical.
    void save(const std::string& name, double astig) const {
        core::Workspace ws;
        std::array<double, 51> coef{};
        coef[0] = 25;
        coef[1] = 3;
        coef[3] = 2.5;
        coef[4] = astig;
        coef[7] = -0.3;
        coef[8] = -0.45;
        dirov::testing::PlaceFringePoints(ws, coef, 8, 0.5f, 20);
        // Wavelengths and waves per fringe are set after placing the points and before saving, so
        // they are written into the file.
        ws.inputWavelengthText = "632.8";
        ws.outputWavelengthText = "632.8";
        ws.WavesPerFringe = 0.5f;
        files::SaveFringeData(ws, path(name));
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::string read(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // Both streams are cleared first so each check sees only this command's output.
    int run(const std::vector<std::string>& args) {
        m_out.str("");
        m_err.str("");
        return RunCli(args, m_out, m_err);
    }
    // Reference path for the comparisons: plain number locale, fresh cells, load, then fit, with
    // the file name as the image title.
    core::Workspace engine(const std::string& name) const {
        core::Workspace ws;
        ws.locale = core::NumberLocale::plain();
        core::InitializeCellsandPoints(ws);
        ws.ImageTitle = name;
        files::LoadFringeData(ws, path(name));
        core::NullProgress progress;
        core::ApplyFit(ws, progress);
        return ws;
    }
    // Splits on '\n' with std::getline, so a final newline adds no empty last element.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::filesystem::path m_dir;
    std::ostringstream m_out, m_err;
    core::NullProgress m_progress;
};

TEST_F(SubcommandTest, PlotNumbersAreTheEngines) {
    core::Workspace ws = engine("a.frg");

    ASSERT_EQ(run({"plot", "wavefront-map", path("a.frg"), "--grid", "32", "--remove", "tilt",
                   "--out", path("map.csv")}),
              kExitOk)
        << m_err.str();
    // The copy with removeGroups[0] set stands for --remove tilt, leaving ws unchanged for the
    // PSF, MTF and synthetic checks below.
    core::Workspace removed = ws;
    removed.removeGroups[0] = true;
    const core::WavefrontGrid g = core::ComputeWavefrontGrid(removed, 32, m_progress);
    const auto rows = lines(read("map.csv"));
    // A grid of 32 gives 33 rows, indices 0 through 32, matching the inclusive loop below.
    ASSERT_EQ(rows.size(), 33u);
    std::string middle;  // row 16 as the engine has it, empty outside the pupil
    for (int j = 0; j <= 32; ++j)
        middle += (j ? "," : "") + (g.inPupil(16, j) ? formatRoundTrip(g.W(16, j)) : "");
    EXPECT_EQ(rows[16], middle);
    EXPECT_EQ(rows[0].substr(0, 3), ",,,");  // a corner lies outside the pupil

    // The same map through --name=value spellings, checking that both option forms give the same
    // grid.
    ASSERT_EQ(run({"plot", "wavefront-map", path("a.frg"), "--grid=32", "--remove=tilt", "--out",
                   path("map.json")}),
              kExitOk);
    const std::string map = read("map.json");
    EXPECT_NE(map.find("\"removed\": [\"tilt\"]"), std::string::npos);
    EXPECT_NE(map.find("\"peak_waves\": " + formatRoundTrip(g.GridPeak)), std::string::npos);
    EXPECT_NE(map.find("\"valley_waves\": " + formatRoundTrip(g.GridValley)), std::string::npos);
    // The centre value must appear between commas, that is inside an array rather than at its
    // ends.
    EXPECT_NE(map.find(", " + formatRoundTrip(g.W(16, 16)) + ", "), std::string::npos);

    ASSERT_EQ(run({"plot", "psf-map", path("a.frg"), "--grid", "32", "--out", path("psf.json")}),
              kExitOk);
    core::Workspace psfWs = ws;
    // PSF is computed on a copy because UpdatePsf takes the workspace by non-const reference.
    const optics::PsfResult psf = optics::UpdatePsf(psfWs, 32, m_progress);
    const std::string psfText = read("psf.json");
    EXPECT_NE(psfText.find("\"peak\": " + formatRoundTrip(psf.PsfMax)), std::string::npos);
    EXPECT_NE(psfText.find("\"minimum\": " + formatRoundTrip(psf.PsfMin)), std::string::npos);
    std::string row128;
    for (int b = 0; b < optics::PsfResult::NS; ++b)
        row128 += (b ? ", " : "[") + formatRoundTrip(psf.at(128, b));
    EXPECT_NE(psfText.find(row128 + "]"), std::string::npos);

    ASSERT_EQ(run({"plot", "mtf", path("a.frg"), "--f-number", "8", "--out", path("mtf.csv")}),
              kExitOk);
    core::Workspace mtfWs = ws;
    const optics::MtfResult mtf = optics::UpdateMtf(mtfWs, "8", m_progress);
    const auto mtfRows = lines(read("mtf.csv"));
    // One line precedes the samples, then NS/2+1 samples for k from 0 to NS/2; sample k sits on
    // line k+1.
    ASSERT_EQ(mtfRows.size(), static_cast<std::size_t>(mtf.NS / 2 + 2));
    const int k = 5;
    // Normalised frequency: k=5 gives v = 5/(NS/2), scaled by the cutoff for the first column.
    const double v = static_cast<double>(k) / (mtf.NS / 2);
    EXPECT_EQ(mtfRows[k + 1], formatRoundTrip(v * mtf.CutoffFrequency) + "," +
                                  formatRoundTrip(mtf.tangential[k]) + "," +
                                  formatRoundTrip(mtf.sagittal[k]) + "," +
                                  formatRoundTrip(optics::IdealMtf(v)));
    // Shows the first column is scaled by a cutoff worked out from --f-number 8 rather than left
    // normalised.
    EXPECT_NE(mtf.CutoffFrequency, 1.0);

    ASSERT_EQ(run({"plot", "synthetic", path("a.frg"), "--grid", "64", "--remove-synthetic",
                   "tilt,power", "--out", path("art.json")}),
              kExitOk);
    core::SyntheticOptions options;
    options.ArtGridSize = 64;
    // remove[0] and remove[1] stand for the "tilt,power" given to --remove-synthetic.
    options.remove[0] = options.remove[1] = true;
    const optics::InterferogramResult art =
        optics::UpdateSyntheticInterferogram(ws, options, m_progress);
    std::string levels;
    for (double l : art.FringeLevels) levels += (levels.empty() ? "[" : ", ") + formatRoundTrip(l);
    const std::string artText = read("art.json");
    EXPECT_NE(artText.find("\"grid\": 64"), std::string::npos);
    EXPECT_NE(artText.find("\"levels\": " + levels + "]"), std::string::npos);
}

TEST_F(SubcommandTest, PicturesNeedTheDrawingPartAndBadPlotsAreUsageErrors) {
    // This test program is built without the windows' drawing part.
    EXPECT_EQ(run({"plot", "psf-map", path("a.frg"), "--out", path("psf.png")}), kExitFailure);
    EXPECT_NE(m_err.str().find("no drawing support"), std::string::npos) << m_err.str();
    EXPECT_FALSE(std::filesystem::exists(path("psf.png")));

    // Each case lacks something or has a bad value or format; every one must give a usage exit and
    // point to --help.
    const std::vector<std::vector<std::string>> cases = {
        {"plot"},
        {"plot", "contour", "a.frg", "--out", "x.json"},
        {"plot", "mtf", "a.frg"},
        {"plot", "mtf", "a.frg", "--out", "x.gif"},
        {"plot", "mtf", "a.frg", "--out", "x.json", "--grid", "48"},
        {"plot", "synthetic", "a.frg", "--out", "x.json", "--grid", "32"},
        {"plot", "wavefront-surface", "a.frg", "--out", "x.png", "--rotation", "10,20"},
        {"plot", "synthetic", "a.frg", "--out", "x.json", "--colour", "300,0,0"},
        {"plot", "psf-map", "a.frg", "--out", "x.json", "--psf-style", "blue"},
        {"compare", "a.frg"},
        {"report", "a.frg"},
        {"report", "a.frg", "b.frg", "--out", "x.txt"},
        {"analyze", "a.frg", "--format", "xml"},
        {"analyze", "a.frg", "--jobs", "0"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> withPaths = args;
        for (std::string& a : withPaths)
            if (a == "a.frg" || a == "b.frg") a = path(a);
        // The subcommand and argument count are printed to tell failing cases apart.
        EXPECT_EQ(run(withPaths), kExitUsage) << args[0] << " " << args.size();
        EXPECT_NE(m_err.str().find("--help"), std::string::npos) << m_err.str();
    }
}

TEST_F(SubcommandTest, CompareGivesBMinusA) {
    const core::Workspace a = engine("a.frg"), b = engine("b.frg");
    ASSERT_EQ(run({"compare", path("a.frg"), path("b.frg"), "--format", "json", "--out",
                   path("diff.json")}),
              kExitOk)
        << m_err.str();
    // Expected difference: coefficients of b minus a, then aberrations recalculated from them.
    core::Workspace diff = a;
    for (std::size_t t = 0; t < diff.ZernikeCoef.size(); ++t)
        diff.ZernikeCoef[t] = b.ZernikeCoef[t] - a.ZernikeCoef[t];
    core::CalcAberrations(diff, m_progress);
    const std::string json = m_out.str();
    EXPECT_NE(json.find("\"peak_to_valley_waves\": " + formatRoundTrip(diff.PeakToValley)),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(formatRoundTrip(diff.ZernikeCoef[4])), std::string::npos);
    EXPECT_NEAR(diff.ZernikeCoef[4], -0.4, 0.01);  // the astigmatism taken off between tests
    // No --grid was given, so the written map is expected to match a grid of 64.
    const core::WavefrontGrid g = core::ComputeWavefrontGrid(diff, 64, m_progress);
    EXPECT_NE(read("diff.json").find("\"peak_waves\": " + formatRoundTrip(g.GridPeak)),
              std::string::npos);

    // A file compared with itself gives zero coefficients and a Strehl of exactly 1.
    ASSERT_EQ(run({"compare", path("a.frg"), path("a.frg")}), kExitOk);
    EXPECT_NE(m_out.str().find("Strehl 1\n"), std::string::npos) << m_out.str();
    EXPECT_NE(m_out.str().find("Coefficients (waves): 0 0 0 0 0 0 0 0 0"), std::string::npos);
}

TEST_F(SubcommandTest, SeveralFilesGoOnPastAFailure) {
    // A one-line fringe file that analyze cannot load.
    std::ofstream(path("bad.frg")) << "400,300\r\n";
    // One failed file makes the whole run fail, yet both good files still get rows, in input
    // order, despite two jobs.
    ASSERT_EQ(run({"analyze", path("a.frg"), path("bad.frg"), path("b.frg"), "--format", "csv",
                   "--jobs", "2"}),
              kExitFailure);
    const auto rows = lines(m_out.str());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], SummaryCsvHeader());
    EXPECT_EQ(rows[1], SummaryCsvRow(path("a.frg"), SummarizeAnalysis(engine("a.frg"), true)));
    EXPECT_EQ(rows[2], SummaryCsvRow(path("b.frg"), SummarizeAnalysis(engine("b.frg"), true)));
    EXPECT_NE(m_err.str().find("bad.frg"), std::string::npos);

    ASSERT_EQ(run({"analyze", path("a.frg"), path("b.frg"), "--format", "jsonl"}), kExitOk);
    const auto records = lines(m_out.str());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1],
              SummaryJsonLine(path("b.frg"), SummarizeAnalysis(engine("b.frg"), true), false));
    // rfind at position 0 is a starts-with test; only the opening of the first record is checked.
    EXPECT_EQ(records[0].rfind("{\"file\":\"" + path("a.frg") + "\",\"terms\":", 0), 0u);

    // A notes file mixing CRLF and LF line endings; its date line becomes the extra CSV column
    // below.
    std::ofstream(path("notes.txt")) << "DATE: 2026-12-12\r\nOperator: Ann\nsecond polish\n";
    ASSERT_EQ(run({"analyze", path("a.frg"), "--format", "csv", "--notes", path("notes.txt")}),
              kExitOk);
    EXPECT_EQ(lines(m_out.str())[1],
              SummaryCsvRow(path("a.frg"), SummarizeAnalysis(engine("a.frg"), true), "2026-12-12"));
    EXPECT_EQ(run({"analyze", path("a.frg"), "--format", "csv", "--notes", path("none.txt")}),
              kExitFailure);
    EXPECT_NE(m_err.str().find("none.txt: cannot be opened"), std::string::npos);

    // "{}" in the output name is replaced by each input's stem, so b.frg is written to b.txt.
    ASSERT_EQ(run({"report", path("a.frg"), path("b.frg"), "--out", path("{}.txt"), "--notes",
                   path("notes.txt")}),
              kExitOk)
        << m_err.str();
    core::Workspace b = engine("b.frg");
    // The notes fill these userData fields, and the report must equal the engine's own rendering
    // with them.
    b.userData = {"", "2026-12-12", "Ann", "", "second polish"};
    EXPECT_EQ(read("b.txt"), report::RenderReport(report::TextReportLines(b)));
    EXPECT_NE(read("b.txt").find("second polish"), std::string::npos);
}

TEST_F(SubcommandTest, HelpListsTheSubcommandsAndResidualsAreAskedFor) {
    ASSERT_EQ(run({"--help"}), kExitOk);
    for (const char* word : {"plot KIND", "report FILE.frg", "compare A.frg", "--jobs",
                             "--residuals", "--size", "--psf-style", "--notes", "jsonl"})
        EXPECT_NE(m_out.str().find(word), std::string::npos) << word;

    // Residuals are left out unless --residuals is given, while suspects are always written.
    ASSERT_EQ(run({"analyze", path("a.frg"), "--format", "json"}), kExitOk);
    EXPECT_EQ(m_out.str().find("\"residuals\""), std::string::npos);
    EXPECT_NE(m_out.str().find("\"suspects\""), std::string::npos);
    ASSERT_EQ(run({"analyze", path("a.frg"), "--format", "json", "--residuals"}), kExitOk);
    EXPECT_NE(m_out.str().find("\"residuals\": [\n    {\n      \"fringe\": "), std::string::npos);
}

}  // namespace
}  // namespace dirov::cli
