#pragma once
// The user data file (.txt): five quoted lines, in the order date, operator, instrument,
// optic description, notes (the order of Workspace::userData). A text may hold commas, line
// breaks and quotation marks: an inner mark is written doubled and read back as one.
#include <array>
#include <string>

#include "core/workspace.h"

namespace dirov::files {

using UserData = std::array<std::string, 5>;

std::string UserDataFileText(const UserData& texts);
// FileError naming the file and line when it holds fewer than five items.
UserData ReadUserDataFile(const std::string& path);

// "STORE  user data": the boxes become the stored texts that the reports print.
void StoreUserData(core::Workspace& ws, const UserData& boxes);
// "Save User Data": the boxes become the stored texts, then the file is written.
void SaveUserData(core::Workspace& ws, const UserData& boxes, const std::string& path);
// "Load User Data": the stored texts (and so the boxes) take the file's five texts; on a
// failure nothing changes.
void LoadUserData(core::Workspace& ws, const std::string& path);

}  // namespace dirov::files
