/*
 * Tests the command line by running RunCli on argument lists and comparing its output and exit
 * status with what the engine gives when driven directly. Each fixture test gets a fresh temporary
 * folder, named by process and test name, where SetUp saves a marked interferogram as mirror.frg.
 * The engine helper loads a file, lets a callback set the fields an option should set, and applies
 * the fit, so equal output shows that the options reach the engine as intended. The error tests
 * check three outcomes: success, usage errors that point to --help, and failures whose message
 * names the file and, for bad content, the line.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/analysis_summary.h"
#include "cli/json_writer.h"
#include "core/progress.h"
#include "core/testing/synthetic.h"
#include "core/workspace.h"
#include "core/zernike_fit.h"
#include "files/fringe_file.h"
#include "files/zernike_average.h"
#include "files/zernike_file.h"
#include "report/text_report.h"

namespace dirov::cli {
namespace {

// File names and notes go into the JSON as they are: every character that JSON reserves is
// escaped, wherever it stands in the text, and the rest is copied unchanged.
TEST(JsonQuote, EscapesWhatJsonReserves) {
    const struct {
        std::string text, quoted;
    } cases[] = {
        {"", "\"\""},
        {"plain name.frg", "\"plain name.frg\""},
        {"\"a\\b\"", "\"\\\"a\\\\b\\\"\""},
        {"line\nnext\r\ttab", "\"line\\nnext\\r\\ttab\""},
        {std::string("x\x01y\x1f", 4), "\"x\\u0001y\\u001f\""},
        {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},  // UTF-8 passes through
    };
    // A failing case prints its input so it can be told apart from the others.
    for (const auto& c : cases) EXPECT_EQ(JsonQuote(c.text), c.quoted) << c.text;
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep concurrent runs and different tests from sharing a
        // folder.
        m_dir = std::filesystem::temp_directory_path() /
                ("dirov_cli_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears whatever an earlier run with the same id and test name left behind.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // A marked interferogram of a mirror with some astigmatism, coma and spherical.
        core::Workspace ws;
        // Coefficients are indexed by term number from 0, and only the ones set here are non-zero.
        std::array<double, 51> coef{};
        coef[0] = 25;
        coef[1] = 3;
        coef[3] = 2.5;
        coef[4] = 0.6;
        coef[7] = -0.3;
        coef[8] = -0.45;
        dirov::testing::PlaceFringePoints(ws, coef, 8, 0.5f, 20);
        ws.ObstructionCircle = {400, 300, 30};
        ws.inputWavelengthText = "632.8";
        ws.outputWavelengthText = "550";
        ws.WavesPerFringe = 0.5f;
        // Every test reads this file back through path("mirror.frg").
        files::SaveFringeData(ws, path("mirror.frg"));
    }
    void TearDown() override {
        // Setting KEEP in the environment leaves the folder in place after the test, for
        // inspection.
        if (!std::getenv("KEEP")) std::filesystem::remove_all(m_dir);
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    // Returns the full path, so a written file can be passed straight on, as the huge-file case
    // does with resize_file.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    // Both buffers are emptied first, so each check sees only the output of this call.
    int run(const std::vector<std::string>& args) {
        m_out.str("");
        m_err.str("");
        return RunCli(args, m_out, m_err);
    }
    // What the program holds after loading the file, setting the boxes and pressing "APPLY".
    core::Workspace engine(const std::string& frg,
                           void (*boxes)(core::Workspace&) = nullptr) const {
        core::Workspace ws;
        // A plain number locale and the title mirror.frg let the engine's report text be compared
        // directly with the command line's. boxes runs after loading and before ApplyFit, the
        // point at which the window's fields would be set.
        ws.locale = core::NumberLocale::plain();
        core::InitializeCellsandPoints(ws);
        ws.ImageTitle = "mirror.frg";
        files::LoadFringeData(ws, frg);
        if (boxes) boxes(ws);
        core::NullProgress progress;
        core::ApplyFit(ws, progress);
        return ws;
    }

    std::filesystem::path m_dir;
    std::ostringstream m_out, m_err;
};

TEST_F(CliTest, AnalyzeTextIsTheReportOfTheEngine) {
    ASSERT_EQ(run({"analyze", path("mirror.frg")}), kExitOk) << m_err.str();
    const core::Workspace ws = engine(path("mirror.frg"));
    core::NullProgress progress;
    // The text output is the engine's report followed by the fit-confidence text, both computed
    // here from the same file.
    EXPECT_EQ(m_out.str(), report::RenderReport(report::TextReportLines(ws)) +
                               ConfidenceText(core::ComputeFitConfidence(ws, progress), ws.locale));
    EXPECT_NE(m_out.str().find("Confidence"), std::string::npos);
    EXPECT_NE(m_out.str().find("Zernike  number                24 "), std::string::npos);
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(CliTest, AnalyzeJsonGivesTheEngineNumbersWithEveryOption) {
    std::string ref;
    // A reference file of 51 lines, terms 0 to 50 with CRLF line ends, in which only term 4 is
    // 0.1; the engine setup below puts that same 0.1 in row 5 of the reference table.
    for (int t = 0; t <= 50; ++t) ref += std::to_string(t) + "," + (t == 4 ? "0.1" : "0") + "\r\n";
    write("ref.zrk", ref);
    ASSERT_EQ(run({"analyze",
                   path("mirror.frg"),
                   "--terms",
                   "37",
                   "--remove",
                   "tilt,coma",
                   "--remove=power",
                   "--reference",
                   path("ref.zrk"),
                   "--input-wavelength",
                   "600",
                   "--output-wavelength=550",
                   "--waves-per-fringe",
                   "0.25",
                   "--aspheric",
                   "200,1600,-1",
                   "--save-zrk",
                   path("out.zrk"),
                   "--format",
                   "json",
                   "--residuals"}),
              kExitOk)
        << m_err.str();
    const core::Workspace ws = engine(path("mirror.frg"), [](core::Workspace& w) {
        w.zernikeNumberChoice = "37";
        // tilt and coma from one --remove and power from its = form land on groups 0, 1 and 3, and
        // the JSON lists them in group order: tilt, power, coma.
        w.removeGroups[0] = w.removeGroups[1] = w.removeGroups[3] = true;
        w.referenceTable.setCell(5, 1, "0.100000");
        w.inputWavelengthText = "600";
        w.outputWavelengthText = "550";
        w.wavesPerFringeText = "0.25";
        w.analysisMode = core::AnalysisMode::Aspheric;
        w.surfaceDiameterText = "200";
        w.curvatureRadiusText = "1600";
        w.targetConicText = "-1";
    });
    const std::string json = m_out.str();
    // The whole JSON must equal the summary of the engine workspace with residuals, so this passes
    // only if every option above reaches the engine.
    EXPECT_EQ(json, JsonText(SummarizeAnalysis(ws, true), true) + "\n");
    // Spot checks against the engine's own fields, in shortest round-trip form.
    for (const std::string& expected :
         {std::string("\"terms\": 37,"), std::string("\"waves_per_fringe\": 0.25,"),
          std::string("\"analysis\": \"aspheric\","),
          "\"peak_to_valley_waves\": " + core::formatRoundTrip(ws.PeakToValley) + ",",
          "\"rms_fit_waves\": " + core::formatRoundTrip(ws.RmsFitError) + ",",
          std::string("\"best_fit_conic\": "),
          ", " + core::formatRoundTrip(ws.ZernikeCoef[8]) + ", ",
          std::string("\"removed\": [\"tilt\", \"power\", \"coma\"]"),
          std::string("\"residuals\": ["), std::string("\"residual_waves\": "),
          std::string("\"coefficient_sigma_waves\": ["), std::string("\"sigma\": {"),
          std::string("\"suspects\": ")})
        EXPECT_NE(json.find(expected), std::string::npos) << expected;
    // The fitted term 4 must equal the results table's row 5 value minus the 0.1 reference, times
    // the 0.25 waves per fringe, within 1e-6.
    EXPECT_NEAR(ws.ZernikeCoef[4], 0.25 * (core::parseLenient(ws.resultsTable.cell(5, 1)) - 0.1),
                1e-6);
    // --save-zrk must write the same text that ZernikeFileText gives for the engine's coefficients
    // at 0.25 waves per fringe.
    std::ifstream saved(path("out.zrk"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}),
              files::ZernikeFileText(ws.ZernikeCoef, 0.25f));
}

TEST_F(CliTest, AverageOfSavedFitsUsesTheFringeFileAperture) {
    // Two fits of the same file, saved with different term choices, are averaged with the fringe
    // file given for the aperture; the result must match the engine's own average.
    ASSERT_EQ(run({"analyze", path("mirror.frg"), "--save-zrk", path("a.zrk"), "--format", "json"}),
              kExitOk);
    ASSERT_EQ(run({"analyze", path("mirror.frg"), "--terms", "25", "--save-zrk", path("b.zrk")}),
              kExitOk);
    ASSERT_EQ(run({"average", "--frg", path("mirror.frg"), path("a.zrk"), path("b.zrk"), "--format",
                   "json", "--save-zrk", path("avg.zrk")}),
              kExitOk)
        << m_err.str();
    core::Workspace ws;
    ws.locale = core::NumberLocale::plain();
    core::InitializeCellsandPoints(ws);
    files::LoadFringeData(ws, path("mirror.frg"));
    // The ratio is set before averaging, so the expected summary uses the file's wavelengths.
    ws.WavelengthRatio = core::ReadWavelengthRatio(ws);
    core::NullProgress progress;
    files::AverageZernikes(ws, {path("a.zrk"), path("b.zrk")}, progress);
    EXPECT_EQ(m_out.str(), JsonText(SummarizeAnalysis(ws, false), false) + "\n");
    EXPECT_NE(m_out.str().find("\"terms\": 26,"), std::string::npos);  // 25 terms and one more
    // The averaged result carries no fit RMS of its own, so that field must be null.
    EXPECT_NE(m_out.str().find("\"rms_fit_waves\": null,"), std::string::npos);
    std::ifstream a(path("a.zrk")), avg(path("avg.zrk"));
    // Averaging two fits of one file must give back the first fit's file byte for byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(avg), {}),
              std::string(std::istreambuf_iterator<char>(a), {}));

    ASSERT_EQ(run({"analyze", path("mirror.frg"), "--terms", "16", "--save-zrk", path("c.zrk")}),
              kExitOk);
    // Averaging a 16-term file with a 25-term one must fail, with a message that names each file
    // and its term count.
    EXPECT_EQ(run({"average", "--frg", path("mirror.frg"), path("a.zrk"), path("c.zrk")}),
              kExitFailure);
    EXPECT_EQ(m_err.str(),
              "dirovazider-cli: Error: not all files have the same number of Zernike coeff.! "
              "(c.zrk: 16 terms, a.zrk: 25)\n");
}

TEST_F(CliTest, BadNumbersAreRefusedWhereTheyEnter) {
    // These two files are used below through FILE= entries, which replace the fringe file instead
    // of being passed as options.
    write("zero.frg", "400,300,250\r\n0,0,0\r\n0\r\n0,632.8,0.5\r\n");
    write("line.frg", "400,300,250\r\n0,0,0\r\n1\r\n1,400,300\r\n2,410,300\r\n632.8,632.8,0.5\r\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--input-wavelength", "0"}, kExitUsage, "--input-wavelength 0 must be greater than 0"},
        {{"--output-wavelength", "-550"},
         kExitUsage,
         "--output-wavelength -550 must be greater than 0"},
        {{"--input-wavelength", "1e39"},
         kExitUsage,
         "--input-wavelength 1e39 is too large for a 32-bit number"},
        {{"--waves-per-fringe", "0"},
         kExitUsage,
         "--waves-per-fringe 0 must be a number other than 0"},
        {{"--waves-per-fringe", "1e-60"},
         kExitUsage,
         "--waves-per-fringe 1e-60 is too small for a 32-bit number"},
        {{"--aspheric", "200,1600,1e300"},
         kExitUsage,
         "--aspheric conic 1e300 is too large for a 32-bit number"},
        {{"--input-wavelength", "\x1b[2J"}, kExitUsage, "needs a number, not \"\\x1B[2J\""},
        // The file's own numbers, and an analysis that names the file it is about.
        {{"FILE=zero.frg"},
         kExitFailure,
         "zero.frg, line 4: the input wavelength 0 must be greater than 0"},
        {{"FILE=line.frg"},
         kExitFailure,
         "line.frg, line 6: the surface diameter line holds more than one item"},
        {{"--input-wavelength", "1e30", "--output-wavelength", "1e-30"},
         kExitFailure,
         "mirror.frg: The wavelength ratio Input / Output 1.0000000118763894E+60 is too large"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"analyze"};
        std::string file = path("mirror.frg");
        for (const std::string& a : c.args)
            if (a.starts_with("FILE="))
                file = path(a.substr(5));
            else
                args.push_back(a);
        // Each case runs as analyze FILE followed by its options.
        args.insert(args.begin() + 1, file);
        // Option values out of range exit with the usage status. Bad numbers inside the file, and
        // a ratio of two valid wavelengths that is too large, exit with the failure status. In
        // both cases nothing is printed to standard output.
        EXPECT_EQ(run(args), c.status) << c.message;
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        EXPECT_EQ(m_out.str(), "");
    }
}

TEST_F(CliTest, AReportThatCannotBeWrittenExitsWith1) {
    // /dev/full opens but fails every write, so the text report cannot be written and the command
    // must exit with the failure status, not success.
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    EXPECT_EQ(RunCli({"analyze", path("mirror.frg")}, full, m_err), kExitFailure);
    EXPECT_NE(m_err.str().find("the report could not be written"), std::string::npos);
    // A stream with no buffer fails every write, and the JSON path must report this in the same
    // way.
    std::ostream closed(nullptr);  // every write fails, as on a closed pipe
    m_err.str("");
    EXPECT_EQ(RunCli({"analyze", path("mirror.frg"), "--format", "json"}, closed, m_err),
              kExitFailure);
    EXPECT_NE(m_err.str().find("the report could not be written"), std::string::npos);
}

TEST_F(CliTest, UsageErrorsExitWith2) {
    // Each line is wrong in its words alone: a missing or unknown command, a missing file, or bad
    // or conflicting option values. Each must exit with the usage status, point to --help, and
    // print nothing to standard output.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"analyse", "x.frg"},
        {"analyze"},
        {"analyze", "a.frg", "--jobs", "two"},
        {"analyze", "a.frg", "--terms", "12"},
        {"analyze", "a.frg", "--remove", "tilt,defocus"},
        {"analyze", "a.frg", "--aspheric", "200,2000"},
        {"analyze", "a.frg", "--aspheric", "200,2000,-1", "--standard"},
        {"analyze", "a.frg", "--input-wavelength", "red"},
        {"analyze", "a.frg", "--output-wavelength", "0"},
        {"analyze", "a.frg", "--format"},
        {"analyze", "a.frg", "--format", "xml"},
        {"analyze", "a.frg", "--frg", "b.frg"},
        {"average", "a.zrk"},
        {"average", "--frg", "a.frg"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(run(args), kExitUsage) << (args.empty() ? "" : args[0]) << " " << args.size();
        EXPECT_NE(m_err.str().find("--help"), std::string::npos);
        EXPECT_EQ(m_out.str(), "");
    }
}

TEST_F(CliTest, BadFilesExitWith1AndNameFileAndLine) {
    // A one-byte file grown to 20 MiB by resize_file, so that it is too large without all its
    // bytes being written.
    std::filesystem::resize_file(write("huge.frg", "1"), 20u * 1024u * 1024u);
    const struct {
        std::string name, text, message;
    } cases[] = {
        {"empty.frg", "",
         "empty.frg, line 1: the file ends where the aperture centre x was expected"},
        {"cut.frg", "400,300,250\r\n0,0,0\r\n5\r\n1,2,3\r\n",
         "cut.frg, line 5: the file ends where the fringe index"},
        {"binary.frg",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "binary.frg, line 1: the aperture centre x"},
        {"wide.frg", "400,300,250\r\n0,0,0\r\n1\r\n150,2,3\r\n",
         "wide.frg, line 4: the fringe index 150 is outside 0 to 100"},
        {"huge.frg", "", "huge.frg: is too large"},
        {"missing.frg", "", "missing.frg: cannot be opened"},
    };
    for (const auto& c : cases) {
        // huge.frg already exists and missing.frg must not, so only the other files are written
        // here.
        if (c.name != "huge.frg" && c.name != "missing.frg") write(c.name, c.text);
        EXPECT_EQ(run({"analyze", path(c.name), "--format", "json"}), kExitFailure) << c.name;
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        EXPECT_EQ(m_out.str(), "");
    }
    // Problems outside the fringe file also fail: a missing reference, a save folder that does not
    // exist, and a zero surface diameter, whose message quotes the field's name.
    EXPECT_EQ(run({"analyze", path("mirror.frg"), "--reference", path("missing.zrk")}),
              kExitFailure);
    EXPECT_EQ(run({"analyze", path("mirror.frg"), "--save-zrk", path("no/folder/out.zrk")}),
              kExitFailure);
    EXPECT_EQ(run({"analyze", path("mirror.frg"), "--aspheric", "0,2000,-1"}), kExitFailure);
    EXPECT_NE(m_err.str().find("\"Surface Diameter\""), std::string::npos);
}

TEST_F(CliTest, HelpDocumentsEveryOption) {
    // --help exits with success, and its text on standard output must name each listed command,
    // option and group.
    ASSERT_EQ(run({"--help"}), kExitOk);
    for (const char* option :
         {"analyze", "average", "--frg", "--terms", "--remove", "--reference", "--input-wavelength",
          "--output-wavelength", "--waves-per-fringe", "--aspheric", "--standard",
          "--twips-per-pixel", "--save-zrk", "--fix-numbering", "--save-frg", "--format",
          "high-spherical", "Exit status"})
        EXPECT_NE(m_out.str().find(option), std::string::npos) << option;
}

// Shows the writer's layout. Object members each take their own line, indented two spaces per
// level. numbers() stays on one line, and an empty beginArray(true) prints []. beginArray(false)
// puts each item on its own line, and an empty object prints {}. NaN prints as null, 1e-8 as
// 1E-08, and the float 0.3f as 0.3.
TEST(JsonWriter, WritesNestedValuesInOrder) {
    std::ostringstream out;
    {
        JsonWriter w(out);
        w.beginObject();
        w.key("a").integer(1);
        w.key("b").numbers({0.1, -2, 1e-8});
        w.key("c").beginObject();
        w.key("s").string("q\"\n");
        w.key("n").number(std::nan(""));
        w.endObject();
        w.key("f").number(0.3f);
        w.key("e").beginArray(true);
        w.endArray();
        w.key("o").beginArray(false);
        w.beginObject();
        w.endObject();
        w.integer(2);
        w.endArray();
        w.endObject();
    }
    EXPECT_EQ(out.str(),
              "{\n  \"a\": 1,\n  \"b\": [0.1, -2, 1E-08],\n  \"c\": {\n    \"s\": \"q\\\"\\n\",\n  "
              "  \"n\": null\n  },\n"
              "  \"f\": 0.3,\n  \"e\": [],\n  \"o\": [\n    {},\n    2\n  ]\n}");
}

// Two neighbouring fringes swapped in the file: --fix-numbering puts them back before the fit
// and says so, and --save-frg writes the fixed points.
TEST_F(CliTest, FixNumberingRestoresSwappedFringesAndSavesThem) {
    core::Workspace ws;
    ws.ImageLoaded = true;
    files::LoadFringeData(ws, path("mirror.frg"));
    const core::FringeTables good = ws.fringes;
    int a = 0;
    while (ws.fringes.FringePointCount(a) == 0) ++a;
    // a is the third index after the first fringe that has points. The table is then rebuilt with
    // fringes a and a+1 exchanged, point counts and coordinates alike.
    a += 3;
    const core::FringeTables swapped = [&] {
        core::FringeTables t;
        for (int f = 0; f <= core::kMaxFringeIndex; ++f) {
            // For a = 5, fringe 5 takes the points of fringe 6 and fringe 6 those of fringe 5;
            // every other fringe keeps its own.
            const int from = f == a ? a + 1 : f == a + 1 ? a : f;
            t.setFringePointCount(f, good.FringePointCount(from));
            for (int p = 1; p <= good.FringePointCount(from); ++p) {
                t.FringePointX(f, p) = good.FringePointX(from, p);
                t.FringePointY(f, p) = good.FringePointY(from, p);
            }
        }
        return t;
    }();
    ws.fringes = swapped;
    std::filesystem::create_directories(m_dir / "bad");  // the same name, for the same report
    files::SaveFringeData(ws, path("bad/mirror.frg"));

    ASSERT_EQ(run({"analyze", path("bad/mirror.frg"), "--fix-numbering", "--save-frg",
                   path("fixed.frg")}),
              kExitOk)
        << m_err.str();
    // The message numbers the fringes one higher than their table index: with a = 5 it names
    // fringes 6 and 7.
    const std::string expected = "Numbering fixes\n Fixed: fringes " + std::to_string(a + 1) +
                                 " and " + std::to_string(a + 2) +
                                 " look swapped -> exchange the numbers of fringes " +
                                 std::to_string(a + 1) + " and " + std::to_string(a + 2) + "\n\n";
    // rfind from position 0 returns 0 only when the output starts with the expected text.
    EXPECT_EQ(m_out.str().rfind(expected, 0), 0u) << m_out.str().substr(0, 300);
    const core::Workspace clean = engine(path("mirror.frg"));
    // The report after the fix must equal the report of the untouched file, found anywhere after
    // the fixes block.
    EXPECT_NE(m_out.str().find(report::RenderReport(report::TextReportLines(clean))),
              std::string::npos);
    core::Workspace saved;
    saved.ImageLoaded = true;
    files::LoadFringeData(saved, path("fixed.frg"));
    // The saved file must hold the original, unswapped table.
    EXPECT_EQ(saved.fringes, good);

    // Without mistakes nothing changes.
    ASSERT_EQ(run({"analyze", path("mirror.frg"), "--fix-numbering"}), kExitOk);
    EXPECT_EQ(m_out.str().rfind("Numbering fixes\n None needed.\n\n", 0), 0u);
}

}  // namespace
}  // namespace dirov::cli
