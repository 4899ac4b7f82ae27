/*
 * Runs the trace subcommand on a synthetic grey picture, checking that a traced fringe file can
 * then be analysed and that bad options or unreadable pictures fail without writing a file. SetUp
 * renders a photo from a recipe of coefficients and noise and writes it as a binary PGM in a
 * temporary folder. Each test calls run, which clears the captured streams before calling RunCli,
 * so every check sees only the latest command's output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "core/testing/synthetic_photo.h"

namespace dirov::cli {
namespace {

// The folder is named by process id only, and SetUp does not clear it first; TearDown removes it
// after each test.
class TraceCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("dirov_cli_trace_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        testing::PhotoRecipe r;
        // Coefficients and noise chosen for this picture; the first test expects ten fringes
        // traced from it.
        r.coef[1] = 2.5;
        r.coef[2] = 1;
        r.coef[4] = 0.4;
        r.noiseSigma = 4;
        const testing::Photo photo = testing::RenderPhoto(r);
        std::ofstream pgm(path("mirror.pgm"), std::ios::binary);
        // PGM header: the P5 magic, a comment line, width and height, then the maximum grey value
        // 255, followed by one raw byte per pixel.
        pgm << "P5\n# synthetic\n" << photo.width << " " << photo.height << "\n255\n";
        pgm.write(reinterpret_cast<const char*>(photo.grey.data()),
                  static_cast<std::streamsize>(photo.grey.size()));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    int run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunCli(args, out, err);
    }
    std::filesystem::path m_dir;
    std::ostringstream out, err;
};

TEST_F(TraceCommand, TracesAPictureIntoAFringeFileThatAnalyzeReads) {
    ASSERT_EQ(run({"trace", path("mirror.pgm"), "--out", path("m.frg"), "--format", "json",
                   "--waves-per-fringe", "0.5"}),
              kExitOk)
        << err.str();
    // The default run finds the aperture itself, so it must report it as found.
    EXPECT_NE(out.str().find("\"found\": true"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"fringes\": 10"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"points_per_fringe\""), std::string::npos);
    // The traced file must load and fit with 37 terms, showing trace writes something analyze
    // accepts.
    ASSERT_EQ(run({"analyze", path("m.frg"), "--terms", "37", "--format", "json"}), kExitOk)
        << err.str();

    // Given circle and starting points, in text.
    ASSERT_EQ(run({"trace", path("mirror.pgm"), "--aperture", "320,240,200", "--start",
                   "250,212;290,228", "--out", path("two.frg")}),
              kExitOk)
        << err.str();
    // Two start points, 250,212 and 290,228, give exactly two fringes, and the text form reports
    // "Fringes: 2,".
    EXPECT_NE(out.str().find("Fringes: 2,"), std::string::npos) << out.str();
}

TEST_F(TraceCommand, BadInputFailsWithAMessageAndNoFile) {
    // Only two numbers for the circle, which CircleOption rejects as a usage error.
    EXPECT_EQ(run({"trace", path("mirror.pgm"), "--aperture", "1,2", "--out", path("x.frg")}),
              kExitUsage);
    // A valid circle given together with --find-aperture is refused because the two exclude each
    // other.
    EXPECT_EQ(run({"trace", path("mirror.pgm"), "--aperture", "1,2,3", "--find-aperture", "--out",
                   path("x.frg")}),
              kExitUsage);
    EXPECT_EQ(run({"trace", path("mirror.pgm")}), kExitUsage);  // no --out
    std::ofstream(path("photo.jpg")) << "\xFF\xD8 not read here";
    // The file's extension is not one the command line reads, so reading fails and the message
    // names the file.
    EXPECT_EQ(run({"trace", path("photo.jpg"), "--out", path("x.frg")}), kExitFailure);
    EXPECT_NE(err.str().find("photo.jpg"), std::string::npos);
    // The header promises 640 by 480 pixels but no pixel bytes follow.
    std::ofstream(path("short.pgm")) << "P5 640 480 255\n";
    EXPECT_EQ(run({"trace", path("short.pgm"), "--out", path("x.frg")}), kExitFailure);
    EXPECT_NE(err.str().find("cut short"), std::string::npos) << err.str();
    // The centre of this picture is lit: no obstruction to find.
    EXPECT_EQ(run({"trace", path("mirror.pgm"), "--find-obstruction", "--out", path("x.frg")}),
              kExitFailure);
    // Every failure above happens before SaveFringeData, so none of the runs leaves x.frg behind.
    EXPECT_FALSE(std::filesystem::exists(path("x.frg")));
}

}  // namespace
}  // namespace dirov::cli
