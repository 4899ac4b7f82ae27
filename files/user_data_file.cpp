/*
 * Turns the five user texts into one quoted line each and back, and sets the workspace's stored
 * texts from boxes or a file.
 */
#include "files/user_data_file.h"

#include "files/free_field_reader.h"

namespace dirov::files {

std::string UserDataFileText(const UserData& texts) {
    std::string out;
    for (const std::string& t : texts) out += QuoteText(t) + kLineEnd;
    return out;
}

UserData ReadUserDataFile(const std::string& path) {
    FreeFieldReader in(ReadTextFile(path), FileNameOf(path));
    static const char* const names[5] = {"the date", "the operator", "the instrument",
                                         "the optic description", "the notes"};
    UserData texts;
    // Each name describes its item in the reader's message when the file runs out early.
    for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = in.readText(names[k]);
    return texts;
}

void StoreUserData(core::Workspace& ws, const UserData& boxes) { ws.userData = boxes; }

void SaveUserData(core::Workspace& ws, const UserData& boxes, const std::string& path) {
    // Written before storing: if the write throws, the stored texts are left as they were.
    WriteFileAtomically(path, UserDataFileText(boxes));
    StoreUserData(ws, boxes);
}

void LoadUserData(core::Workspace& ws, const std::string& path) {
    ws.userData = ReadUserDataFile(path);
}

}  // namespace dirov::files
