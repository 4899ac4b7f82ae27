/*
 * Tests the five-text user data file. Saving and reloading keeps each text whole, including
 * quotes, commas and line breaks inside it. An older file with an unquoted text still reads, and a
 * file with too few texts throws and changes nothing.
 */
#include "files/user_data_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/error.h"
#include "files/tests/temp_folder.h"

namespace dirov::files {
namespace {

using testing::TempFolder;

TEST(UserDataFile, TextsReadBackWhole) {
    TempFolder dir;
    const UserData cases[] = {
        {"", "", "", "", ""},
        {"12/12/2026", "J. Smith", "Bath interferometer, 633 nm", "10\" f/5 \"paraboloid\"",
         "line one\r\nline two, \"\""},
    };
    for (const UserData& boxes : cases) {
        core::Workspace ws;
        // SaveUserData also stores the texts in the workspace, which the next line checks.
        SaveUserData(ws, boxes, dir.file("notes.txt"));
        EXPECT_EQ(ws.userData, boxes);
        core::Workspace loaded;
        LoadUserData(loaded, dir.file("notes.txt"));
        EXPECT_EQ(loaded.userData, boxes);
    }
    SaveUserData(*std::make_unique<core::Workspace>(), cases[0], dir.file("empty.txt"));
    // Each empty text is written as a pair of quotes on its own CRLF-ended line.
    EXPECT_EQ(TempFolder::read(dir.file("empty.txt")), "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n");
}

TEST(UserDataFile, OldFilesReadAsBefore) {
    TempFolder dir;
    const std::string path =
        dir.write("old.txt", "\"1/2/03\"\r\n\"Ann\"\r\n  bare instrument\r\n\"a, b\"\r\n\"\"\r\n");
    EXPECT_EQ(ReadUserDataFile(path), (UserData{"1/2/03", "Ann", "bare instrument", "a, b", ""}));
}

TEST(UserDataFile, TooFewTextsChangeNothing) {
    TempFolder dir;
    core::Workspace ws;
    ws.userData = {"a", "b", "c", "d", "e"};
    try {
        LoadUserData(ws, dir.write("short.txt", "\"x\"\r\n\"y\"\r\n"));
        ADD_FAILURE();
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(),
                     "short.txt, line 3: the file ends where the instrument was expected");
    }
    EXPECT_EQ(ws.userData, (UserData{"a", "b", "c", "d", "e"}));
}

}  // namespace
}  // namespace dirov::files
