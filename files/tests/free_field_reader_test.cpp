/*
 * Tests the reader on the number forms of old and new files, on quoted texts, on lazy splitting
 * and on file-and-line messages, and tests WriteFileAtomically against links, a pipe, a folder and
 * a missing folder. Each reader case builds a FreeFieldReader on literal text, so no file is read.
 * The writer test works in a temporary folder and counts its files at the end.
 */
#include "files/free_field_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/error.h"
#include "files/tests/temp_folder.h"

namespace dirov::files {
namespace {

TEST(FreeFieldReader, AcceptsTheNumberFormsOfOldAndNewFiles) {
    // The four texts hold the same five values with CR LF, LF, blanks around commas, an empty
    // line, and several items on one line.
    for (const char* text : {"1.5,.5,1E-05\r\n-2,  3\r\n", "1.5,.5,1E-05\n-2,  3\n",
                             "1.5, .5 ,1e-05\n-2\n3", " 1.5\r\n.5\r\n\r\n1E-05,-2,3\r\n"}) {
        FreeFieldReader in(text, "numbers.frg");
        EXPECT_EQ(in.readNumber("a"), 1.5) << text;
        EXPECT_EQ(in.readNumber("b"), 0.5) << text;
        EXPECT_EQ(in.readNumber("c"), 1e-5) << text;
        EXPECT_EQ(in.readInteger("d", -5, 5), -2) << text;
        EXPECT_EQ(in.readNumber("e"), 3) << text;
        EXPECT_TRUE(in.atEnd()) << text;
    }
}

TEST(FreeFieldReader, QuotedTextsKeepCommasLineBreaksAndDoubledMarks) {
    FreeFieldReader in(
        "\"a, b\"\r\n\"\"\r\n\"say \"\"hi\"\"\"\r\n\"two\r\nlines\"\r\n  bare text  \r\n\"old\" "
        "junk\r\n",
        "notes.txt");
    EXPECT_EQ(in.readText("1"), "a, b");
    EXPECT_EQ(in.readText("2"), "");
    EXPECT_EQ(in.readText("3"), "say \"hi\"");
    EXPECT_EQ(in.readText("4"), "two\r\nlines");
    EXPECT_EQ(in.line(), 6);
    // readText keeps the trailing blanks of a bare item.
    EXPECT_EQ(in.readText("5"), "bare text  ");
    // "junk" after the closing mark is skipped up to the line end.
    EXPECT_EQ(in.readText("6"), "old");
    EXPECT_TRUE(in.atEnd());
}

TEST(FreeFieldReader, ContentAfterTheLastItemReadIsNeverLookedAt) {
    FreeFieldReader in("\"a\",1\r\n\"never closed", "notes.txt");
    EXPECT_EQ(in.readText("1"), "a");
    // The number is taken by the in-place scan, so the unclosed quote is not split until atEnd
    // calls peek.
    EXPECT_EQ(in.readNumber("2"), 1);
    EXPECT_THROW(in.atEnd(), FileError);
}

TEST(FreeFieldReader, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1,2\r\nx4,3\r\n", "mirror.frg, line 2: the third \"x4\" is not a number"},
        {"1,2\r\n", "mirror.frg, line 2: the file ends where the third was expected"},
        {"1,2\r\n3.5\r\n", "mirror.frg, line 2: the third 3.5 is not a whole number"},
        {"1,2\r\n300\r\n", "mirror.frg, line 2: the third 300 is outside 0 to 100"},
        {"1,\"2\r\n", "mirror.frg, line 1: a quoted text has no closing quotation mark"},
    };
    for (const Case& c : cases) {
        try {
            FreeFieldReader in(c.text, "mirror.frg");
            in.readNumber("the first");
            in.readNumber("the second");
            in.readInteger("the third", 0, 100);
            ADD_FAILURE() << c.text;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(FreeFieldReader, QuoteTextDoublesInnerMarks) {
    EXPECT_EQ(QuoteText(""), "\"\"");
    EXPECT_EQ(QuoteText("a \"b\", c"), "\"a \"\"b\"\", c\"");
}

// A link planted where a temporary name might be, or the destination being something other
// than a file, must never make a save write outside its own destination.
TEST(WriteFileAtomically, NeverWritesThroughALinkOrIntoAPipeOrFolder) {
    testing::TempFolder dir;
    const std::string victim = dir.write("victim.txt", "keep");
    // The old fixed temporary name, and a link as the destination itself.
    std::filesystem::create_symlink(victim, dir.file("out.frg.part~"));
    std::filesystem::create_symlink(victim, dir.file("linked.frg"));
    WriteFileAtomically(dir.file("out.frg"), "new");
    // stat follows linked.frg to the regular victim, and rename replaces the link, so linked.frg
    // becomes a regular file while victim keeps its text.
    WriteFileAtomically(dir.file("linked.frg"), "also new");
    EXPECT_EQ(testing::TempFolder::read(victim), "keep");
    EXPECT_EQ(testing::TempFolder::read(dir.file("out.frg")), "new");
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.file("linked.frg"))));
    EXPECT_EQ(testing::TempFolder::read(dir.file("linked.frg")), "also new");

    ASSERT_EQ(::mkfifo(dir.file("pipe.frg").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.frg"));
    for (const char* name : {"pipe.frg", "folder.frg"}) {
        try {
            WriteFileAtomically(dir.file(name), "data");
            ADD_FAILURE() << name;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("is not a regular file"), std::string::npos);
        }
    }
    // The pipe is refused before any open, so the test does not block and the pipe stays in place.
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe.frg")));
    // A folder that does not exist: nothing is left behind anywhere.
    EXPECT_THROW(WriteFileAtomically(dir.file("no/such/out.frg"), "data"), FileError);
    // victim, out, its old link, linked, pipe, folder: no temporary file is left.
    EXPECT_EQ(dir.fileCount(), 6);
}

}  // namespace
}  // namespace dirov::files
