/*
 * Tests the fringe-point file through save and load round trips, the exact text written, an older
 * layout, a file with interleaved records and a table of broken files. Loading goes either through
 * LoadFringeData into a workspace or through ReadFringeFile into a FringeFileData. Failures throw
 * FileError, or InputError when no image is loaded, and a FileError message starts with the file
 * name and a line number. Every failing case must leave the workspace's points, aperture and
 * wavelength text as they were. A save that holds too many points must leave the target file
 * untouched.
 */
#include "files/fringe_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/error.h"
#include "files/free_field_reader.h"
#include "files/tests/temp_folder.h"

namespace dirov::files {
namespace {

using testing::TempFolder;

// Builds a workspace whose values differ from every default. Fringes 0 to 3 get 3, 0, 2 and 1
// points and fringe 100 gets one, 7 points in all, which the truncation test counts on. Fringe 1
// is left empty, so an empty fringe in the middle must survive too. The coordinates use thirds and
// a 1e-7, so the round trip is checked on numbers with long decimal forms and a tiny exponent, not
// only on short ones.
core::Workspace MarkedWorkspace() {
    core::Workspace ws;
    core::InitializeCellsandPoints(ws);
    ws.ApertureCircle = {400.25, 300.5, 250.125};
    ws.ObstructionCircle = {402, 298, 40.5};
    const int counts[] = {3, 0, 2, 1};
    for (int f = 0; f < 4; ++f) {
        ws.fringes.setFringePointCount(f, counts[f]);
        for (int p = 1; p <= counts[f]; ++p) {
            ws.fringes.FringePointX(f, p) = 300 + 10.1 * f + 0.3 * p;
            ws.fringes.FringePointY(f, p) = 200 - 7.7 * f + 1.0 / 3 * p;
        }
    }
    // Fringe 100 is the highest index the reader accepts, since the bad-file cases reject 101.
    ws.fringes.setFringePointCount(100, 1);
    ws.fringes.FringePointX(100, 1) = 1e-7;
    ws.fringes.FringePointY(100, 1) = 599;
    ws.inputWavelengthText = "543.5";
    ws.outputWavelengthText = "632.8";
    ws.WavesPerFringe = 0.3f;
    return ws;
}

// Runs once per analysis mode. In Aspheric mode the three analysis texts come back. In Standard
// mode the loaded file holds a diameter of 0 and a conic of -1 instead of the saved texts.
TEST(FringeFile, SaveThenLoadKeepsEverything) {
    TempFolder dir;
    for (core::AnalysisMode mode : {core::AnalysisMode::Aspheric, core::AnalysisMode::Standard}) {
        core::Workspace saved = MarkedWorkspace();
        saved.analysisMode = mode;
        saved.surfaceDiameterText = "203.2";
        saved.curvatureRadiusText = "1828.8";
        saved.targetConicText = "-1.05";
        SaveFringeData(saved, dir.file("m.frg"));

        core::Workspace loaded;
        core::InitializeCellsandPoints(loaded);
        LoadFringeData(loaded, dir.file("m.frg"));
        EXPECT_EQ(loaded.ApertureCircle, saved.ApertureCircle);
        EXPECT_EQ(loaded.ObstructionCircle, saved.ObstructionCircle);
        EXPECT_EQ(loaded.fringes, saved.fringes);
        // Loading this file makes fringe 100 the active fringe, while the interleaved test below
        // expects 0.
        EXPECT_EQ(loaded.activeFringe, 100);
        // Positive numbers come back with a leading space and negative ones, such as -1.05,
        // without it, so the texts are compared with that space rather than with the saved text.
        EXPECT_EQ(loaded.inputWavelengthText, " 543.5");
        EXPECT_EQ(loaded.outputWavelengthText, " 632.8");
        EXPECT_EQ(loaded.WavesPerFringe, 0.3f);
        EXPECT_EQ(loaded.wavesPerFringeText, " 0.3");
        EXPECT_EQ(loaded.analysisMode, mode);
        if (mode == core::AnalysisMode::Aspheric) {
            EXPECT_EQ(loaded.surfaceDiameterText, " 203.2");
            EXPECT_EQ(loaded.curvatureRadiusText, " 1828.8");
            EXPECT_EQ(loaded.targetConicText, "-1.05");
        } else {
            EXPECT_EQ(loaded.surfaceDiameterText, " 0");
            EXPECT_EQ(loaded.targetConicText, "-1");
        }
    }
}

// Pins the layout line by line: aperture, obstruction, total point count, one fringe,x,y record
// per point, then input wavelength, output wavelength and waves per fringe, then surface diameter,
// curvature radius and conic. Empty wavelength texts are written as 632.8 and the unset
// obstruction as zeros. The value 1e-5 is written in upper-case exponent form with two exponent
// digits.
TEST(FringeFile, WritesTheCurrentLayoutRecordByRecord) {
    core::Workspace ws;
    ws.ApertureCircle = {400, 300, 250};
    ws.fringes.setFringePointCount(1, 2);
    ws.fringes.FringePointX(1, 1) = 10.5;
    ws.fringes.FringePointY(1, 1) = 20;
    ws.fringes.FringePointX(1, 2) = 11;
    ws.fringes.FringePointY(1, 2) = 1e-5;
    ws.WavesPerFringe = 0.5f;
    EXPECT_EQ(FringeFileText(ws),
              "400,300,250\r\n0,0,0\r\n2\r\n1,10.5,20\r\n1,11,1E-05\r\n632.8,632.8,0."
              "5\r\n0\r\n0\r\n-1\r\n");
}

// The data file mixes points of fringes 0 and 2 and ends right after the wavelengths line. Each
// point still lands in its own fringe, and the missing analysis lines switch the workspace from
// Aspheric back to Standard.
TEST(FringeFile, InterleavedRecordsAndAFileEndingAfterTheWavelengths) {
    core::Workspace ws;
    core::InitializeCellsandPoints(ws);
    ws.analysisMode = core::AnalysisMode::Aspheric;
    LoadFringeData(ws, DIROV_TEST_DATA "/interleaved_no_analysis.frg");
    EXPECT_EQ(ws.fringes.FringePointCount(0), 2);
    EXPECT_EQ(ws.fringes.FringePointCount(2), 2);
    EXPECT_EQ(ws.fringes.FringePointX(2, 1), 410);
    EXPECT_EQ(ws.fringes.FringePointX(2, 2), 420);
    EXPECT_EQ(ws.fringes.FringePointY(0, 2), 101);
    EXPECT_EQ(ws.activeFringe, 0);
    EXPECT_EQ(ws.WavesPerFringe, 1.0f);
    EXPECT_EQ(ws.analysisMode, core::AnalysisMode::Standard);
}

// The older layout is read with 15 and 12 twips per pixel, and the expected values are in pixels,
// so the coordinates are divided by the given twips per pixel.
TEST(FringeFile, OlderLayoutDividesByTheTwipsPerPixel) {
    const FringeFileData data =
        ReadFringeFile(DIROV_TEST_DATA "/older_layout.frg", TwipsPerPixel{15, 12});
    EXPECT_EQ(data.aperture, (core::Circle{400, 375, 200}));
    EXPECT_EQ(data.obstruction, (core::Circle{410, 377.5, 30}));
    EXPECT_EQ(data.fringes.FringePointX(0, 1), 200);
    EXPECT_EQ(data.fringes.FringePointY(0, 1), 375);
    EXPECT_EQ(data.fringes.FringePointX(1, 2), 500);
    EXPECT_EQ(data.fringes.FringePointY(1, 2), 500);
    EXPECT_EQ(data.wavesPerFringe, 0.5f);
}

// Each case writes bad.frg, loads it into a marked workspace and checks the exact message, then
// checks that nothing in the workspace moved. Line numbers count from 1 and point at the line
// where reading stopped.
TEST(FringeFile, BadFilesNameFileAndLineAndLeaveTheWorkspaceAlone) {
    TempFolder dir;
    std::string tooMany = "400,300,250\r\n0,0,0\r\n401\r\n";
    for (int k = 0; k < 401; ++k) tooMany += "5,1,2\r\n";
    tooMany += "632.8,632.8,0.5\r\n";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "bad.frg, line 1: the file ends where the aperture centre x was expected"},
        {"400,300,250\r\n0,0,0\r\n2\r\n1,2,3\r\n",
         "bad.frg, line 5: the file ends where the fringe index was expected"},
        {"400,300,250\r\n0,0,0\r\n1\r\n1,2,3\r\n632.8,632.8\r\n",
         "bad.frg, line 6: the file ends where the waves per fringe was expected"},
        {"400,300,250\r\n0,0,0\r\n1\r\n101,2,3\r\n",
         "bad.frg, line 4: the fringe index 101 is outside 0 to 100"},
        {"400,300,250\r\n0,0,0\r\n1\r\n-1,2,3\r\n",
         "bad.frg, line 4: the fringe index -1 is outside 0 to 100"},
        {"400,300,250\r\n0,0,0\r\n1\r\n1,2,abc\r\n",
         "bad.frg, line 4: the point y \"abc\" is not a number"},
        {"400,300,250\r\n0,0,0\r\n40000\r\n",
         "bad.frg, line 3: the point count 40000 is outside 0 to 32767"},
        {"400,300,250\r\n0,0,0\r\n0\r\n632.8,632.8,0.5\r\n100\r\n",
         "bad.frg, line 6: the file ends where the curvature radius was expected"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "bad.frg, line 1: the aperture centre x \"\\x89PNG\" is not a number"},
        {tooMany, "bad.frg, line 404: fringe 5 has more than 400 points"},
        // Numbers that read but cannot be used.
        {"400,300,-250\r\n", "bad.frg, line 1: the aperture radius -250 must not be negative"},
        {"400,300,1e999\r\n",
         "bad.frg, line 1: the aperture radius \"1e999\" is not a finite number"},
        {"400,300,250\r\n400,300,250\r\n",
         "bad.frg, line 2: the obstruction radius must be smaller than the aperture radius, or no "
         "pupil is left"},
        {"400,300,250\r\n0,0,0\r\n0\r\n0,632.8,0.5\r\n",
         "bad.frg, line 4: the input wavelength 0 must be greater than 0"},
        {"400,300,250\r\n0,0,0\r\n0\r\n632.8,-632.8,0.5\r\n",
         "bad.frg, line 4: the output wavelength -632.8 must be greater than 0"},
        {"400,300,250\r\n0,0,0\r\n0\r\n1e39,632.8,0.5\r\n",
         "bad.frg, line 4: the input wavelength 1E+39 is too large for a 32-bit number"},
        {"400,300,250\r\n0,0,0\r\n0\r\n632.8,632.8,1e-50\r\n",
         "bad.frg, line 4: the waves per fringe 1E-50 is too small for a 32-bit number"},
        {"400,300,250\r\n0,0,0\r\n0\r\n632.8,632.8,0\r\n",
         "bad.frg, line 4: the waves per fringe 0 must be a number other than 0"},
        {"400,300,250\r\n0,0,0\r\n0\r\n632.8,632.8,0.5\r\n0\r\n0\r\n-1e40\r\n",
         "bad.frg, line 7: the target conic constant -1E+40 is too large for a 32-bit number"},
        // A point count smaller than the records: the surplus shows in the analysis lines.
        {"400,300,250\r\n0,0,0\r\n1\r\n1,400,300\r\n2,410,300\r\n632.8,632.8,0.5\r\n0\r\n"
         "0\r\n-1\r\n",
         "bad.frg, line 6: the surface diameter line holds more than one item: the point count "
         "(line 3) is smaller than the number of point records"},
        {"400,300,250\r\n0,0,0\r\n1\r\n1,400,300\r\n2,410,300\r\n632.8,632.8,0.5\r\n",
         "bad.frg, line 6: the surface diameter line holds more than one item: the point count "
         "(line 3) is smaller than the number of point records"},
        {"400,300,250\r\n0,0,0\r\n1\r\n1,400,300\r\n2,410,300\r\n3,420,300\r\n"
         "632.8,632.8,0.5\r\n0\r\n0\r\n-1\r\n",
         "bad.frg, line 6: the surface diameter line holds more than one item: the point count "
         "(line 3) is smaller than the number of point records"},
    };
    // The message is compared only when a FileError is thrown. A load that succeeds is reported as
    // a failure that names the expected message.
    for (const Case& c : cases) {
        const std::string path = dir.write("bad.frg", c.text);
        core::Workspace ws = MarkedWorkspace();
        const core::Workspace before = ws;
        try {
            LoadFringeData(ws, path);
            ADD_FAILURE() << c.message;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(ws.fringes, before.fringes);
        EXPECT_EQ(ws.ApertureCircle, before.ApertureCircle);
        EXPECT_EQ(ws.inputWavelengthText, before.inputWavelengthText);
    }
}

// Cuts the saved text at every length short of the whole. Each prefix must either read all 7
// points or fail with a message naming the file and a line. A cut just after the wavelengths line
// leaves a file that ends there, which loads, so at least one cut must succeed.
TEST(FringeFile, EveryTruncationLoadsWholeOrFailsCleanly) {
    TempFolder dir;
    const std::string text = FringeFileText(MarkedWorkspace());
    int loaded = 0;
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        const std::string path = dir.write("cut.frg", text.substr(0, cut));
        try {
            const FringeFileData data = ReadFringeFile(path);
            EXPECT_EQ(data.fringes.totalPoints(), 7) << cut;
            ++loaded;
        } catch (const FileError& e) {
            // rfind from position 0 can only match at the start, so this checks that the message
            // begins with the file and line prefix.
            EXPECT_EQ(std::string(e.what()).rfind("cut.frg, line ", 0), 0u) << e.what();
        }
    }
    EXPECT_GT(loaded, 0);  // the cuts inside the last lines still read
}

// resize_file pads the one-byte file with zero bytes to one past kMaxTextFileBytes, so the size
// limit is hit without writing that much text.
TEST(FringeFile, MissingAndHugeFilesAreErrors) {
    TempFolder dir;
    EXPECT_THROW(ReadFringeFile(dir.file("none.frg")), FileError);
    std::filesystem::resize_file(dir.write("huge.frg", "1"), kMaxTextFileBytes + 1);
    EXPECT_THROW(ReadFringeFile(dir.file("huge.frg")), FileError);
}

// Without an image the load fails with an InputError before any point changes, and fringe 0 still
// holds the 3 points MarkedWorkspace gave it.
TEST(FringeFile, LoadingNeedsAnImage) {
    core::Workspace ws = MarkedWorkspace();
    ws.ImageLoaded = false;
    try {
        LoadFringeData(ws, DIROV_TEST_DATA "/interleaved_no_analysis.frg");
        ADD_FAILURE();
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "You must first load an Interferogram image !");
    }
    EXPECT_EQ(ws.fringes.FringePointCount(0), 3);
}

// 82 fringes of 400 points make 32800, above the 32767 limit. The save must throw, keep the old
// contents and leave no second file behind. The same holds when the target folder does not exist.
TEST(FringeFile, SavingMoreThan32767PointsWritesNothing) {
    TempFolder dir;
    core::Workspace ws;
    for (int f = 0; f <= 81; ++f) ws.fringes.setFringePointCount(f, 400);  // 32800 points
    const std::string path = dir.write("keep.frg", "previous contents");
    EXPECT_THROW(SaveFringeData(ws, path), FileError);
    EXPECT_EQ(TempFolder::read(path), "previous contents");
    EXPECT_EQ(dir.fileCount(), 1);
    EXPECT_THROW(SaveFringeData(MarkedWorkspace(), dir.file("no/such/folder.frg")), FileError);
    EXPECT_EQ(dir.fileCount(), 1);
}

}  // namespace
}  // namespace dirov::files
